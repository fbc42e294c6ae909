// Turns test-file positions into host source references, so that host objects and host
// messages point back to the test file.
#pragma once

#include "ItfBase/KsCItfMemory.h"
#include "ItfHostInterface/ZnCXString.h"
#include "ItfSrcRef/KsCItfHostReferenceList.h"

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

    std::size_t hostReferenceCount() const { return hostReferences_ ? hostReferences_->size() : 0; }
    // Calls `visit` with every host reference made since init, in order of production.
    template <class Visit> void forEachHostReference(Visit visit) const {
        if (hostReferences_)
            hostReferences_->forEach(visit);
    }

private:
    KsCInternalSrcRef* record(KsCInternalSrcRef* reference);

    // The references belong to the host's code model; the list only records them. Made at the
    // first call, because even an empty list holds blocks.
    std::optional<KsCItfHostReferenceList> hostReferences_;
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
