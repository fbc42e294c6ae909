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
    ~KsCItfArena() { releaseAll(); }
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
    // Everything allocated since `mark` is gone. Blocks of the usual size are kept for reuse:
    // a run releases each file's tree and builds the next one in the same blocks, instead of
    // having fresh pages cleared for every file.
    void releaseTo(const Mark& mark) {
        while (blocks_ && blocks_ != mark.block) {
            Block* next = blocks_->next;
            if (blocks_->size == kBlockSize) {
                blocks_->next = spare_;
                spare_ = blocks_;
            } else {
                itf::release(blocks_);
            }
            blocks_ = next;
        }
        cursor_ = mark.cursor;
        limit_ = mark.limit;
    }
    // Every block back to the allocation pair, the kept ones too.
    void releaseAll() {
        releaseTo(Mark{});
        releaseSpares();
    }
    // The blocks kept for reuse back to the allocation pair.
    void releaseSpares() {
        while (spare_) {
            Block* next = spare_->next;
            itf::release(spare_);
            spare_ = next;
        }
    }

private:
    struct Block {
        Block* next;
        std::size_t size; // of the block's space for objects
    };
    static_assert(sizeof(Block) % kAlignment == 0);

    void startBlock(std::size_t size) {
        std::size_t space = size > kBlockSize ? size : kBlockSize;
        Block* block = nullptr;
        if (space == kBlockSize && spare_) {
            block = spare_;
            spare_ = spare_->next;
        } else {
            block = static_cast<Block*>(itf::allocate(sizeof(Block) + space));
            block->size = space;
        }
        block->next = blocks_;
        blocks_ = block;
        cursor_ = reinterpret_cast<char*>(block + 1);
        limit_ = cursor_ + space;
    }

    Block* blocks_ = nullptr;
    Block* spare_ = nullptr;
    char* cursor_ = nullptr;
    char* limit_ = nullptr;
};
