#include "ItfFailingNew.h"

#include <cstdlib>
#include <new>

namespace {
bool armed = false;
std::size_t failAt = 0;
bool failFromThenOn = false;
ItfNewCount count;

// Null for the chosen allocation and when the C heap has nothing left.
void* allocate(std::size_t size, bool nothrow) {
    if (armed) {
        const std::size_t k = ++count.allocations;
        if (failAt != 0 && (k == failAt || (failFromThenOn && k > failAt))) {
            if (!count.failed)
                count.failedNothrow = nothrow;
            count.failed = true;
            return nullptr;
        }
    }
    return std::malloc(size ? size : 1);
}

void* allocateOrThrow(std::size_t size) {
    if (void* block = allocate(size, false))
        return block;
    throw std::bad_alloc();
}
} // namespace

void itfArmNewFailure(std::size_t at, bool fromThenOn) {
    count = {};
    failAt = at;
    failFromThenOn = fromThenOn;
    armed = true;
}

ItfNewCount itfDisarmNewFailure() {
    armed = false;
    return count;
}

// The replacements: new and delete go to malloc and free as a pair, so that the sanitizers
// still see every block. The aligned forms of the library are left as they are.
void* operator new(std::size_t size) {
    return allocateOrThrow(size);
}
void* operator new[](std::size_t size) {
    return allocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size, true);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size, true);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}
