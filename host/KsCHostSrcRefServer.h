// The stand-in host source references: each records its cause text; the server owns them all.
// A run asks for one per host call that carries a position, hundreds of thousands, so both the
// references and their causes are packed: references in aligned chunks that name their server,
// causes as the part that differs from the cause kept before them.
#pragma once

#include "ItfHostInterface/KsCSrcRefServer.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class KsCHostSrcRefServer;

class KS_HOST_API KsCHostSrcRef : public KsCInternalSrcRef {
public:
    void setCause(const ZnCXString& cause) override;
    std::string cause() const;

private:
    friend class KsCHostSrcRefServer;
    KsCHostSrcRef() = default;
    ~KsCHostSrcRef() override = default;

    const unsigned char* cause_ = nullptr; // an entry of the server's causes; null: empty
};

class KS_HOST_API KsCHostSrcRefServer : public KsCSrcRefServer {
public:
    KsCHostSrcRefServer() = default;
    KsCHostSrcRefServer(const KsCHostSrcRefServer&) = delete;
    KsCHostSrcRefServer& operator=(const KsCHostSrcRefServer&) = delete;
    ~KsCHostSrcRefServer() override;

    KsCInternalSrcRef* getSrcRef() override;
    // The references in the order they were made; each stays where it was made.
    std::size_t size() const { return count_; }
    const KsCHostSrcRef& operator[](std::size_t index) const;

private:
    friend class KsCHostSrcRef;

    // A reference finds its server through the chunk it stands in: chunks are aligned to their
    // size, and the server's address heads each.
    static constexpr std::size_t kChunkBytes = 64 * 1024;
    struct alignas(KsCHostSrcRef) ChunkHead {
        KsCHostSrcRefServer* server;
    };
    static constexpr std::size_t kPerChunk =
        (kChunkBytes - sizeof(ChunkHead)) / sizeof(KsCHostSrcRef);
    static KsCHostSrcRef* first(void* chunk) {
        return reinterpret_cast<KsCHostSrcRef*>(static_cast<ChunkHead*>(chunk) + 1);
    }
    static KsCHostSrcRefServer& serverOf(const KsCHostSrcRef* reference);

    // A cause is kept as an entry: the distance back to the group's first entry (two bytes),
    // how many leading characters it shares with the entry before it and how many follow
    // (variable length numbers), then those characters. The first entry of a group shares
    // none; a group has at most kGroup entries and stays within one text chunk, so that a
    // cause is read back from its group alone. Equal causes in a row share one entry.
    const unsigned char* keep(std::string_view text);
    static std::string text(const unsigned char* entry);
    static constexpr std::size_t kGroup = 16;
    static constexpr std::size_t kTextChunkBytes = 64 * 1024;

    std::vector<void*> chunks_;
    std::size_t count_ = 0;

    std::vector<std::unique_ptr<unsigned char[]>> texts_;
    std::size_t textUsed_ = kTextChunkBytes; // in the last text chunk
    std::size_t textSize_ = kTextChunkBytes; // of the last text chunk
    std::string last_;                       // the cause kept last
    const unsigned char* lastEntry_ = nullptr;
    const unsigned char* groupStart_ = nullptr;
    std::size_t inGroup_ = kGroup;
};
