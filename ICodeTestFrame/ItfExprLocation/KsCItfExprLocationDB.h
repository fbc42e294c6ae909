// Remembers, for every location the operation factory made, whether its data type and its
// scaling were defaulted, so that an assignment can give its own to an unannotated right side.
#pragma once

#include "ItfBase/KsCItfMemory.h"

#include <cstddef>

class KS_ExprLocation;

// A plain record, 16 bytes: the database holds one for every location of a run in its chunks,
// and none is destroyed through a base class.
class KsCItfExprLocDbEntry : public KsCItfObject {
public:
    explicit KsCItfExprLocDbEntry(KS_ExprLocation* key) : key_(key) {}
    KS_ExprLocation* getKey() const { return key_; }
    bool isTypeDefaulted() const { return typeDefaulted_; }
    bool isScalingDefaulted() const { return scalingDefaulted_; }
    void setTypeDefaulted(bool defaulted) { typeDefaulted_ = defaulted; }
    void setScalingDefaulted(bool defaulted) { scalingDefaulted_ = defaulted; }

private:
    KS_ExprLocation* key_ = nullptr;
    bool typeDefaulted_ = false;
    bool scalingDefaulted_ = false;
};

class KsCItfExprLocationDB : public KsCItfObject {
public:
    KsCItfExprLocationDB() = default;
    KsCItfExprLocationDB(const KsCItfExprLocationDB&) = delete;
    KsCItfExprLocationDB& operator=(const KsCItfExprLocationDB&) = delete;
    virtual ~KsCItfExprLocationDB();
    virtual bool init();
    // Destroys every entry.
    virtual bool exit();
    // The entry of `location`, made with both flags false on first demand. Never null.
    KsCItfExprLocDbEntry* demandEntry(KS_ExprLocation* location);
    std::size_t size() const { return count_; }

private:
    // Every operation of a run has an entry, and an assignment looks one up: entries stand in
    // chunks that are released whole, and a flat table of them keyed by the location finds
    // one with a probe or two, without a node per entry.
    static constexpr std::size_t kChunkEntries = 4096;
    struct Chunk {
        Chunk* previous;
        alignas(KsCItfExprLocDbEntry) unsigned char entries[kChunkEntries *
                                                            sizeof(KsCItfExprLocDbEntry)];
    };
    KsCItfExprLocDbEntry* newEntry(KS_ExprLocation* location);
    void grow();
    static std::size_t slotOf(const KS_ExprLocation* location, std::size_t mask);

    KsCItfExprLocDbEntry** table_ = nullptr; // a power of two slots, at most half of them used
    std::size_t capacity_ = 0;
    std::size_t count_ = 0;
    Chunk* chunk_ = nullptr; // the newest; each points to the one before
    std::size_t usedInChunk_ = kChunkEntries;
};
