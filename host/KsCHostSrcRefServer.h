// The stand-in host source references: each records its cause text; the server owns them all.
// A run asks for one per host call that carries a position, so references and their texts are
// kept in chunks rather than one heap block each.
#pragma once

#include "ItfHostInterface/KsCSrcRefServer.h"

#include <deque>
#include <memory>
#include <string_view>
#include <vector>

class KsCHostSrcRefServer;

class KS_HOST_API KsCHostSrcRef : public KsCInternalSrcRef {
public:
    explicit KsCHostSrcRef(KsCHostSrcRefServer* server) : server_(server) {}
    void setCause(const ZnCXString& cause) override;
    std::string_view cause() const;

private:
    KsCHostSrcRefServer* server_;
    const char* cause_ = nullptr; // kept by the server, its length in front
};

class KS_HOST_API KsCHostSrcRefServer : public KsCSrcRefServer {
public:
    KsCInternalSrcRef* getSrcRef() override;
    // In the order they were made; the deque keeps every reference where it was made.
    const std::deque<KsCHostSrcRef>& references() const { return references_; }

    // A copy of `text` that lives as long as the server, null for the empty text; equal texts
    // in a row share one. A kept text carries its length in the four bytes in front of it, so
    // that each of the run's many references holds a single pointer.
    const char* keep(std::string_view text);
    static std::string_view keptText(const char* kept);

private:
    static constexpr std::size_t kChunkSize = 64 * 1024;
    std::deque<KsCHostSrcRef> references_;
    std::vector<std::unique_ptr<char[]>> chunks_;
    std::size_t used_ = kChunkSize; // in the last chunk
    const char* last_ = nullptr;    // the text kept last
};
