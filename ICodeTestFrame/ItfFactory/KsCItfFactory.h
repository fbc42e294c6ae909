// Creates every object of the syntax tree and owns all of them until exit: nodes, source
// positions and token texts. Objects live in arena blocks taken through the module's
// allocation pair; exit destroys them in creation order and returns the blocks.
#pragma once

#include "ItfBase/KsCItfMemory.h"
#include "ItfBase/KsCItfMemoryStats.h"
#include "ItfBase/KsCItfTextPool.h"
#include "ItfFactory/KsCItfArena.h"
#include "ItfFactory/KsCItfOwnerList.h"
#include "ItfFactory/KsCItfString.h"
#include "ItfHostInterface/KS_Dump.h"
#include "ItfSyntaxTree/KsCItfSyntaxTree.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

class KsCItfSrcRef;

class KsCItfFactory : public KsCItfObject, public KsCItfTextPool {
public:
    KsCItfFactory() = default;
    virtual ~KsCItfFactory();
    KsCItfFactory(const KsCItfFactory&) = delete;
    KsCItfFactory& operator=(const KsCItfFactory&) = delete;

    virtual bool init();
    virtual bool exit();

    KsCItfSrcRef* createSrcRef();
    KsCItfString* createString();

    // The pooled copy of a text, NUL-terminated, alive until exit: equal texts share one copy,
    // so positions and token texts hold a pointer instead of a string of their own.
    const char* intern(std::string_view text) override;
    // Consecutive nodes mostly share their token: the last place is answered without a lookup.
    const KsCItfTokenPlace* internPlace(const char* pooledFileName,
                                        const char* pooledToken) override {
        // A token's place is mostly asked for again soon: recent places are kept by token.
        const KsCItfTokenPlace*& recent = recentPlaces_[placeSlot(pooledToken)];
        if (recent && recent->fileName == pooledFileName && recent->token == pooledToken)
            return recent;
        return recent = lookUpPlace(pooledFileName, pooledToken);
    }

    // Objects made since the last exit.
    std::size_t objectCount() const { return objectCount_; }

    // A point in the factory's life: releaseTo() destroys and returns every node, position and
    // token text made since, in creation order. Pooled texts stay until exit.
    struct Mark {
        KsCItfArena::Mark arena;
        KsCItfOwnerList<KS_Dumpable>::Mark dumpables;
        KsCItfOwnerList<KsCItfString>::Mark strings;
        std::size_t counted[static_cast<int>(itf::MemoryKind::Count)];
        std::size_t objectCount;
    };
    Mark mark() const;
    void releaseTo(const Mark& mark);
    // Like releaseTo(), and the memory goes back to the host instead of waiting for the next
    // trees.
    void releaseAndReturnTo(const Mark& mark) {
        releaseTo(mark);
        objects_.releaseSpares();
    }
    // Bytes of the nodes, positions and token texts held now.
    std::size_t treeBytes() const {
        return counted_[static_cast<int>(itf::MemoryKind::Nodes)] +
               counted_[static_cast<int>(itf::MemoryKind::Positions)] +
               counted_[static_cast<int>(itf::MemoryKind::TokenTexts)];
    }
    // Objects that hold storage of their own (lists, texts) are recorded, so that exit can
    // destroy them; the others lie in the arena and go with its blocks. For inspection, every
    // node and position can be recorded from now on.
    void setRecordEveryObject(bool on) { recordEveryObject_ = on; }
    // Whether the nodes the parser places at one token may share one position object; a dumped
    // tree shows every node's own.
    bool positionsShared() const { return positionsShared_; }
    void setPositionsShared(bool on) { positionsShared_ = on; }
    // The recorded nodes and source positions in creation order: with every object recorded,
    // all of them.
    const KsCItfOwnerList<KS_Dumpable>& dumpables() const { return dumpables_; }

    // One creator per concrete node class: createApplication, createAdditiveExpression_AddOp...
    // clang-format off
#define ITF_CREATE_PRODUCTION(NT, Production, Children)                                        \
    KsCItf##NT##_##Production* create##NT##_##Production() {                                   \
        return make<KsCItf##NT##_##Production>();                                              \
    }
#define ITF_CREATE_SINGLE(Name, Downcast, Children)                                            \
    KsCItf##Name* create##Name() { return make<KsCItf##Name>(); }
#define ITF_CREATE_ABSTRACT(Name, Downcast, Children) ITF_PRODUCTIONS_##Name(ITF_CREATE_PRODUCTION)
    ITF_NONTERMINALS(ITF_CREATE_SINGLE, ITF_CREATE_ABSTRACT)
