// The module-wide allocation pair: every object of the module comes from the host's memory
// controller when the host has set one, else from the C runtime heap.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

namespace itf {

// Throws std::bad_alloc when no memory is left; the control object turns that into an
// internal error instead of letting it reach the host.
void* allocate(std::size_t size);
void release(void* block) noexcept;

// Makes an object of a class that is not the module's own (a host class the module creates and
// deletes) through the pair, so that the host counts it like every other block of the module.
template <class T, class... Args> T* create(Args&&... args) {
    void* block = allocate(sizeof(T));
    try {
        return new (block) T(std::forward<Args>(args)...);
    } catch (...) {
        release(block);
        throw;
    }
}
template <class T> void destroy(T* object) noexcept {
    if (object) {
        object->~T();
        release(object);
    }
}

} // namespace itf

// Base of the module's classes whose objects are created with new: routes them through the pair.
class KsCItfObject {
public:
    static void* operator new(std::size_t size) { return itf::allocate(size); }
    static void operator delete(void* block) noexcept { itf::release(block); }
};

// Standard allocator over the pair, so the module's containers are counted by the host too.
template <class T> struct KsCItfAllocator {
    using value_type = T;
    KsCItfAllocator() = default;
    template <class U> KsCItfAllocator(const KsCItfAllocator<U>&) noexcept {}
    T* allocate(std::size_t count) { return static_cast<T*>(itf::allocate(count * sizeof(T))); }
    void deallocate(T* block, std::size_t) noexcept { itf::release(block); }
    template <class U> bool operator==(const KsCItfAllocator<U>&) const noexcept { return true; }
};
