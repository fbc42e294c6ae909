/*
 * Implements the factory's teardown, its rollback to a mark, text interning and the per-file index
 * of token places. Tree objects come from objects_ and releaseTo rewinds them. Interned texts and
 * places go into pooled_ and stay until exit. The texts_ set, the place index and the recent-text
 * and recent-place caches all point into pooled_, so exit clears them together with it.
 */
#include "ItfFactory/KsCItfFactory.h"

#include "ItfSrcRef/KsCItfSrcRef.h"

#include <algorithm>
#include <cstring>
#include <iterator>

KsCItfFactory::~KsCItfFactory() {
    exit();
}

bool KsCItfFactory::init() {
    return true;
}

bool KsCItfFactory::exit() {
    // Only destructors run here. Recorded objects lie in objects_ and go back with releaseAll
    // below, so the destructors must run before their blocks are returned.
    for (KS_Dumpable* object : dumpables_)
        if (object)
            object->~KS_Dumpable();
    for (KsCItfString* string : strings_)
        if (string)
            string->~KsCItfString();
    dumpables_.clear();
    strings_.clear();
    objectCount_ = 0;
    objects_.releaseAll();
    pooled_.releaseAll();
    for (int kind = 0; kind < static_cast<int>(itf::MemoryKind::Count); ++kind) {
        itf::countRelease(static_cast<itf::MemoryKind>(kind), counted_[kind]);
        counted_[kind] = 0;
    }
    // Swapping with an empty set also returns the bucket array.
    decltype(texts_)().swap(texts_);
    decltype(places_)().swap(places_);
    placesUsed_ = 0;
    placesFileName_ = nullptr;
    // These caches hold pointers into pooled_, which was just released; left filled, a later
    // intern or internPlace could answer with a pointer into returned blocks.
    std::fill(std::begin(recentTexts_), std::end(recentTexts_), RecentText{});
    std::fill(std::begin(recentPlaces_), std::end(recentPlaces_), nullptr);
    return true;
}

KsCItfFactory::Mark KsCItfFactory::mark() const {
    Mark mark{objects_.mark(), dumpables_.mark(), strings_.mark(), {}, objectCount_};
    for (int kind = 0; kind < static_cast<int>(itf::MemoryKind::Count); ++kind)
        mark.counted[kind] = counted_[kind];
    return mark;
}

void KsCItfFactory::releaseTo(const Mark& mark) {
    // Destructors run before the arena rewinds, because the objects lie in blocks that the next
    // allocations will reuse.
    dumpables_.truncate(mark.dumpables, [](KS_Dumpable* object) { object->~KS_Dumpable(); });
    strings_.truncate(mark.strings, [](KsCItfString* string) { string->~KsCItfString(); });
    objects_.releaseTo(mark.arena);
    // Pooled texts are left out because pooled_ is not rewound, so its bytes stay counted.
    // Example: Nodes counted 4096 at the mark and 10240 now, so 6144 is given back and 4096
    // remains.
    for (auto kind :
         {itf::MemoryKind::Nodes, itf::MemoryKind::Positions, itf::MemoryKind::TokenTexts}) {
        int k = static_cast<int>(kind);
        itf::countRelease(kind, counted_[k] - mark.counted[k]);
        counted_[k] = mark.counted[k];
    }
    objectCount_ = mark.objectCount;
}

const char* KsCItfFactory::intern(std::string_view text) {
    RecentText& recent = recentTexts_[textSlot(text)];
    if (recent.text && recent.size == text.size() &&
        std::memcmp(recent.text, text.data(), text.size()) == 0)
        return recent.text;
    auto found = texts_.find(text);
    if (found != texts_.end()) {
        recent = {found->data(), text.size()};
        return found->data();
    }
    // Rounds the length plus its terminating NUL up to the alignment. With an alignment of 8, a
    // 5-byte text takes 8 bytes and an 8-byte text takes 16.
    std::size_t size = (text.size() + kArenaAlignment) & ~(kArenaAlignment - 1);
    auto* copy = static_cast<char*>(pooled_.allocate(size));
    itf::countAllocation(itf::MemoryKind::PooledTexts, size);
    counted_[static_cast<int>(itf::MemoryKind::PooledTexts)] += size;
    text.copy(copy, text.size());
    copy[text.size()] = '\0';
    texts_.insert(std::string_view(copy, text.size()));
    recent = {copy, text.size()};
    return copy;
}

KsCItfSrcRef* KsCItfFactory::createSrcRef() {
    return make<KsCItfSrcRef>();
}

KsCItfString* KsCItfFactory::createString() {
    return make<KsCItfString>();
}

const KsCItfTokenPlace* KsCItfFactory::lookUpPlace(const char* pooledFileName,
                                                   const char* pooledToken) {
    // A new file empties only the index. Places made for the earlier file stay in pooled_ until
    // exit.
    if (pooledFileName != placesFileName_) {
        std::fill(places_.begin(), places_.end(), PlaceSlot{});
        placesUsed_ = 0;
        placesFileName_ = pooledFileName;
    }
    // The table grows before a slot is taken, so it stays at most half full and probing always
    // meets an empty slot. The first call grows it from 0 to 64 slots. With 64 slots, the 33rd
    // place (2*33 = 66 > 64) doubles it to 128 and reinserts the old entries.
    if (2 * (placesUsed_ + 1) > places_.size()) {
        decltype(places_) old(std::max<std::size_t>(64, 2 * places_.size()));
        old.swap(places_);
        for (const PlaceSlot& slot : old)
            if (slot.token)
                *findPlaceSlot(slot.token) = slot;
    }
    PlaceSlot* slot = findPlaceSlot(pooledToken);
    if (!slot->token) {
        constexpr std::size_t size =
            (sizeof(KsCItfTokenPlace) + kArenaAlignment - 1) & ~(kArenaAlignment - 1);
        *slot = {pooledToken, new (pooled_.allocate(size)) KsCItfTokenPlace{
                                  pooledFileName, pooledToken,
                                  static_cast<std::uint32_t>(std::strlen(pooledFileName)),
                                  static_cast<std::uint32_t>(std::strlen(pooledToken))}};
        ++placesUsed_;
        itf::countAllocation(itf::MemoryKind::PooledTexts, size);
        counted_[static_cast<int>(itf::MemoryKind::PooledTexts)] += size;
    }
    return slot->place;
}

KsCItfFactory::PlaceSlot* KsCItfFactory::findPlaceSlot(const char* pooledToken) {
    // The mask needs a power-of-two size, and starting at 64 and doubling keeps it one. Tokens
    // compare by address, since equal pooled texts share one copy.
    const std::size_t mask = places_.size() - 1;
    std::size_t at = (placeHash(pooledToken) >> 32) & mask;
    while (places_[at].token && places_[at].token != pooledToken)
        at = (at + 1) & mask;
    return &places_[at];
}
