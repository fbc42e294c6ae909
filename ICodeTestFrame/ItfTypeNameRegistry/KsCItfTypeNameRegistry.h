// The names that the scanner reports as TYPE_NAME: the typedefs of the host's data dictionary,
// loaded once per run before any file is parsed.
#pragma once

#include "ItfBase/KsCItfMemory.h"
#include "ItfHostInterface/ZnCXString.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

class KS_DataTypeServer;
class KsCItfMessages;
namespace znddapi {
class ZNCDDObject;
}

class KsCItfTypeNameRegistry : public KsCItfObject {
public:
    virtual ~KsCItfTypeNameRegistry() = default;
    virtual bool init(KS_DataTypeServer* dataTypeServer, KsCItfMessages* messages);
    virtual bool exit();

    // Fills the registry from "/Pool/Typedefs" and adds "UNDEFINED_TYPE"; reports one error
    // and answers false when the dictionary cannot be read.
    bool loadTypedefs();
    void addTypeName(const ZnCXString& name);
    bool isTypeName(const ZnCXString& name) const { return isTypeName(name.view()); }
    // Asked for every identifier the scanner matches: most are no type name, and are told so
    // by their first and last character and length before any hashing.
    bool isTypeName(std::string_view name) const {
        return hasShape(shape(name)) && lookup_.contains(name);
    }
    // Registered names in order of registration; a name registered twice stands twice.
    const std::vector<ZnCXString>& getTypeNames() const { return names_; }
    // Writes the names into "KsCItfTypeNameRegistry.html" through the host's dump library.
    void dump() const;

private:
    // Registers the typedefs among the children of `start`, descending into typedef groups.
    bool loadSubtree(const znddapi::ZNCDDObject& start, int depth);

    // A few bits of a name: its first and last character and its length, in kShapeBits bits.
    static constexpr int kShapeBits = 12;
    static std::size_t shape(std::string_view name) {
        if (name.empty())
            return 0;
        std::size_t bits = static_cast<unsigned char>(name.front()) * 31u +
                           static_cast<unsigned char>(name.back()) * 7u + name.size();
        return bits & ((1u << kShapeBits) - 1);
    }
    bool hasShape(std::size_t bits) const { return (shapes_[bits / 64] >> (bits % 64)) & 1u; }

    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };
    std::vector<ZnCXString> names_;
    std::unordered_set<std::string, Hash, std::equal_to<>> lookup_;
    // The shapes of the registered names, one bit each.
    std::uint64_t shapes_[(1u << kShapeBits) / 64] = {};
    KS_DataTypeServer* dataTypeServer_ = nullptr;
    KsCItfMessages* messages_ = nullptr;
};
