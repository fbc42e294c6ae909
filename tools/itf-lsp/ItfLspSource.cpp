/*
 * Builds, from one text, a table of line starts, a list of tokens with byte spans, counted
 * line/column places, and bracket pairs with brace depth. It also converts between byte offsets
 * and LSP positions measured in UTF-16 units. The constructor runs scan(), count() and pair() in
 * that order, because counting places and pairing brackets both need the tokens. Tokens are pushed
 * in rising order of start, which the binary searches rely on. A text that is all ASCII lets
 * offsets and positions use bytes as units directly.
 */
#include "ItfLspSource.h"

#include "ItfSourceCaret.h"

#include <algorithm>

namespace {

using Byte = unsigned char;

// The length of the valid UTF-8 sequence at `at`, 0 when none starts there.
std::size_t sequenceLength(std::string_view text, std::size_t at) {
    // Lead bytes 0xc0, 0xc1 and 0xf5 and up give 0, since they could only begin overlong or
    // out-of-range forms. For example, c3 a9 has length 2.
    Byte c = static_cast<Byte>(text[at]);
    std::size_t length = c < 0x80                ? 1
                         : c >= 0xc2 && c < 0xe0 ? 2
                         : c >= 0xe0 && c < 0xf0 ? 3
                         : c >= 0xf0 && c < 0xf5 ? 4
                                                 : 0;
    if (length == 0 || at + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i)
        if ((static_cast<Byte>(text[at + i]) & 0xc0) != 0x80)
            return 0;
    // The index falls back to `at` when no second byte exists; that only happens for length 1,
    // where the checks below never match.
    Byte second = static_cast<Byte>(text[at + 1 < text.size() ? at + 1 : at]);
    // Overlong forms, surrogates and values above U+10FFFF are no characters.
    if ((c == 0xe0 && second < 0xa0) || (c == 0xed && second >= 0xa0) ||
        (c == 0xf0 && second < 0x90) || (c == 0xf4 && second >= 0x90))
        return 0;
    return length;
}

bool isIdentifierCharacter(Byte c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool isDigit(Byte c) {
    return c >= '0' && c <= '9';
}

// The scanner's operators, longest first; maximal munch picks the first that fits.
constexpr std::string_view kOperators[] = {
    "...", ">>=", "<<=", "+=", "-=", "*=", "/=", "%=", "&=", "^=", "|=", ">>", "<<",
    "++",  "--",  "->",  "&&", "||", "<=", ">=", "==", "!=", "<%", "%>", "<:", ":>"};

// Which bracket a token is: 1 "(", 2 "[", 3 "{" opening, negative closing; 0 none.
int bracketOf(std::string_view text) {
    if (text == "(")
        return 1;
    if (text == ")")
        return -1;
    if (text == "[" || text == "<:")
        return 2;
    if (text == "]" || text == ":>")
        return -2;
    if (text == "{" || text == "<%")
        return 3;
    if (text == "}" || text == "%>")
        return -3;
    return 0;
}

} // namespace

// Characters above U+FFFF (4-byte sequences) count as a surrogate pair of 2 units, and an invalid
// byte counts as 1. For example, "a" followed by an emoji gives 3.
std::size_t itfLspUtf16Length(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = sequenceLength(text, i);
        units += length == 4 ? 2 : 1;
        i += length == 0 ? 1 : length;
    }
    return units;
}

// Stops before a character wider than the units left, so a position inside a surrogate pair maps
// to the start of that character. Units past the end give text.size(). For "😀b", 1 unit gives 0
// and 2 units give 4.
std::size_t itfLspUtf16Offset(std::string_view text, std::size_t units) {
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t length = sequenceLength(text, i);
        std::size_t width = length == 4 ? 2 : 1;
        if (width > units)
            break;
        units -= width;
        i += length == 0 ? 1 : length;
    }
    return i;
}

// A text of kMaxSize or more leaves the source empty. Offsets everywhere refer to the transformed
// text_, not to `text`.
ItfLspSource::ItfLspSource(std::string_view text) {
    if (text.size() >= kMaxSize)
        return;
    text_ = itfModuleText(text);
    for (std::size_t i = 0; i < text_.size(); ++i) {
        Byte c = static_cast<Byte>(text_[i]);
        if (c == '\n')
            lineStarts_.push_back(static_cast<std::uint32_t>(i + 1));
        else if (c >= 0x80)
            ascii_ = false;
    }
    scan();
    count();
    pair();
}

