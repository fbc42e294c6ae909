// The wire of the language server protocol: JSON-RPC messages, each behind a header block of
// "Name: value" lines ending with an empty line, of which Content-Length counts the body's bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class ItfLspFrameReader {
public:
    // A body larger than this is refused: its header is taken for a broken one.
    static constexpr std::size_t kMaxBody = std::size_t{256} << 20;

    enum class Status { Message, BadHeader, NeedMore };

    // Bytes as they come from the client.
    void feed(std::string_view bytes) { buffer_.append(bytes.data(), bytes.size()); }
    // Bytes to be read again before what is buffered: the part of a broken body that may be
    // the start of the next message.
    void putBack(std::string_view bytes) {
        buffer_.erase(0, start_);
        start_ = 0;
        buffer_.insert(0, bytes.data(), bytes.size());
    }
    // The next message's body; BadHeader with why when a complete header block has no usable
    // Content-Length (the block is dropped, reading goes on after it); NeedMore when the
    // buffered bytes hold no complete message yet.
    Status next(std::string& body, std::string& why);
    // Whether bytes of an unfinished message are buffered (at the end of input: a truncated one).
    bool pending() const { return start_ < buffer_.size(); }

private:
    std::string buffer_;
    std::size_t start_ = 0; // where the unread bytes begin
};

// A message with its header, ready to be written.
std::string itfLspFrame(std::string_view body);
