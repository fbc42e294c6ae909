// The host source references a run produced, in order of production. Each is kept as its
// distance from the one before: the host hands references out close together, so most take one
// byte instead of a pointer's eight, and a large run's list stays small.
#pragma once

#include "ItfBase/KsCItfMemory.h"

#include <cstddef>
#include <cstdint>
#include <deque>

class KsCInternalSrcRef;

class KsCItfHostReferenceList {
public:
    void push_back(const KsCInternalSrcRef* reference) {
        auto address = reinterpret_cast<std::uintptr_t>(reference);
        // The distance as a signed number, zigzagged so that small distances either way have
        // few bits, then written 7 bits a byte, the last byte without its high bit.
        auto distance = static_cast<std::int64_t>(address - last_);
        auto bits = (static_cast<std::uint64_t>(distance) << 1) ^
                    static_cast<std::uint64_t>(distance >> 63);
        while (bits >= 0x80) {
            bytes_.push_back(static_cast<unsigned char>(bits | 0x80));
            bits >>= 7;
        }
        bytes_.push_back(static_cast<unsigned char>(bits));
        last_ = address;
        ++count_;
    }

    std::size_t size() const { return count_; }

    // Calls `visit` with each reference, in order of production.
    template <class Visit> void forEach(Visit visit) const {
        std::uintptr_t address = 0;
        std::uint64_t bits = 0;
        int shift = 0;
        for (unsigned char byte : bytes_) {
            bits |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
            shift += 7;
            if (byte & 0x80)
                continue;
            auto distance =
                static_cast<std::int64_t>(bits >> 1) ^ -static_cast<std::int64_t>(bits & 1);
            address += static_cast<std::uintptr_t>(distance);
            visit(reinterpret_cast<KsCInternalSrcRef*>(address));
            bits = 0;
            shift = 0;
        }
    }

private:
    std::deque<unsigned char, KsCItfAllocator<unsigned char>> bytes_;
    std::uintptr_t last_ = 0;
    std::size_t count_ = 0;
};
