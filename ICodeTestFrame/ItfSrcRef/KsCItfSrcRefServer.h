// Turns test-file positions into host source references, so that host objects and host
// messages point back to the test file.
#pragma once

#include "ItfBase/KsCItfMemory.h"
#include "ItfHostInterface/ZnCXString.h"

#include <deque>
#include <optional>
#include <string>

class KsCItfSrcRef;
class KsCSrcRefServer;
class KsCInternalSrcRef;

class KsCItfSrcRefServer : public KsCItfObject {
public:
    virtual ~KsCItfSrcRefServer() = default;
    virtual bool init(KsCSrcRefServer* hostServer);
    virtual bool exit();
    // A new host reference for every call, its cause naming module, line, column and token.
    // Null when the host gave no source reference server.
    KsCInternalSrcRef* getHostSrcRef(const KsCItfSrcRef* position);

    using References = std::deque<KsCInternalSrcRef*, KsCItfAllocator<KsCInternalSrcRef*>>;
    std::size_t hostReferenceCount() const { return hostReferences_ ? hostReferences_->size() : 0; }

private:
    KsCInternalSrcRef* record(KsCInternalSrcRef* reference);

    // The references belong to the host's code model; the list only records them.
    // In chunks, since a run records one per host call; made at the first call, because even an
    // empty deque holds blocks.
    std::optional<References> hostReferences_;
    KsCSrcRefServer* hostServer_ = nullptr;
    // Where each cause is composed and the text handed to the host; reused by every call.
    std::string buffer_;
    ZnCXString cause_;
    // The place cause_ was composed for.
    const char* lastFileName_ = nullptr;
    const char* lastToken_ = nullptr;
    int lastLine_ = 0;
    int lastColumn_ = 0;
};
