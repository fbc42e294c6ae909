/*
 * Reads a host configuration from JSON text into a KsCHostConfig and checks it. parse refuses
 * blank, malformed, non-object and duplicate-key documents, then walks the data dictionary depth
 * first into the flat ddObjects vector, where index 0 is a root with an empty path. Each object's
 * slash-joined path is written into an arena that the config holds. The other sections follow in a
 * fixed order, and checkReferences comes last because it resolves names across all of them and
 * builds a data type server from the typedefs and variables. Every step returns false after
 * writing a one-line message into the caller's error string, so the first failure ends the read.
 * Paths are found through an open-addressing table of object numbers, sized from the number of
 * objects when it is cleared.
 */
#include "KsCHostConfig.h"

#include "KsCHostDataTypeServer.h"
#include "KsCHostJsonDocument.h"
#include "KsCHostLineText.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace {

using Value = KsCHostJsonDocument::Value;

// Deeper trees are refused rather than walked: the dictionary's paths stay readable.
constexpr int kMaxDepth = 64;
// Stands for the root in messages, since the root object's own path is empty.
constexpr std::string_view kRootPath = "/";

std::string inQuotes(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Names an element of a section in messages: indexed("scalings", 2) gives "scalings[2]".
std::string indexed(const std::string& list, std::size_t index) {
    return list + "[" + std::to_string(index) + "]";
}

// A negative index is no object and counts as not a variable.
bool isVariable(const KsCHostConfig& config, int index) {
    return index >= 0 && config.ddObjects[index].kind == KsCHostDDObject::Kind::Variable;
}

// An object's members in the order of their keys: where a section's members are read one by
// one, the first wrong one in that order is the one reported, and keys of classes keep it.
std::vector<Value> membersByKey(Value object) {
    std::vector<Value> members;
    members.reserve(object.size());
    for (Value member : object)
        members.push_back(member);
    // Keys are distinct here, because parse refuses a document with a duplicate before any section
    // is read, so the order does not depend on the sort's stability.
    std::sort(members.begin(), members.end(),
              [](const Value& a, const Value& b) { return a.key() < b.key(); });
    return members;
}

// The members a data dictionary object may have, whichever its kind.
enum Member : std::size_t {
    Name,
    Kind,
    Children,
    BaseType,
    Type,
    Class,
    Width,
    Rows,
    Columns,
    Scaling,
    // Both the number of members and the slot memberSlot returns for a key that is none of them.
    kMembers
};
// Indexed by Member, so the strings must stay in the enum's order.
constexpr std::string_view kMemberKeys[kMembers] = {
    "name", "kind", "children", "baseType", "type", "class", "width", "rows", "columns", "scaling"};

// The keys each kind of dictionary object knows, as a set of members and as the message
// lists them.
struct KnownMembers {
    // One bit per Member; the ten members fit in 32 bits.
    std::uint32_t members;
    const char* list;
};
// For example, bit(Children) is 1 << 2, that is 4.
constexpr std::uint32_t bit(Member member) {
    return std::uint32_t{1} << member;
}
// Used for every kind other than typedef and variable.
constexpr KnownMembers kGroupMembers = {bit(Name) | bit(Kind) | bit(Children),
                                        "name, kind, children"};
constexpr KnownMembers kTypedefMembers = {bit(Name) | bit(Kind) | bit(BaseType) | bit(Type),
                                          "name, kind, baseType, type"};
constexpr KnownMembers kVariableMembers = {
    bit(Name) | bit(Kind) | bit(Type) | bit(Class) | bit(Width) | bit(Rows) | bit(Columns) |
        bit(Scaling) | bit(Children),
    "name, kind, type, class, width, rows, columns, scaling, children"};

// Holds the config being filled, the caller's error string and the arena for paths. Every read
// method returns false only after fail has set the error, so callers chain them with && and ||.
struct Reader {
    KsCHostConfig& config;
    std::string& error;
    KsCHostArena& paths; // where the dictionary's paths are written

    // Names and keys of the document may hold any character: the message stays one line.
    bool fail(std::string_view where, const std::string& what) {
        // Returns false so that a call site can end with return fail(...).
        error = lineText("host configuration: " + std::string(where) + ": " + what);
        return false;
    }

    // An optional string member, `found` being the member or false; false (with the message)
    // when it is there but no string.
    bool optionalStringValue(Value found, const char* key, std::string_view where,
                             std::string& out) {
        // When the member is absent, out is left as it was, keeping the config's default.
        if (!found)
            return true;
        if (!found.isString())
            return fail(where, inQuotes(key) + " must be a string");
        out = found.text();
        return true;
    }
    bool optionalString(Value node, const char* key, std::string_view where, std::string& out) {
        return optionalStringValue(node.find(key), key, where, out);
    }

    bool requiredStringValue(Value found, const char* key, std::string_view where,
                             std::string& out) {
        // An absent, non-string and empty member all get the same message.
        if (!found || !found.isString() || found.text().empty())
            return fail(where, "needs a non-empty string " + inQuotes(key));
        out = found.text();
        return true;
    }
    bool requiredString(Value node, const char* key, std::string_view where, std::string& out) {
        return requiredStringValue(node.find(key), key, where, out);
    }

    bool optionalBool(Value node, const char* key, std::string_view where, bool& out) {
        Value found = node.find(key);
        if (!found)
            return true;
        if (!found.isBoolean())
            return fail(where, inQuotes(key) + " must be true or false");
        out = found.boolean();
        return true;
    }

    // An integer from `low` to `high`; a number written with a fraction or an exponent is no
    // integer, and what does not fit is refused rather than cut to the target's width.
    bool integer(Value value, const char* key, std::string_view where, long long low,
                 long long high, int& out) {
        // fits stays false for anything that is neither kind of integer, such as a fraction, a
        // string or null, so all of these reach the message below.
        bool fits = false;
        long long number = 0;
        // Unsigned values are compared as unsigned, so a value beyond long long is refused instead
        // of wrapping. When low is 0 or below, every unsigned value already meets it.
        if (value.isUnsigned()) {
            std::uint64_t u = value.unsignedInteger();
            fits = u <= static_cast<unsigned long long>(high) &&
                   (low <= 0 || u >= static_cast<unsigned long long>(low));
            // Only used when fits holds, and then u is at most high, which is a long long.
            number = static_cast<long long>(u);
        } else if (value.isInteger()) {
            number = value.integer();
            fits = number >= low && number <= high;
        }
        if (!fits)
            return fail(where, inQuotes(key) + " must be an integer from " + std::to_string(low) +
                                   " to " + std::to_string(high) + ", not " + value.shown());
        // Callers pass bounds within int range, so a value that fits also fits in int.
        out = static_cast<int>(number);
        return true;
    }

    // An optional positive integer member; 0 when absent.
    bool optionalCount(Value found, const char* key, std::string_view where, int& out) {
        if (!found)
            return true;
        // The bound is 1 << 24, that is 16777216; 0, negative values and 20000000 are refused.
        return integer(found, key, where, 1, 1 << 24, out);
    }

    // Every key of `node` must be one of `known`: a misspelt key would otherwise be passed over
    // and its value silently not apply. Of several, the first in key order is named.
    bool knownKeys(Value node, std::string_view where,
                   std::initializer_list<std::string_view> known) {
        // Tracks the smallest unknown key, so of unknown keys "zeta" and "alpha" the message names
        // "alpha", whatever their order in the document.
        std::string_view unknown;
        bool any = false;
        for (Value member : node) {
            std::string_view key = member.key();
            if (std::find(known.begin(), known.end(), key) != known.end())
                continue;
            if (!any || key < unknown)
                unknown = key;
            any = true;
        }
        if (!any)
            return true;
        std::string list;
        // The known keys are listed in the order the caller gave them.
        for (std::string_view name : known)
            list += (list.empty() ? "" : ", ") + std::string(name);
        return fail(where, "unknown key " + inQuotes(unknown) + " (known: " + list + ")");
    }

    bool module(Value node, const char* key, std::string_view where, std::string& out,
                bool required) {
        // required picks requiredString, which refuses an absent or empty value; an optional
        // module left empty skips the identifier check below.
        if (!(required ? requiredString(node, key, where, out)
                       : optionalString(node, key, where, out)))
            return false;
        if (!out.empty() && !KsCHostConfig::isCIdentifier(out))
            return fail(where, "the module " + inQuotes(out) + " is no C identifier");
        return true;
    }

    // An array member, absent meaning empty; `out` is false when absent.
    bool optionalArray(Value document, const char* key, Value& out) {
        // The section's key itself names the place in the message.
        out = document.find(key);
        if (out && !out.isArray())
            return fail(key, "must be an array");
        return true;
    }

    static std::size_t memberSlot(std::string_view key) {
        // Within a case the length is known, and each comparison one load of the key's bytes.
        const char* k = key.data();
        // For example, "names" has length 5 but is neither "class" nor "width", so it gets
        // kMembers.
        switch (key.size()) {
        case 4:
            return !std::memcmp(k, "name", 4)   ? Name
                   : !std::memcmp(k, "kind", 4) ? Kind
                   : !std::memcmp(k, "type", 4) ? Type
                   : !std::memcmp(k, "rows", 4) ? Rows
                                                : kMembers;
        case 5:
            return !std::memcmp(k, "class", 5)   ? Class
                   : !std::memcmp(k, "width", 5) ? Width
                                                 : kMembers;
        case 7:
            return !std::memcmp(k, "columns", 7)   ? Columns
                   : !std::memcmp(k, "scaling", 7) ? Scaling
                                                   : kMembers;
        case 8:
            return !std::memcmp(k, "children", 8)   ? Children
                   : !std::memcmp(k, "baseType", 8) ? BaseType
                                                    : kMembers;
        }
        return kMembers;
    }

    // The members of a dictionary object by key in one pass; `unknown` is the first other key
    // in key order, and false `hasUnknown` for none.
    static void dictionaryMembers(Value node, Value (&members)[kMembers], std::string_view& unknown,
                                  bool& hasUnknown) {
        // The caller's members start out as default Values, which test false, and hasUnknown must
        // start false; a member absent from the node leaves its slot false.
        for (Value member : node) {
            std::string_view key = member.key();
            std::size_t slot = memberSlot(key);
            if (slot < kMembers) {
                // A key given twice refuses the document before it is read.
                members[slot] = member;
                continue;
            }
            if (!hasUnknown || key < unknown)
                unknown = key;
            hasUnknown = true;
        }
    }

    // Every key of a dictionary object must be one its kind knows.
    bool knownDictionaryKeys(const Value (&members)[kMembers], std::string_view unknown,
                             bool hasUnknown, std::string_view where, const KnownMembers& known) {
        // A known member that this kind does not allow counts as unknown as well. The smallest of
        // both kinds of key is reported: a typedef with "width" and "zzz" names "width".
        for (std::size_t slot = 0; slot < kMembers; ++slot)
            if (members[slot] && !(known.members & bit(static_cast<Member>(slot))) &&
                (!hasUnknown || kMemberKeys[slot] < unknown)) {
                unknown = kMemberKeys[slot];
                hasUnknown = true;
            }
        if (!hasUnknown)
            return true;
        return fail(where, "unknown key " + inQuotes(unknown) + " (known: " + known.list + ")");
    }

    // outermost means the parent is no variable. Such a variable needs a "class", while a
    // component of a variable may leave it out.
    bool readVariable(const Value (&members)[kMembers], KsCHostDDObject& object, bool outermost) {
        std::string_view where = object.path;
        if (!requiredStringValue(members[Type], "type", where, object.type))
            return false;
        if (outermost ? !requiredStringValue(members[Class], "class", where, object.varClass)
                      : !optionalStringValue(members[Class], "class", where, object.varClass))
            return false;
        if (!optionalStringValue(members[Scaling], "scaling", where, object.scaling) ||
            !optionalCount(members[Width], "width", where, object.width) ||
            !optionalCount(members[Rows], "rows", where, object.rows) ||
            !optionalCount(members[Columns], "columns", where, object.columns))
            return false;
        // For example, "rows": 2 without "columns" is refused, and so is "columns" alone.
        if ((object.rows > 0) != (object.columns > 0))
            return fail(where, "a matrix needs both \"rows\" and \"columns\"");
        if (object.width > 0 && object.rows > 0)
            return fail(where, "a variable is a vector (\"width\") or a matrix (\"rows\", "
                               "\"columns\"), not both");
        Value children = members[Children];
        // An empty "children" array does not make a variable structured. A "children" that is no
        // array is refused later in readObject.
        bool structured = children && children.isArray() && !children.empty();
        if (structured && (object.width > 0 || object.rows > 0))
            return fail(where, "a variable with components cannot be a vector or matrix");
        return true;
    }

    bool readObject(Value node, int parent, int depth) {
        std::string_view parentPath = config.ddObjects[parent].path;
        // Until the object is made, messages name the parent's path, and "/" for the root.
        std::string_view where = parentPath.empty() ? kRootPath : parentPath;
        if (depth > kMaxDepth)
            return fail(where, "data dictionary nested deeper than 64 levels");
        if (!node.isObject())
            return fail(where, "a data dictionary object must be a JSON object");
        Value members[kMembers];
        std::string_view unknown;
        bool hasUnknown = false;
        dictionaryMembers(node, members, unknown, hasUnknown);
        Value name = members[Name];
        if (!name || !name.isString() || name.text().empty())
            return fail(where, "every data dictionary object needs a non-empty \"name\"");
        std::string_view text = name.text();
        // "/" separates the segments of a path, so a name holding it would make an ambiguous path.
        if (text.find('/') != std::string::npos)
            return fail(where, "the name " + inQuotes(text) + " contains \"/\"");
        // Made where it stays: the dictionary's room was reserved for every object of the
        // section. A refused document leaves it there half read, as the whole configuration.
        int index = static_cast<int>(config.ddObjects.size());
        KsCHostDDObject& object = config.ddObjects.emplace_back();
        object.name = text;
        object.parent = parent;
        // Under parent "/a", the name "b" gives 2 + 1 + 1 = 4 characters, "/a/b"; under the root,
        // parentPath is empty and "b" gives "/b".
        std::size_t length = parentPath.size() + 1 + text.size();
        // The text is not NUL-terminated; object.path carries its length.
        char* path = static_cast<char*>(paths.allocate(length, 1));
        if (!parentPath.empty()) // the root's has no text at all
            std::memcpy(path, parentPath.data(), parentPath.size());
        path[parentPath.size()] = '/';
        std::memcpy(path + parentPath.size() + 1, text.data(), text.size());
        object.path = std::string_view(path, length);
        if (Value kind = members[Kind]) {
            // A "kind" that is no string becomes "" and is refused as unknown; an absent "kind"
            // keeps the object's default kind.
            std::string_view k = kind.isString() ? kind.text() : "";
            if (k == "object")
                object.kind = KsCHostDDObject::Kind::Object;
            else if (k == "typedefGroup")
                object.kind = KsCHostDDObject::Kind::TypedefGroup;
            else if (k == "typedef")
                object.kind = KsCHostDDObject::Kind::Typedef;
            else if (k == "variable")
                object.kind = KsCHostDDObject::Kind::Variable;
            else
                return fail(object.path,
                            "unknown \"kind\" (object, typedefGroup, typedef, variable)");
        }
        // The parent's kind decides whether this object is a component: a variable's children must
        // be variables.
        bool inVariable = isVariable(config, parent);
        if (inVariable && object.kind != KsCHostDDObject::Kind::Variable)
            return fail(object.path, "the components of a variable must be variables");
        const KnownMembers& knownMembers =
            object.kind == KsCHostDDObject::Kind::Typedef    ? kTypedefMembers
            : object.kind == KsCHostDDObject::Kind::Variable ? kVariableMembers
                                                             : kGroupMembers;
        bool known = knownDictionaryKeys(members, unknown, hasUnknown, object.path, knownMembers);
        if (!known)
            return false;
        if (object.kind == KsCHostDDObject::Kind::Typedef) {
            Value base = members[BaseType];
            if (!base)
                return fail(object.path, "a typedef needs an integer \"baseType\"");
            // Fractions, exponents and values outside int range are refused by integer.
            if (!integer(base, "baseType", object.path, std::numeric_limits<int>::min(),
                         std::numeric_limits<int>::max(), object.baseType))
                return false;
            // An empty "type" is no representation either: taking it for an absent one would
            // leave the typedef unknown to the host without a word.
            if (Value type = members[Type]) {
                if (!type.isString())
                    return fail(object.path, "\"type\" must be a string");
                object.type = type.text();
                // The accepted representations are the ones the data type server knows.
                if (!KsCHostDataTypeServer::isRepresentation(object.type))
                    return fail(object.path, "unknown \"type\" " + inQuotes(object.type) +
                                                 " (int8, uint8, int16, uint16, int32, uint32, "
                                                 "int64, uint64, bool, float32, float64)");
            }
        } else if (object.kind == KsCHostDDObject::Kind::Variable) {
            // A variable whose parent is not a variable is outermost and needs its class.
            if (!readVariable(members, object, !inVariable))
                return false;
        }
        // The object is linked into its parent's children and sibling chain before its own
        // children are read. Indices therefore follow a depth-first preorder, and each object
        // comes after its parent. The previous last sibling's nextSibling now points here.
        std::vector<int>& siblings = config.ddObjects[parent].children;
        if (!siblings.empty())
            config.ddObjects[siblings.back()].nextSibling = index;
        siblings.push_back(index);
        // From here on the object is reached through its index, not through the reference object.
        if (Value children = members[Children]) {
            if (!children.isArray())
                return fail(config.ddObjects[index].path, "\"children\" must be an array");
            config.ddObjects[index].children.reserve(children.size());
            // Depth rises by one per level, so a top-level object read at depth 1 allows 64 levels
            // before the check above refuses.
            for (Value child : children)
                if (!readObject(child, index, depth + 1))
                    return false;
        }
        return true;
    }

    // Numbers, or arrays of as many numbers for a per-element vector scaling.
    bool readScalingValues(Value node, const char* key, std::string_view where,
                           std::vector<double>& out, bool& perElement) {
        // "lsb": 0.5 gives {0.5} and perElement false; "lsb": [1, 2] gives {1, 2} and perElement
        // true.
        Value found = node.find(key);
        if (!found)
            return fail(where, "needs " + inQuotes(key));
        if (found.isNumber()) {
            out = {found.number()};
            perElement = false;
            return true;
        }
        if (!found.isArray() || found.empty())
            return fail(where, inQuotes(key) + " must be a number or a non-empty array of numbers");
        out.reserve(found.size());
        for (Value value : found) {
            if (!value.isNumber())
                return fail(where, inQuotes(key) + " must be a number or a non-empty array of "
                                                   "numbers");
            out.push_back(value.number());
        }
        perElement = true;
        return true;
    }

    bool readScalings(Value document) {
        Value list;
        if (!optionalArray(document, "scalings", list))
            return false;
        if (!list)
            return true;
        std::unordered_set<std::string> keys;
        std::size_t i = 0;
        for (Value node : list) {
            std::string where = indexed("scalings", i++);
            if (!node.isObject())
                return fail(where, "a scaling must be a JSON object");
            if (!knownKeys(node, where, {"key", "lsb", "offset"}))
                return false;
            KsCHostScalingConfig s;
            bool lsbPerElement = false, offsetPerElement = false;
            if (!requiredString(node, "key", where, s.key) ||
                !readScalingValues(node, "lsb", where, s.lsbs, lsbPerElement) ||
                !readScalingValues(node, "offset", where, s.offsets, offsetPerElement))
                return false;
            // lsb [1, 2] with offset 0 is refused, and so is lsb [1, 2] with offset [0, 0, 0].
            if (lsbPerElement != offsetPerElement || s.lsbs.size() != s.offsets.size())
                return fail(where, "\"lsb\" and \"offset\" must both be numbers or both arrays "
                                   "of one length");
            for (double lsb : s.lsbs)
                if (lsb == 0.0)
                    return fail(where, "an LSB of 0 maps every value to the offset");
            s.perElement = lsbPerElement;
            // Scaling keys must be unique, so that a variable's "scaling" names exactly one.
            if (!keys.insert(s.key).second)
                return fail(where, "a second scaling of the key " + inQuotes(s.key));
            config.scalings.push_back(std::move(s));
        }
        return true;
    }

    bool readClasses(Value document, const char* key, std::vector<KsCHostClassConfig>& out) {
        Value list;
        if (!optionalArray(document, key, list))
            return false;
        if (!list)
            return true;
        // Names must be unique within one list; a variable class and a function class may share a
        // name.
        std::unordered_set<std::string> names;
        std::size_t i = 0;
        for (Value node : list) {
            std::string where = indexed(key, i++);
            if (!node.isObject())
                return fail(where, "a class must be a JSON object");
            if (!knownKeys(node, where, {"name", "scope", "static", "macro", "file"}))
                return false;
            KsCHostClassConfig c;
            std::string scope;
            if (!requiredString(node, "name", where, c.name) ||
                !requiredString(node, "scope", where, scope) ||
                !optionalBool(node, "static", where, c.isStatic) ||
                !optionalBool(node, "macro", where, c.isMacro))
                return false;
            if (scope == "global")
                c.scope = KS_SC_SCOPE_GLOBAL;
            else if (scope == "local")
                c.scope = KS_SC_SCOPE_LOCAL;
            else if (scope == "callByValue")
                c.scope = KS_SC_SCOPE_CALL_BY_VAL;
            else if (scope == "callByReference")
                c.scope = KS_SC_SCOPE_CALL_BY_REF;
            else
                return fail(where, "unknown \"scope\" " + inQuotes(scope) +
                                       " (global, local, callByValue, callByReference)");
            // "file" is optional and, when given, must be a C identifier.
            if (!module(node, "file", where, c.module, false))
                return false;
            if (!names.insert(c.name).second)
                return fail(where, "a second class of the name " + inQuotes(c.name));
            out.push_back(std::move(c));
        }
        return true;
    }

    bool readDefaults(Value document) {
        if (Value found = document.find("defaultVariableClasses")) {
            if (!found.isObject())
                return fail("defaultVariableClasses", "must be a JSON object");
            KsCHostDefaultClasses& d = config.defaultVariableClasses;
            const std::pair<const char*, std::string*> slots[] = {
                {"global", &d.global},
                {"globalInit", &d.globalInit},
                {"local", &d.local},
                {"localInit", &d.localInit},
                {"inputParameter", &d.inputParameter},
                {"outputParameter", &d.outputParameter}};
            // Read in key order, so with several wrong keys the first in that order is reported.
            // Defaults that are not given stay empty, as parse reset the config.
            for (Value value : membersByKey(found)) {
                std::string_view key = value.key();
                std::string* slot = nullptr;
                for (const auto& [name, target] : slots)
                    if (key == name)
                        slot = target;
                std::string where = "defaultVariableClasses." + std::string(key);
                if (!slot)
                    return fail(where, "unknown default (global, globalInit, local, localInit, "
                                       "inputParameter, outputParameter)");
                if (!value.isString() || value.text().empty())
                    return fail(where, "must name a variable class");
                *slot = value.text();
            }
        }
        // Any string is taken here; checkReferences checks that it names a function class.
        return optionalString(document, "defaultFunctionClass", "defaultFunctionClass",
                              config.defaultFunctionClass);
    }

    bool readKeys(Value document, const char* key,
                  std::vector<std::pair<std::string, std::string>>& out) {
        Value found = document.find(key);
        if (!found)
            return true;
        if (!found.isObject())
            return fail(key, "must be a JSON object of default-class keys and class names");
        // The keys themselves are not restricted here. The pairs are stored in key order, and
        // parse has already refused any repeated key.
        out.reserve(found.size());
        for (Value value : membersByKey(found)) {
            if (!value.isString() || value.text().empty())
                return fail(std::string(key) + "." + std::string(value.key()), "must name a class");
            out.emplace_back(value.key(), value.text());
        }
        return true;
    }

    // functions selects modelFunctions, the only list whose entries may have "parameters".
    bool readModelSymbols(Value document, const char* key, bool functions,
                          std::vector<KsCHostModelSymbolConfig>& out) {
        Value list;
        if (!optionalArray(document, key, list))
            return false;
        if (!list)
            return true;
        std::unordered_set<std::string> names;
        std::size_t i = 0;
        for (Value node : list) {
            std::string where = indexed(key, i++);
            if (!node.isObject())
                return fail(where, "must be a JSON object");
            // "parameters" of a model symbol is refused below with its own reason.
            if (!knownKeys(node, where, {"name", "type", "module", "class", "parameters"}))
                return false;
            KsCHostModelSymbolConfig s;
            if (!requiredString(node, "name", where, s.name) ||
                !requiredString(node, "type", where, s.type) ||
                !module(node, "module", where, s.module, true) ||
                !optionalString(node, "class", where, s.className))
                return false;
            // The name must be a C identifier; the module was already checked by module().
            if (!KsCHostConfig::isCIdentifier(s.name))
                return fail(where, "the name " + inQuotes(s.name) + " is no C identifier");
            if (!names.insert(s.name).second)
                return fail(where, "a second entry of the name " + inQuotes(s.name));
            // Each parameter needs a non-empty name and type; their types are resolved in
            // checkReferences.
            if (Value parameters = node.find("parameters")) {
                if (!functions)
                    return fail(where, "a model symbol has no \"parameters\"");
                if (!parameters.isArray())
                    return fail(where, "\"parameters\" must be an array");
                std::size_t p = 0;
                for (Value parameter : parameters) {
                    std::string at = indexed(where + ".parameters", p++);
                    if (!parameter.isObject())
                        return fail(at, "a parameter must be a JSON object");
                    if (!knownKeys(parameter, at, {"name", "type"}))
                        return false;
                    KsCHostParameterConfig c;
                    if (!requiredString(parameter, "name", at, c.name) ||
                        !requiredString(parameter, "type", at, c.type))
                        return false;
                    s.parameters.push_back(std::move(c));
                }
            }
            out.push_back(std::move(s));
        }
        return true;
    }

    // A variable's scaling holds one LSB/OFFSET for all its elements or one per element, the
    // counts a symbol annotation may give: any other count leaves elements without a value of
    // their own or gives values that no element has. The shape is the variable's full type, so
    // that a type written "sint16[3]" counts as the vector it is.
    bool scalingFitsShape(const KsCHostScalingConfig& scaling, const KsCHostDataType* type,
                          std::string_view where) {
        // Without a type, the variable counts as a 1 x 1 scalar.
        long long rows = type ? type->rows() : 1, columns = type ? type->columns() : 1;
        long long elements = rows * columns;
        std::size_t given = scaling.lsbs.size();
        // For a 2 x 3 matrix, elements is 6: 1 or 6 values are accepted, and 4 gives "1 or 6
        // values for a 2 x 3 matrix, 4 given".
        if (given == 1 || static_cast<long long>(given) == elements)
            return true;
        std::string shape = "a scalar";
        if (type && type->isVector())
            shape = "a vector of width " + std::to_string(columns);
        else if (type && type->isMatrix())
            shape = "a " + std::to_string(rows) + " x " + std::to_string(columns) + " matrix";
        else if (type && type->isStruct())
            shape = "a structure";
        std::string takes =
            elements == 1 ? "1 value" : "1 or " + std::to_string(elements) + " values";
        return fail(where, "the scaling " + inQuotes(scaling.key) + ": " + takes + " for " + shape +
                               ", " + std::to_string(given) + " given");
    }

    // Every name the document refers to must exist.
    bool checkReferences() {
        // Runs after every section is read. It checks, in order, the default classes and class
        // keys, the variables' classes and scalings, the typedef names, the variable types, the
        // scaling shapes, and finally the model functions and symbols.
        std::unordered_set<std::string> variableClasses, functionClasses;
        // The string_view keys point into config.scalings, which this check does not change.
        std::unordered_map<std::string_view, const KsCHostScalingConfig*> scalingKeys;
        for (const auto& c : config.variableClasses)
            variableClasses.insert(c.name);
        for (const auto& c : config.functionClasses)
            functionClasses.insert(c.name);
        for (const auto& s : config.scalings)
            scalingKeys.emplace(s.key, &s);

        const KsCHostDefaultClasses& d = config.defaultVariableClasses;
        const std::pair<const char*, const std::string*> defaults[] = {
            {"global", &d.global},
            {"globalInit", &d.globalInit},
            {"local", &d.local},
            {"localInit", &d.localInit},
            {"inputParameter", &d.inputParameter},
            {"outputParameter", &d.outputParameter}};
        // An empty default is allowed; only a given name must exist.
        for (const auto& [key, name] : defaults)
            if (!name->empty() && !variableClasses.contains(*name))
                return fail(std::string("defaultVariableClasses.") + key,
                            "no variable class is named " + inQuotes(*name));
        if (!config.defaultFunctionClass.empty() &&
            !functionClasses.contains(config.defaultFunctionClass))
            return fail("defaultFunctionClass",
                        "no function class is named " + inQuotes(config.defaultFunctionClass));
        for (const auto& [key, name] : config.variableClassKeys)
            if (!variableClasses.contains(name))
                return fail("variableClassKeys." + key,
                            "no variable class is named " + inQuotes(name));
        for (const auto& [key, name] : config.functionClassKeys)
            if (!functionClasses.contains(name))
                return fail("functionClassKeys." + key,
                            "no function class is named " + inQuotes(name));

        for (const KsCHostDDObject& object : config.ddObjects) {
            if (object.kind != KsCHostDDObject::Kind::Variable)
                continue;
            if (!object.varClass.empty() && !variableClasses.contains(object.varClass))
                return fail(object.path, "no variable class is named " + inQuotes(object.varClass));
            if (!object.scaling.empty() && !scalingKeys.contains(object.scaling))
                return fail(object.path, "no scaling has the key " + inQuotes(object.scaling));
        }
        // The host's data type server knows a typedef by its name as well as by its path: a name
        // that typedefs of different types share, or one of the host's own types, would find
        // the other type without a word. Typedefs of one name and one type find the same.
        // The server finds by a name the host's own type of it, or else the first typedef of it.
        KsCHostDataTypeServer types;
        // Typedefs are added first, so that find can be asked below which typedef or host type a
        // name reaches.
        types.addTypedefs(config);
        for (const KsCHostDDObject& object : config.ddObjects) {
            if (object.kind != KsCHostDDObject::Kind::Typedef || object.type.empty())
                continue;
            if (!KsCHostConfig::isCIdentifier(object.name))
                return fail(object.path, "the name of a typedef with a type must be a C "
                                         "identifier, as the test files write it");
            const KsCHostDataType* found = types.find(object.name);
            if (!found)
                continue;
            // A negative ddObject() marks one of the host's own types rather than a dictionary
            // typedef.
            if (found->ddObject() < 0)
                return fail(object.path,
                            "the name " + inQuotes(object.name) + " is already a type of the host");
            const KsCHostDDObject& first = config.ddObjects[found->ddObject()];
            if (first.type != object.type)
                return fail(object.path, "a second typedef of the name " + inQuotes(object.name) +
                                             " with another type: " + inQuotes(object.type) +
                                             ", where " + std::string(first.path) + " has " +
                                             inQuotes(first.type));
        }
        std::string where, what;
        // On failure, addVariableTypes fills where and what for the message.
        if (!types.addVariableTypes(config, where, what))
            return fail(where, what);
        for (std::size_t i = 0; i < config.ddObjects.size(); ++i) {
            const KsCHostDDObject& object = config.ddObjects[i];
            // at() finds every key here, because the loop above refused any variable whose scaling
            // key is missing.
            if (object.kind == KsCHostDDObject::Kind::Variable && !object.scaling.empty() &&
                !scalingFitsShape(*scalingKeys.at(object.scaling),
                                  types.dictionaryVariableType(static_cast<int>(i)), object.path))
                return false;
        }

        for (std::size_t i = 0; i < config.modelFunctions.size(); ++i) {
            const KsCHostModelSymbolConfig& f = config.modelFunctions[i];
            std::string at = indexed("modelFunctions", i);
            // A function's return type may be Void, unlike its parameters and the model symbols
            // below.
            if (!types.find(f.type))
                return fail(at, "unknown type " + inQuotes(f.type));
            const std::string& cls =
                f.className.empty() ? config.defaultFunctionClass : f.className;
            if (cls.empty())
                return fail(at, "needs a \"class\": no default function class is configured");
            if (!functionClasses.contains(cls))
                return fail(at, "no function class is named " + inQuotes(cls));
            for (std::size_t p = 0; p < f.parameters.size(); ++p) {
                KsCHostDataType* type = types.find(f.parameters[p].type);
                if (!type || type->kind() == KsCHostDataType::Kind::Void)
                    return fail(indexed(at + ".parameters", p),
                                "unknown type " + inQuotes(f.parameters[p].type));
            }
        }
        for (std::size_t i = 0; i < config.modelSymbols.size(); ++i) {
            const KsCHostModelSymbolConfig& s = config.modelSymbols[i];
            std::string at = indexed("modelSymbols", i);
            KsCHostDataType* type = types.find(s.type);
            if (!type || type->kind() == KsCHostDataType::Kind::Void)
                return fail(at, "unknown type " + inQuotes(s.type));
            // A symbol without a class falls back to the global default variable class.
            const std::string& cls = s.className.empty() ? d.global : s.className;
            if (cls.empty())
                return fail(at, "needs a \"class\": no global default class is configured");
            if (!variableClasses.contains(cls))
                return fail(at, "no variable class is named " + inQuotes(cls));
        }
        return true;
    }
};

} // namespace

