/*
 * Splits the client's byte stream into JSON-RPC bodies and frames the bodies going out. The reader
 * appends incoming bytes to one buffer; next looks from start_ for the end of a header block,
 * reads Content-Length from it, and returns the body once all of it is buffered, moving start_
 * past it. Consumed bytes are dropped once they make up more than half the buffer. itfLspFrame
 * writes the header that next expects.
 */
#include "ItfLspFraming.h"

#include <cctype>

namespace {

// Compares header names without regard to case, byte by byte in the C locale sense of tolower.
bool sameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Drops a trailing '\r' as well, so a CRLF line that was split on '\n' loses its CR.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// The Content-Length of a header block; false with why when it has none or a bad one.
bool contentLength(std::string_view header, std::size_t& length, std::string& why) {
    bool found = false;
    while (!header.empty()) {
        std::size_t end = header.find('\n');
        std::string_view line = header.substr(0, end);
        header = end == std::string_view::npos ? std::string_view() : header.substr(end + 1);
        std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            why = "a header line without ':'";
            return false;
        }
        // Headers other than Content-Length are skipped, but each must still contain a ':'.
        if (!sameLetters(trimmed(line.substr(0, colon)), "Content-Length"))
            continue;
        std::string_view value = trimmed(line.substr(colon + 1));
        // At most ten digits are parsed, and a value above kMaxBody is refused below.
        if (value.empty() || value.size() > 10) {
            why = "Content-Length is no number of bytes";
            return false;
        }
        length = 0;
        for (char c : value) {
            if (c < '0' || c > '9') {
                why = "Content-Length is no number of bytes";
                return false;
            }
            length = length * 10 + static_cast<std::size_t>(c - '0');
        }
        if (length > ItfLspFrameReader::kMaxBody) {
            why = "Content-Length is larger than the server takes";
            return false;
        }
        // A later Content-Length line overrides an earlier one.
        found = true;
    }
    if (!found)
        why = "a header without Content-Length";
    return found;
}

} // namespace

ItfLspFrameReader::Status ItfLspFrameReader::next(std::string& body, std::string& why) {
    std::string_view rest = std::string_view(buffer_).substr(start_);
    // The header ends with an empty line; a client that writes bare LF is understood too.
    std::size_t crlf = rest.find("\r\n\r\n"), lf = rest.find("\n\n");
    // npos is the largest size_t, so if only one terminator is present it wins. Example:
    // "Content-Length: 2\r\n\r\n{}" gives crlf = 17 and bodyStart = 21.
    std::size_t headerEnd = crlf < lf ? crlf : lf;
    if (headerEnd == std::string_view::npos)
        return Status::NeedMore;
    std::size_t bodyStart = headerEnd + (crlf < lf ? 4 : 2);
    std::size_t length = 0;
    if (!contentLength(rest.substr(0, headerEnd), length, why)) {
        // Only the header block and its blank line are skipped; the bytes after them are read as
        // the start of the next message.
        start_ += bodyStart;
        return Status::BadHeader;
    }
    // start_ stays where it is, so the same header is parsed again once more bytes come.
    if (rest.size() - bodyStart < length)
        return Status::NeedMore;
    body.assign(rest.substr(bodyStart, length));
    start_ += bodyStart + length;
    // What has been read goes once it is most of the buffer, so that a long session does not
    // keep every message it was sent.
    if (start_ > buffer_.size() / 2) {
        buffer_.erase(0, start_);
        start_ = 0;
    }
    return Status::Message;
}

// Example: "{}" becomes "Content-Length: 2\r\n\r\n{}".
std::string itfLspFrame(std::string_view body) {
    std::string framed = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    framed.append(body.data(), body.size());
    return framed;
}
