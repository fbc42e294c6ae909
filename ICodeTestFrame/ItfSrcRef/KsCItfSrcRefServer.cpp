#include "ItfSrcRef/KsCItfSrcRefServer.h"

#include "ItfHostInterface/KsCSrcRefServer.h"
#include "ItfSrcRef/KsCItfSrcRef.h"

#include <charconv>
#include <cstring>
#include <string>

bool KsCItfSrcRefServer::init(KsCSrcRefServer* hostServer) {
    hostServer_ = hostServer;
    lastFileName_ = lastToken_ = nullptr;
    return true;
}

bool KsCItfSrcRefServer::exit() {
    hostReferences_.reset();
    // The pooled texts the last cause was told by go at exit.
    lastFileName_ = lastToken_ = nullptr;
    return true;
}

namespace {

// The most characters an int takes, sign included.
constexpr std::size_t kNumberRoom = 11;

// Writes a cause into a buffer that was given room for all of it, so that no piece checks for
// room of its own.
class CauseWriter {
public:
    explicit CauseWriter(char* out) : out_(out) {}
    template <std::size_t N> CauseWriter& operator+=(const char (&text)[N]) {
        append(text, N - 1);
        return *this;
    }
    void append(const char* text, std::size_t length) {
        std::memcpy(out_, text, length);
        out_ += length;
    }
    void appendNumber(int number) { out_ = std::to_chars(out_, out_ + kNumberRoom, number).ptr; }
    // Ends the text with a NUL and yields its start.
    const char* finish(const char* start) {
        *out_ = '\0';
        return start;
    }

private:
    char* out_;
};

void appendNumber(CauseWriter& text, int number) {
    text.appendNumber(number);
}

} // namespace

KsCInternalSrcRef* KsCItfSrcRefServer::getHostSrcRef(const KsCItfSrcRef* position) {
    if (!hostServer_ || !position)
        return nullptr;
    KsCInternalSrcRef* reference = hostServer_->getSrcRef();
    if (!reference)
        return nullptr;
    // Asked for every host call that carries a position, and mostly several times in a row for
    // one place: the last cause is handed over again while file, token, line and column are the
    // same (the texts are pooled until exit, so their addresses name them).
    const char* fileName = position->fileNameText();
    const char* token = position->tokenText();
    if (fileName == lastFileName_ && token == lastToken_ && position->getLine() == lastLine_ &&
        position->getColumn() == lastColumn_) {
        reference->setCause(cause_);
        return record(reference);
    }
    // Composed in a buffer and a string that keep their room from call to call, so that a cause
    // costs no allocation of its own.
    std::size_t fileNameLength = position->fileNameLength();
    std::size_t tokenLength = position->tokenLength();
    std::size_t size = 48 + 2 * kNumberRoom + fileNameLength + tokenLength;
    if (buffer_.size() < size)
        buffer_.resize(size);
    CauseWriter cause(buffer_.data());
    cause += "Module ";
    cause.append(fileName, fileNameLength);
    cause += ", Line ";
    appendNumber(cause, position->getLine());
    cause += ", Column ";
    appendNumber(cause, position->getColumn());
    cause += ", Token ";
    cause.append(token, tokenLength);
    // Assigning the empty text keeps the string's room; appending then copies without allocating.
    static const ZnCXString kEmpty;
    cause_ = kEmpty;
    cause_ += cause.finish(buffer_.data());
    lastFileName_ = fileName;
    lastToken_ = token;
    lastLine_ = position->getLine();
    lastColumn_ = position->getColumn();
    reference->setCause(cause_);
    return record(reference);
}

KsCInternalSrcRef* KsCItfSrcRefServer::record(KsCInternalSrcRef* reference) {
    if (!hostReferences_)
        hostReferences_.emplace();
    hostReferences_->push_back(reference);
    return reference;
}