// Only ASCII is accepted: "_a1" passes, while "1a", "a-b" and "" are refused.
bool KsCHostConfig::isCIdentifier(std::string_view text) {
    if (text.empty() || (text[0] >= '0' && text[0] <= '9'))
        return false;
    for (char c : text)
        if (!(c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
              (c >= '0' && c <= '9')))
            return false;
    return true;
}

// The index is a table of object numbers, open addressing over the hash of the path, at most
// half full: the paths themselves stay in the objects.
void KsCHostConfig::clearPathIndex() {
    // With 20 objects, slots grows from 16 to 32 to 64, the first power of two at least 40. A
    // power of two lets the mask stand for modulo, and at least half the table stays empty, so
    // every probe ends at a -1.
    std::size_t slots = 16;
    while (slots < 2 * ddObjects.size())
        slots *= 2;
    pathIndex_.assign(slots, -1);
}

// Uses linear probing. It returns the object already holding an equal path, or stores object in
// the first empty slot and returns it.
int KsCHostConfig::indexPath(int object) {
    std::string_view path = ddObjects[object].path;
    std::size_t mask = pathIndex_.size() - 1;
    for (std::size_t slot = std::hash<std::string_view>()(path) & mask;; slot = (slot + 1) & mask) {
        int& entry = pathIndex_[slot];
        if (entry < 0)
            return entry = object;
        if (ddObjects[entry].path == path)
            return entry;
    }
}

