// Memory for objects that go together: blocks from the module's allocation pair, handed out
// front to back. A mark remembers a point; releasing to it gives back every block taken since.
#pragma once

#include "ItfBase/KsCItfMemory.h"

#include <cstddef>

class KsCItfArena {
public:
    static constexpr std::size_t kAlignment = alignof(void*);
    static constexpr std::size_t kBlockSize = 1024 * 1024;

    struct Mark {
        void* block = nullptr;
        char* cursor = nullptr;
        char* limit = nullptr;
    };

    KsCItfArena() = default;
    ~KsCItfArena() { releaseTo(Mark{}); }
    KsCItfArena(const KsCItfArena&) = delete;
    KsCItfArena& operator=(const KsCItfArena&) = delete;

    static constexpr std::size_t rounded(std::size_t size) {
        return (size + kAlignment - 1) & ~(kAlignment - 1);
    }

    // `size` is a multiple of the alignment, which every block start has too.
    void* allocate(std::size_t size) {
        if (static_cast<std::size_t>(limit_ - cursor_) < size)
            startBlock(size);
        void* place = cursor_;
        cursor_ += size;
        return place;
    }

    Mark mark() const { return Mark{blocks_, cursor_, limit_}; }
    // Everything allocated since `mark` is gone; Mark{} releases every block.
    void releaseTo(const Mark& mark) {
        while (blocks_ && blocks_ != mark.block) {
            Block* next = blocks_->next;
            itf::release(blocks_);
            blocks_ = next;
        }
        cursor_ = mark.cursor;
        limit_ = mark.limit;
    }

private:
    struct Block {
        Block* next;
    };
    static_assert(sizeof(Block) % kAlignment == 0);

    void startBlock(std::size_t size) {
        std::size_t blockSize = sizeof(Block) + (size > kBlockSize ? size : kBlockSize);
        auto* block = static_cast<Block*>(itf::allocate(blockSize));
        block->next = blocks_;
        blocks_ = block;
        cursor_ = reinterpret_cast<char*>(block + 1);
        limit_ = reinterpret_cast<char*>(block) + blockSize;
    }

    Block* blocks_ = nullptr;
    char* cursor_ = nullptr;
    char* limit_ = nullptr;
};
