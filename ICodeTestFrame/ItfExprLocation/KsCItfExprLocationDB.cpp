#include "ItfExprLocation/KsCItfExprLocationDB.h"

#include <cstdint>
#include <new>

KsCItfExprLocationDB::~KsCItfExprLocationDB() {
    exit();
}

bool KsCItfExprLocationDB::init() {
    return true;
}

bool KsCItfExprLocationDB::exit() {
    // The newest chunk holds usedInChunk_ entries, every older one a full chunk.
    std::size_t used = usedInChunk_;
    while (chunk_) {
        auto* entries = reinterpret_cast<KsCItfExprLocDbEntry*>(chunk_->entries);
        for (std::size_t i = 0; i < used; ++i)
            entries[i].~KsCItfExprLocDbEntry();
        Chunk* previous = chunk_->previous;
        itf::release(chunk_);
        chunk_ = previous;
        used = kChunkEntries;
    }
    usedInChunk_ = kChunkEntries;
    itf::release(table_);
    table_ = nullptr;
    capacity_ = 0;
    count_ = 0;
    return true;
}

std::size_t KsCItfExprLocationDB::slotOf(const KS_ExprLocation* location, std::size_t mask) {
    // Locations are heap objects made one after the other: their addresses, without the bits
    // alignment leaves zero, keep neighbours in neighbouring slots, so that the entries of a
    // statement share cache lines; distinct addresses never collide before the table wraps.
    auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(location));
    return static_cast<std::size_t>(bits >> 4) & mask;
}

void KsCItfExprLocationDB::grow() {
    std::size_t capacity = capacity_ ? capacity_ * 2 : 1024;
    auto** table =
        static_cast<KsCItfExprLocDbEntry**>(itf::allocate(capacity * sizeof(KsCItfExprLocDbEntry*)));
    for (std::size_t i = 0; i < capacity; ++i)
        table[i] = nullptr;
    for (std::size_t i = 0; i < capacity_; ++i)
        if (KsCItfExprLocDbEntry* entry = table_[i]) {
            std::size_t slot = slotOf(entry->getKey(), capacity - 1);
            while (table[slot])
                slot = (slot + 1) & (capacity - 1);
            table[slot] = entry;
        }
    itf::release(table_);
    table_ = table;
    capacity_ = capacity;
}

KsCItfExprLocDbEntry* KsCItfExprLocationDB::newEntry(KS_ExprLocation* location) {
    if (usedInChunk_ == kChunkEntries) {
        auto* chunk = static_cast<Chunk*>(itf::allocate(sizeof(Chunk)));
        chunk->previous = chunk_;
        chunk_ = chunk;
        usedInChunk_ = 0;
    }
    void* place = chunk_->entries + usedInChunk_ * sizeof(KsCItfExprLocDbEntry);
    ++usedInChunk_;
    return ::new (place) KsCItfExprLocDbEntry(location);
}

KsCItfExprLocDbEntry* KsCItfExprLocationDB::demandEntry(KS_ExprLocation* location) {
    // Room first, so that an entry never exists without its slot.
    if ((count_ + 1) * 2 > capacity_)
        grow();
    std::size_t mask = capacity_ - 1;
    std::size_t slot = slotOf(location, mask);
    for (; table_[slot]; slot = (slot + 1) & mask)
        if (table_[slot]->getKey() == location)
            return table_[slot];
    KsCItfExprLocDbEntry* entry = newEntry(location);
    table_[slot] = entry;
    ++count_;
    return entry;
}
