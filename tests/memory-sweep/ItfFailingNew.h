// A failure injection for the heap of the whole test process: while armed, the global
// operator new counts its allocations and fails a chosen one, with std::bad_alloc or, in its
// nothrow forms, null. The host's code model, the host's strings and every standard container
// allocate through it; the module's controller does not.
#pragma once

#include <cstddef>

struct ItfNewCount {
    // Allocations asked for while armed, the failed one included.
    std::size_t allocations = 0;
    // Whether the chosen allocation was reached and failed (the first of them, from then on).
    bool failed = false;
    // Whether it was one of the nothrow forms, which answer null instead of throwing: their
    // callers have a way on without the memory.
    bool failedNothrow = false;
};

// From now on count the allocations and let the `failAt`-th one (1-based) fail; every later
// one succeeds again, or with `fromThenOn` fails too. With `failAt` 0 nothing fails: the
// allocations are only counted.
void itfArmNewFailure(std::size_t failAt, bool fromThenOn = false);
// Stops counting and failing; what happened while armed.
ItfNewCount itfDisarmNewFailure();