// The end excludes the newline: it is the next line's start minus one, or the text's end for the
// last line.
std::size_t ItfLspSource::lineEnd(std::size_t line) const {
    return line + 1 < lineStarts_.size() ? lineStarts_[line + 1] - 1 : text_.size();
}

// Only a line past the last fails. A character past the line's end is clamped to it on both paths;
// for example, character 9 on the ASCII line "ab" gives start + 2.
bool ItfLspSource::offsetOf(ItfLspPosition position, std::size_t& offset) const {
    if (position.line >= lineStarts_.size())
        return false;
    std::size_t start = lineStarts_[position.line];
    std::string_view line(text_.data() + start, lineEnd(position.line) - start);
    offset = start + (ascii_ ? std::min<std::size_t>(position.character, line.size())
                             : itfLspUtf16Offset(line, position.character));
    return true;
}

ItfLspPosition ItfLspSource::positionOf(std::size_t offset) const {
    offset = std::min(offset, text_.size());
    auto next = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
    std::size_t line = static_cast<std::size_t>(next - lineStarts_.begin()) - 1;
    std::size_t start = lineStarts_[line];
    std::size_t units =
        ascii_ ? offset - start
               : itfLspUtf16Length(std::string_view(text_).substr(start, offset - start));
    return {static_cast<std::uint32_t>(line), static_cast<std::uint32_t>(units)};
}

// An end before the start collapses to an empty range at the start.
ItfLspRange ItfLspSource::rangeOf(std::size_t start, std::size_t end) const {
    return {positionOf(start), positionOf(std::max(start, end))};
}

std::string_view ItfLspSource::tokenText(int token) const {
    if (token < 0 || static_cast<std::size_t>(token) >= tokens_.size())
        return {};
    const ItfLspToken& t = tokens_[static_cast<std::size_t>(token)];
    return std::string_view(text_).substr(t.start, t.end - t.start);
}

// Unlike tokenText(), this indexes tokens_ directly, so `token` must be a valid index.
ItfLspRange ItfLspSource::tokenRange(int token) const {
    const ItfLspToken& t = tokens_[static_cast<std::size_t>(token)];
    return rangeOf(t.start, t.end);
}

bool ItfLspSource::isToken(int token, std::string_view text) const {
    return token >= 0 && static_cast<std::size_t>(token) < tokens_.size() &&
           tokenText(token) == text;
}

// The index of the last token starting strictly before `offset`, or -1 when there is none.
int ItfLspSource::tokenBefore(std::size_t offset) const {
    auto after =
        std::lower_bound(tokens_.begin(), tokens_.end(), offset,
                         [](const ItfLspToken& t, std::size_t at) { return t.start < at; });
    return static_cast<int>(after - tokens_.begin()) - 1;
}

// First tried: a token starting at or before `offset` that covers it. In "ab cd", offset 3 gives
// token 1 and offset 2 (the space) falls to the second test, giving token 0.
int ItfLspSource::tokenAt(std::size_t offset) const {
    int before = tokenBefore(offset + 1);
    if (before >= 0 && tokens_[static_cast<std::size_t>(before)].end > offset)
        return before;
    // A cursor right behind a word (or an operator) means that token.
    before = tokenBefore(offset);
    if (before >= 0 && tokens_[static_cast<std::size_t>(before)].end == offset)
        return before;
    return -1;
}

int ItfLspSource::tokenAtPlace(long long line, long long column) const {
    int near = tokenNearPlace(line, column);
    if (near >= 0 && tokens_[static_cast<std::size_t>(near)].column == column)
        return near;
    return -1;
}

// Finds the last token whose place is at or before (line, column), and returns it only when it
// lies on that same line.
int ItfLspSource::tokenNearPlace(long long line, long long column) const {
    // Places only grow along the text: lines with it, columns within a line (a comment's
    // newlines start a line without starting the count again, which keeps the order).
    auto after = std::upper_bound(
        tokens_.begin(), tokens_.end(), std::make_pair(line, column),
        [](const std::pair<long long, long long>& place, const ItfLspToken& t) {
            return place.first < t.line || (place.first == t.line && place.second < t.column);
        });
    if (after == tokens_.begin())
        return -1;
    const ItfLspToken& found = *(after - 1);
    return found.line == line ? static_cast<int>(after - tokens_.begin()) - 1 : -1;
}