// Rebuilds the table from scratch for the current objects, with each path keeping its first
// object.
void KsCHostConfig::indexPaths() {
    clearPathIndex();
    for (std::size_t i = 0; i < ddObjects.size(); ++i)
        indexPath(static_cast<int>(i));
}

int KsCHostConfig::findPath(std::string_view path) const {
    // Normalises the path: a leading "/" is added, runs of "/" are collapsed and a trailing one is
    // dropped, so "a//b/" becomes "/a/b".
    std::string normal = "/";
    for (char c : path)
        if (c != '/' || normal.back() != '/')
            normal += c;
    if (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    // "", "/" and "///" all mean the root, object 0.
    if (normal == "/")
        return ddObjects.empty() ? -1 : 0;
    // A table never built finds nothing.
    if (pathIndex_.empty())
        return -1;
    std::size_t mask = pathIndex_.size() - 1;
    for (std::size_t slot = std::hash<std::string_view>()(normal) & mask;;
         slot = (slot + 1) & mask) {
        int entry = pathIndex_[slot];
        // Returns -1 on a miss, since the half-empty table always has an empty slot to stop at.
        if (entry < 0 || ddObjects[entry].path == normal)
            return entry;
    }
}

// Uses the Fast JSON reader.
bool KsCHostConfig::parse(std::string_view text, KsCHostConfig& config, std::string& error) {
    return parse(text, config, error, KsCHostJsonDocument::Reader::Fast);
}

bool KsCHostConfig::parse(std::string_view text, KsCHostConfig& config, std::string& error,
                          KsCHostJsonDocument::Reader jsonReader) {
    // Blank text gets its own message rather than the JSON reader's.
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos)
        return error = "host configuration: the document is empty: a configuration is a JSON "
                       "object, {} at least",
               false;
    KsCHostJsonDocument document;
    std::string why;
    if (!KsCHostJsonDocument::read(text, document, why, jsonReader))
        return error = lineText("host configuration: " + why), false;
    Value root = document.root();
    if (!root.isObject())
        return error = "host configuration: the document must be a JSON object", false;
    // A non-empty duplicate() text refuses the document before any section is read.
    if (!document.duplicate().empty())
        return error = lineText("host configuration: " + document.duplicate()), false;
    // Resets the config and adds the root as object 0, with an empty path. Copies of the config
    // share the arena through the shared_ptr, and every path's string_view points into it.
    config = KsCHostConfig{};
    config.ddObjects.push_back(KsCHostDDObject{});
    config.pathText_ = std::make_shared<KsCHostArena>();
    Reader reader{config, error, *config.pathText_};
    // Top-level keys are checked first, so a misspelt section is reported before any other section
    // is read.
    if (!reader.knownKeys(root, "the document",
                          {"dataDictionary", "scalings", "variableClasses", "functionClasses",
                           "defaultVariableClasses", "defaultFunctionClass", "variableClassKeys",
                           "functionClassKeys", "modelFunctions", "modelSymbols"}))
        return false;
    if (Value dd = root.find("dataDictionary")) {
        if (!dd.isArray())
            return reader.fail("/", "\"dataDictionary\" must be an array of objects");
        // Each object within the section at most is one of the dictionary's.
        config.ddObjects.reserve(dd.objectsWithin() + 1);
        config.ddObjects[0].children.reserve(dd.size());
        for (Value object : dd)
            if (!reader.readObject(object, 0, 1))
                return false;
    }
    // The first object of a path is the one the dictionary finds; a variable must be the only
    // one of its path, or its descriptor and its symbol would be ambiguous.
    config.clearPathIndex();
    config.indexPath(0);
    for (std::size_t i = 1; i < config.ddObjects.size(); ++i) {
        const KsCHostDDObject& object = config.ddObjects[i];
        int first = config.indexPath(static_cast<int>(i));
        if (first != static_cast<int>(i) &&
            (object.kind == KsCHostDDObject::Kind::Variable ||
             config.ddObjects[first].kind == KsCHostDDObject::Kind::Variable))
            return reader.fail(object.path, "a second data dictionary object of this path");
    }
    // Sections are read in this order, with checkReferences last because it needs all of them.
    return reader.readScalings(root) &&
           reader.readClasses(root, "variableClasses", config.variableClasses) &&
           reader.readClasses(root, "functionClasses", config.functionClasses) &&
           reader.readDefaults(root) &&
           reader.readKeys(root, "variableClassKeys", config.variableClassKeys) &&
           reader.readKeys(root, "functionClassKeys", config.functionClassKeys) &&
           reader.readModelSymbols(root, "modelFunctions", true, config.modelFunctions) &&
           reader.readModelSymbols(root, "modelSymbols", false, config.modelSymbols) &&
           reader.checkReferences();
}

