/*
 * Hands out source references placed in 64 KiB chunks that are aligned to their own size and
 * headed by the server's address, so a reference finds its server by masking its own address. A
 * cause goes through keep(), which appends a prefix-compressed entry to the text chunks and
 * returns that entry's address. cause() turns the address back into text with text(). References
 * stay where they were made until the server's destructor destroys them and frees the chunks.
 */
#include "KsCHostSrcRefServer.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>

KsCSrcRef::~KsCSrcRef() = default;
KsCSrcRefServer::~KsCSrcRefServer() = default;

namespace {

std::size_t numberSize(std::size_t number) {
    std::size_t size = 1;
    for (; number >= 0x80; number >>= 7)
        ++size;
    return size;
}

// Seven bits per byte, low bits first, with the high bit set on every byte but the last: 200 is
// written 0xC8, 0x01, and numberSize(200) is 2.
unsigned char* writeNumber(unsigned char* out, std::size_t number) {
    for (; number >= 0x80; number >>= 7)
        *out++ = static_cast<unsigned char>(number | 0x80);
    *out++ = static_cast<unsigned char>(number);
    return out;
}

// Reverses writeNumber and leaves in just past the number; the input must end in a byte below
// 0x80.
std::size_t readNumber(const unsigned char*& in) {
    std::size_t number = 0;
    for (int shift = 0;; shift += 7) {
        unsigned char byte = *in++;
        number |= static_cast<std::size_t>(byte & 0x7F) << shift;
        if (byte < 0x80)
            return number;
    }
}

// How many leading characters two texts share, compared eight at a time.
std::size_t sharedLength(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t i = 0;
    // On little-endian machines the first differing byte holds the lowest set bit of x ^ y. A
    // difference in byte 3 gives a countr_zero between 24 and 31, and dividing by 8 gives 3.
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 8 <= n; i += 8) {
            std::uint64_t x, y;
            std::memcpy(&x, a.data() + i, 8);
            std::memcpy(&y, b.data() + i, 8);
            if (x != y)
                return i + static_cast<std::size_t>(std::countr_zero(x ^ y)) / 8;
        }
    }
    while (i < n && a[i] == b[i])
        ++i;
    return i;
}

constexpr std::size_t kDistanceBytes = sizeof(std::uint16_t);

std::size_t entrySize(std::size_t shared, std::size_t rest) {
    return kDistanceBytes + numberSize(shared) + numberSize(rest) + rest;
}

} // namespace

void KsCHostSrcRef::setCause(const ZnCXString& cause) {
    cause_ = KsCHostSrcRefServer::serverOf(this).keep(cause.view());
}

std::string KsCHostSrcRef::cause() const {
    return KsCHostSrcRefServer::text(cause_);
}

KsCHostSrcRefServer::~KsCHostSrcRefServer() {
    for (std::size_t i = 0; i < count_; ++i)
        first(chunks_[i / kPerChunk])[i % kPerChunk].~KsCHostSrcRef();
    for (void* chunk : chunks_)
        ::operator delete(chunk, std::align_val_t(kChunkBytes));
}

KsCInternalSrcRef* KsCHostSrcRefServer::getSrcRef() {
    if (count_ % kPerChunk == 0) {
        // Reserving first means a failing push_back cannot leak the chunk allocated next.
        chunks_.reserve(chunks_.size() + 1);
        void* chunk = ::operator new(kChunkBytes, std::align_val_t(kChunkBytes));
        new (chunk) ChunkHead{this};
        chunks_.push_back(chunk);
    }
    KsCHostSrcRef* reference = new (first(chunks_.back()) + count_ % kPerChunk) KsCHostSrcRef();
    ++count_;
    return reference;
}

const KsCHostSrcRef& KsCHostSrcRefServer::operator[](std::size_t index) const {
    return first(chunks_[index / kPerChunk])[index % kPerChunk];
}

KsCHostSrcRefServer& KsCHostSrcRefServer::serverOf(const KsCHostSrcRef* reference) {
    // Chunks are aligned to kChunkBytes, a power of two, so clearing the low bits gives the
    // chunk's start, where its ChunkHead lies.
    auto chunk = reinterpret_cast<std::uintptr_t>(reference) & ~std::uintptr_t{kChunkBytes - 1};
    return *reinterpret_cast<const ChunkHead*>(chunk)->server;
}

const unsigned char* KsCHostSrcRefServer::keep(std::string_view text) {
    if (text.empty())
        return nullptr;
    std::size_t shared = sharedLength(text, last_);
    // References are mostly asked for several times in a row with one cause.
    if (lastEntry_ && shared == text.size() && shared == last_.size())
        return lastEntry_;
    // This is where the next entry goes. textUsed_ starts equal to textSize_, so the first call
    // finds no room and makes a chunk.
    unsigned char* at = texts_.empty() ? nullptr : texts_.back().get() + textUsed_;
    // A group stays within a chunk, so its distances fit in two bytes.
    static_assert(kTextChunkBytes <= UINT16_MAX + std::size_t{1});
    // A new group starts with the first entry, after kGroup entries, or when even the compressed
    // entry would not fit. In that last case the entry goes into a new chunk, and a group stays
    // within one chunk.
    bool start = !groupStart_ || inGroup_ >= kGroup ||
                 textSize_ - textUsed_ < entrySize(shared, text.size() - shared);
    if (start)
        shared = 0;
    const std::size_t size = entrySize(shared, text.size() - shared);
    if (textSize_ - textUsed_ < size) {
        // A text too long for a normal chunk gets a chunk of exactly its size, which it fills.
        textSize_ = std::max(kTextChunkBytes, size);
        texts_.push_back(std::make_unique_for_overwrite<unsigned char[]>(textSize_));
        textUsed_ = 0;
        at = texts_.back().get();
    }
    if (start) {
        groupStart_ = at;
        inGroup_ = 0;
    }
    const auto distance = static_cast<std::uint16_t>(at - groupStart_);
    std::memcpy(at, &distance, kDistanceBytes);
    unsigned char* out = writeNumber(at + kDistanceBytes, shared);
    out = writeNumber(out, text.size() - shared);
    std::memcpy(out, text.data() + shared, text.size() - shared);
    textUsed_ += size;
    ++inGroup_;
    last_.assign(text);
    return lastEntry_ = at;
}

// Rebuilds the text by walking the group from its first entry: each entry cuts the text so far to
// its shared length and appends its own characters. With "abc" then "abd" (shared 2, rest "d"),
// reading the second gives "ab" plus "d".
std::string KsCHostSrcRefServer::text(const unsigned char* entry) {
    std::string text;
    if (!entry)
        return text;
    std::uint16_t distance;
    std::memcpy(&distance, entry, kDistanceBytes);
    for (const unsigned char* at = entry - distance;;) {
        const unsigned char* in = at + kDistanceBytes;
        const std::size_t shared = readNumber(in);
        const std::size_t rest = readNumber(in);
        text.resize(shared);
        text.append(reinterpret_cast<const char*>(in), rest);
        if (at == entry)
            return text;
        // Entries of a group lie back to back, so the next one starts right after these
        // characters.
        at = in + rest;
    }
}
