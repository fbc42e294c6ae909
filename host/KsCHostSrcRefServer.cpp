#include "KsCHostSrcRefServer.h"

#include <algorithm>

KsCSrcRef::~KsCSrcRef() = default;
KsCSrcRefServer::~KsCSrcRefServer() = default;

void KsCHostSrcRef::setCause(const ZnCXString& cause) {
    cause_ = server_->keep(cause.view());
}

KsCInternalSrcRef* KsCHostSrcRefServer::getSrcRef() {
    return &references_.emplace_back(this);
}

std::string_view KsCHostSrcRefServer::keep(std::string_view text) {
    if (text.empty())
        return {};
    // References are mostly asked for several times in a row with one cause.
    if (text == last_)
        return last_;
    if (kChunkSize - used_ < text.size()) {
        chunks_.push_back(std::make_unique<char[]>(std::max(kChunkSize, text.size())));
        used_ = 0;
    }
    char* copy = chunks_.back().get() + used_;
    std::copy(text.begin(), text.end(), copy);
    used_ += text.size();
    return last_ = {copy, text.size()};
}