bool KsCHostConfig::load(const std::string& fileName, KsCHostConfig& config, std::string& error) {
    // Read with the C library, whose errno says why a read failed: a folder opens but cannot
    // be read, and a stream would take it for an empty file.
    std::string text;
    int failure = 0;
    // Cleared first, so that an errno left over from earlier is not reported as this read's
    // reason.
    errno = 0;
    if (std::FILE* file = std::fopen(fileName.c_str(), "rb")) {
        char buffer[65536];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            text.append(buffer, n);
        // A read error without errno is reported as EIO.
        if (std::ferror(file))
            failure = errno ? errno : EIO;
        std::fclose(file);
    } else {
        // A failed open without errno is reported as ENOENT.
        failure = errno ? errno : ENOENT;
    }
    if (failure)
        return error = lineText(fileName +
                                ": cannot read the host configuration: " + std::strerror(failure)),
               false;
    if (parse(text, config, error))
        return true;
    // The file name goes in front of the message from parse.
    error = lineText(fileName) + ": " + error;
    return false;
}

// Parses the built-in text; the error text and parse's result are not used.
KsCHostConfig KsCHostConfig::embeddedDefault() {
    KsCHostConfig config;
    std::string error;
    parse(embeddedDefaultText(), config, error);
    return config;
}
