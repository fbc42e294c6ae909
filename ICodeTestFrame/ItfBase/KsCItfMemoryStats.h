// What the module holds, by kind of object: counted where the objects are made, so that the
// benchmark can show where a run's memory goes. Counting costs an addition per object.
#pragma once

#include <cstddef>

namespace itf {

enum class MemoryKind {
    Nodes,         // syntax tree nodes
    Positions,     // source positions, one per node
    TokenTexts,    // token text objects of identifiers, type names and string literals
    PooledTexts,   // the one pooled copy of each distinct file name and token text
    ListChildren,  // the element arrays of list children
    OwnerRecords,  // the node factory's records of what it must destroy at exit
    Count
};

struct MemoryUse {
    std::size_t objects = 0;   // made since the last reset
    std::size_t liveBytes = 0; // held now
    std::size_t peakBytes = 0; // most held at once since the last reset
};

// Counted on every object the parser makes: kept inline.
inline MemoryUse memoryUses[static_cast<int>(MemoryKind::Count)];

inline MemoryUse& memoryUse(MemoryKind kind) {
    return memoryUses[static_cast<int>(kind)];
}
void resetMemoryStats();
const char* memoryKindName(MemoryKind kind);

inline void countAllocation(MemoryKind kind, std::size_t bytes, std::size_t objects = 1) {
    MemoryUse& use = memoryUse(kind);
    use.objects += objects;
    use.liveBytes += bytes;
    if (use.liveBytes > use.peakBytes)
        use.peakBytes = use.liveBytes;
}

inline void countRelease(MemoryKind kind, std::size_t bytes) {
    memoryUse(kind).liveBytes -= bytes;
}

} // namespace itf