// Block comments are skipped whole, and an unclosed one runs to the end. A quote with no literal
// end is skipped as one byte. Whitespace and bytes that are no token characters are skipped
// without a token.
void ItfLspSource::scan() {
    const std::string& t = text_;
    const std::size_t n = t.size();
    auto push = [this](std::size_t start, std::size_t end, ItfLspTokenKind kind) {
        ItfLspToken token;
        token.start = static_cast<std::uint32_t>(start);
        token.end = static_cast<std::uint32_t>(end);
        token.kind = kind;
        tokens_.push_back(token);
    };
    for (std::size_t i = 0; i < n;) {
        Byte c = static_cast<Byte>(t[i]);
        Byte next = i + 1 < n ? static_cast<Byte>(t[i + 1]) : 0;
        if (c == '/' && next == '*') {
            std::size_t close = t.find("*/", i + 2);
            i = close == std::string::npos ? n : close + 2;
            continue;
        }
        if (c == '"' || c == '\'') {
            std::size_t end = itfLiteralEnd(t, i);
            if (end != i)
                push(i, end, ItfLspTokenKind::Literal);
            i = end != i ? end : i + 1;
            continue;
        }
        // Numbers take letters, digits and dots, plus a sign right after e or E unless the number
        // is hex. So "1e+5" is one token, while "0x1e+5" stops before the '+'.
        if (isDigit(c) || (c == '.' && isDigit(next))) {
            bool hex = c == '0' && (next == 'x' || next == 'X');
            std::size_t j = i + 1;
            while (j < n) {
                Byte d = static_cast<Byte>(t[j]);
                Byte previous = static_cast<Byte>(t[j - 1]);
                if (isIdentifierCharacter(d) || d == '.' ||
                    (!hex && (d == '+' || d == '-') && (previous == 'e' || previous == 'E')))
                    ++j;
                else
                    break;
            }
            push(i, j, ItfLspTokenKind::Number);
            i = j;
            continue;
        }
        // Digits are caught above, so an identifier here always starts with a letter or an
        // underscore.
        if (isIdentifierCharacter(c)) {
            std::size_t j = i + 1;
            while (j < n && isIdentifierCharacter(static_cast<Byte>(t[j])))
                ++j;
            push(i, j, ItfLspTokenKind::Identifier);
            i = j;
            continue;
        }
        if (itfIsTokenCharacter(c)) {
            std::size_t length = 1;
            for (std::string_view op : kOperators)
                if (t.compare(i, op.size(), op) == 0) {
                    length = op.size();
                    break;
                }
            push(i, i + length, ItfLspTokenKind::Punctuator);
            i += length;
            continue;
        }
        ++i;
    }
}

// Each token takes the line and column that the count reports for its last byte (end - 1, valid
// since tokens are never empty). The while loop handles tokens whose last byte the count never
// reported.
void ItfLspSource::count() {
    std::size_t next = 0;
    itfCountColumns(text_, [this, &next](std::size_t offset, long long line, long long column) {
        while (next < tokens_.size() && tokens_[next].end - 1 < offset) {
            // A token whose last character the count passed by keeps its predecessor's place,
            // so that places stay in order.
            if (next > 0) {
                tokens_[next].line = tokens_[next - 1].line;
                tokens_[next].column = tokens_[next - 1].column;
            }
            ++next;
        }
        if (next < tokens_.size() && tokens_[next].end - 1 == offset) {
            tokens_[next].line = static_cast<std::uint32_t>(line);
            tokens_[next].column = static_cast<std::uint32_t>(column);
            ++next;
        }
    });
}

// Only braces change depth; parentheses and brackets are only paired. An opener records the depth
// outside it, and a closing brace records the depth after leaving, so both ends of a pair share
// one depth. In "{ ( }", the '}' matches nothing and leaves '(' open, while the depth still drops
// back to 0.
void ItfLspSource::pair() {
    std::vector<std::int32_t> open;
    std::int32_t depth = 0;
    for (std::size_t i = 0; i < tokens_.size(); ++i) {
        ItfLspToken& token = tokens_[i];
        if (token.kind != ItfLspTokenKind::Punctuator) {
            token.depth = depth;
            continue;
        }
        int bracket = bracketOf(tokenText(static_cast<int>(i)));
        if (bracket > 0) {
            token.depth = depth;
            if (bracket == 3)
                ++depth;
            open.push_back(static_cast<std::int32_t>(i));
        } else if (bracket < 0) {
            // A closer that meets another kind of opener closes nothing: the text is being
            // typed, and what is open stays open.
            if (!open.empty() && bracketOf(tokenText(open.back())) == -bracket) {
                token.match = open.back();
                tokens_[static_cast<std::size_t>(open.back())].match = static_cast<std::int32_t>(i);
                open.pop_back();
            }
            if (bracket == -3 && depth > 0)
                --depth;
            token.depth = depth;
        } else {
            token.depth = depth;
        }
    }
}