#undef ITF_CREATE_PRODUCTION
#undef ITF_CREATE_SINGLE
#undef ITF_CREATE_ABSTRACT
    // clang-format on

protected:
    template <class T, class... Args> T* make(Args&&... args) {
        static_assert(alignof(T) <= kArenaAlignment);
        // The slot is taken first, so that an object never exists without its owner entry.
        const bool recorded = mustDestroy<T>() || recordEveryObject_;
        auto& owners = ownersOf<T>();
        if (recorded)
            owners.reserveSlot();
        constexpr std::size_t size = (sizeof(T) + kArenaAlignment - 1) & ~(kArenaAlignment - 1);
        void* place = allocateInArena(size);
        itf::countAllocation(kindOf<T>(), size);
        counted_[static_cast<int>(kindOf<T>())] += size;
        T* object = new (place) T(std::forward<Args>(args)...);
        if (recorded)
            owners.setLast(object);
        ++objectCount_;
        return object;
    }

private:
    template <class T> static constexpr itf::MemoryKind kindOf() {
        if constexpr (std::is_same_v<T, KsCItfSrcRef>)
            return itf::MemoryKind::Positions;
        else if constexpr (std::is_same_v<T, KsCItfString>)
            return itf::MemoryKind::TokenTexts;
        else
            return itf::MemoryKind::Nodes;
    }
    template <class T> static constexpr bool mustDestroy() {
        if constexpr (std::is_same_v<T, KsCItfSrcRef>)
            return false;
        else if constexpr (std::is_same_v<T, KsCItfString>)
            return true;
        else
            return kItfNodeHoldsStorage<T>;
    }
    template <class T> auto& ownersOf() {
        if constexpr (std::is_base_of_v<KS_Dumpable, T>)
            return dumpables_;
        else
            return strings_;
    }
    static constexpr std::size_t kArenaAlignment = KsCItfArena::kAlignment;
    void* allocateInArena(std::size_t size) {
        return objects_.allocate(size);
    }
    const KsCItfTokenPlace* lookUpPlace(const char* pooledFileName, const char* pooledToken);

    // Nodes, positions and token texts; the pooled texts and places apart, since they outlive
    // a release to a mark.
    KsCItfArena objects_;
    KsCItfArena pooled_;
    // Bytes this factory counted per kind, given back to the statistics at exit.
    std::size_t counted_[static_cast<int>(itf::MemoryKind::Count)] = {};
    std::size_t objectCount_ = 0;
    bool recordEveryObject_ = false;
    bool positionsShared_ = true;
    KsCItfOwnerList<KS_Dumpable> dumpables_;
    KsCItfOwnerList<KsCItfString> strings_;
    std::unordered_set<std::string_view, std::hash<std::string_view>, std::equal_to<>,
                       KsCItfAllocator<std::string_view>>
        texts_;
    // The places of one file by their pooled token, open addressing, at most half full. A file's
    // positions are made while it is parsed, so the index holds one file's places and starts
    // again with the next file; a place asked for under an earlier file is made anew.
    struct PlaceSlot {
        const char* token = nullptr;
        const KsCItfTokenPlace* place = nullptr;
    };
    PlaceSlot* findPlaceSlot(const char* pooledToken);
    std::vector<PlaceSlot, KsCItfAllocator<PlaceSlot>> places_;
    std::size_t placesUsed_ = 0;
    const char* placesFileName_ = nullptr;
    // The latest pooled texts by their first and last byte and length, and the latest places by
    // their token: most tokens repeat a text and a place seen a moment ago, and these answer
    // them without hashing the text or the pair.
    static constexpr std::size_t kRecent = 256;
    struct RecentText {
        const char* text = nullptr;
        std::size_t size = 0;
    };
    static std::size_t textSlot(std::string_view text) {
        if (text.empty())
            return 0;
        return (static_cast<unsigned char>(text.front()) * 31u +
                static_cast<unsigned char>(text.back()) * 7u + text.size()) %
               kRecent;
    }
    // A pooled text's address, mixed: its top byte picks a recent place, more bits a slot of
    // the file's places.
    static std::uint64_t placeHash(const char* pooled) {
        return reinterpret_cast<std::uintptr_t>(pooled) * 0x9E3779B97F4A7C15u;
    }
    static std::size_t placeSlot(const char* pooled) {
        return placeHash(pooled) >> 56;
    }
    RecentText recentTexts_[kRecent] = {};
    const KsCItfTokenPlace* recentPlaces_[kRecent] = {};
};
