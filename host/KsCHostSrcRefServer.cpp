#include "KsCHostSrcRefServer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

KsCSrcRef::~KsCSrcRef() = default;
KsCSrcRefServer::~KsCSrcRefServer() = default;

void KsCHostSrcRef::setCause(const ZnCXString& cause) {
    cause_ = server_->keep(cause.view());
}

std::string_view KsCHostSrcRef::cause() const {
    return KsCHostSrcRefServer::keptText(cause_);
}

std::string_view KsCHostSrcRefServer::keptText(const char* kept) {
    if (!kept)
        return {};
    std::uint32_t length;
    std::memcpy(&length, kept - sizeof length, sizeof length);
    return {kept, length};
}

KsCInternalSrcRef* KsCHostSrcRefServer::getSrcRef() {
    return &references_.emplace_back(this);
}

const char* KsCHostSrcRefServer::keep(std::string_view text) {
    // A cause beyond 4 GiB keeps its first 4 GiB.
    text = text.substr(0, std::numeric_limits<std::uint32_t>::max());
    if (text.empty())
        return nullptr;
    // References are mostly asked for several times in a row with one cause.
    if (text == keptText(last_))
        return last_;
    const std::uint32_t length = static_cast<std::uint32_t>(text.size());
    const std::size_t size = sizeof length + text.size();
    if (kChunkSize - used_ < size) {
        chunks_.push_back(std::make_unique<char[]>(std::max(kChunkSize, size)));
        used_ = 0;
    }
    char* copy = chunks_.back().get() + used_;
    std::memcpy(copy, &length, sizeof length);
    std::memcpy(copy + sizeof length, text.data(), text.size());
    used_ += size;
    return last_ = copy + sizeof length;
}
