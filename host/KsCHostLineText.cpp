/*
 * Escapes a text for a line-based report. appendLineText copies each run of bytes that needs no
 * escape in one append and writes an escape for each byte that does; lineText returns the same
 * result as a new string.
 */
#include "KsCHostLineText.h"

namespace {

bool needsEscape(unsigned char c) {
    return c < 0x20 || c == 0x7f || c == '\\';
}

} // namespace

void appendLineText(std::string& out, std::string_view text) {
    static const char digits[] = "0123456789abcdef";
    std::size_t plain = 0; // start of the run of bytes not yet appended
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (!needsEscape(c))
            continue;
        // Flushes the pending run before the escape: for "a\nb" this appends "a", then the two
        // characters of "\n", and the final append adds "b".
        out.append(text.substr(plain, i - plain));
        plain = i + 1;
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        default: {
            // Byte 0x1b gives digits[1] and digits[11], so "\x1b".
            const char escape[] = {'\\', 'x', digits[c >> 4], digits[c & 15]};
            out.append(escape, sizeof escape);
        }
        }
    }
    out.append(text.substr(plain));
}

std::string lineText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    appendLineText(out, text);
    return out;
}
