/*
 * Clears the per-kind counters that the header's inline counting fills, and gives each kind a name
 * for reports.
 */
#include "ItfBase/KsCItfMemoryStats.h"

namespace itf {

void resetMemoryStats() {
    for (MemoryUse& use : memoryUses)
        use = MemoryUse{};
}

const char* memoryKindName(MemoryKind kind) {
    switch (kind) {
    case MemoryKind::Nodes:
        return "nodes";
    case MemoryKind::Positions:
        return "positions";
    case MemoryKind::TokenTexts:
        return "token texts";
    case MemoryKind::PooledTexts:
        return "pooled texts";
    case MemoryKind::ListChildren:
        return "list children";
    case MemoryKind::OwnerRecords:
        return "ownership records";
    // Count only sizes the table; it and any value outside the enum get "?".
    case MemoryKind::Count:
        break;
    }
    return "?";
}

} // namespace itf
