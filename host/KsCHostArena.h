// Storage for the many small objects of a code model: placed one after the other in large
// blocks and released together when the model goes, instead of a heap block each.
#pragma once

#include "ItfHostInterface/KsHostApi.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <new>
#include <utility>
#include <vector>

class KS_HOST_API KsCHostArena {
public:
    KsCHostArena() = default;
    KsCHostArena(const KsCHostArena&) = delete;
    KsCHostArena& operator=(const KsCHostArena&) = delete;

    // `size` bytes aligned for `alignment` (at most that of std::max_align_t).
    void* allocate(std::size_t size, std::size_t alignment) {
        std::size_t at = (used_ + alignment - 1) & ~(alignment - 1);
        if (blocks_.empty() || at + size > kBlockSize) {
            newBlock(size);
            at = 0;
        }
        used_ = at + size;
        return blocks_.back().get() + at;
    }

private:
    static constexpr std::size_t kBlockSize = 256 * 1024;
    void newBlock(std::size_t size) {
        // An object larger than a block gets a block of its own, after which the next objects
        // go to a fresh block again.
        std::size_t bytes = size > kBlockSize ? size : kBlockSize;
        // operator new[] aligns for every fundamental type, which is all that the arena serves.
        blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(bytes));
        used_ = 0;
        if (size > kBlockSize)
            used_ = kBlockSize; // full: the next allocation opens a new block
    }

    std::vector<std::unique_ptr<std::byte[]>> blocks_;
    std::size_t used_ = 0;
};

// Objects of one kind (or kinds derived from it) in creation order, made in an arena and
// destroyed together, the last made first.
template <class T> class KsCHostOwnedList {
public:
    explicit KsCHostOwnedList(KsCHostArena& arena) : arena_(arena) {}
    KsCHostOwnedList(const KsCHostOwnedList&) = delete;
    KsCHostOwnedList& operator=(const KsCHostOwnedList&) = delete;
    ~KsCHostOwnedList() {
        for (auto item = items_.rbegin(); item != items_.rend(); ++item)
            (*item)->~T();
    }

    template <class U = T, class... Args> U* make(Args&&... args) {
        static_assert(alignof(U) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
        // The list's room first, so that an object made is always destroyed.
        items_.push_back(nullptr);
        try {
            void* place = arena_.allocate(sizeof(U), alignof(U));
            U* made = ::new (place) U(std::forward<Args>(args)...);
            items_.back() = made;
            return made;
        } catch (...) {
            items_.pop_back();
            throw;
        }
    }

    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    T* operator[](std::size_t index) const { return items_[index]; }
    T* back() const { return items_.back(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    KsCHostArena& arena_;
    // In chunks: a vector's doubling would hold up to twice the room of the largest lists.
    std::deque<T*> items_;
};
