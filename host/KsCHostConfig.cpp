#include "KsCHostConfig.h"

#include "KsCHostArena.h"
#include "KsCHostDataTypeServer.h"
#include "KsCHostLineText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace {

// The parsed document lives only while a configuration is read, and a large one holds hundreds
// of thousands of small blocks: they come from an arena that goes with the document, instead of
// a heap block each, taken and given back one by one.
class DocumentArena {
public:
    DocumentArena() : outer_(current) { current = this; }
    ~DocumentArena() { current = outer_; }
    DocumentArena(const DocumentArena&) = delete;
    DocumentArena& operator=(const DocumentArena&) = delete;

    void* allocate(std::size_t size) { return blocks_.allocate(size, alignof(std::max_align_t)); }

    // The arena of the document being read on this thread, if any.
    static thread_local DocumentArena* current;

private:
    DocumentArena* outer_;
    KsCHostArena blocks_;
};

thread_local DocumentArena* DocumentArena::current = nullptr;

// Every document value is made and destroyed while its arena stands (parse() below), so what
// it gives back needs no freeing; outside an arena the heap serves, as for std::allocator.
template <class T> struct DocumentAllocator {
    using value_type = T;
    DocumentAllocator() = default;
    template <class U> DocumentAllocator(const DocumentAllocator<U>&) {}
    T* allocate(std::size_t n) {
        if (DocumentArena* arena = DocumentArena::current)
            return static_cast<T*>(arena->allocate(n * sizeof(T)));
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* block, std::size_t) {
        if (!DocumentArena::current)
            ::operator delete(block);
    }
    template <class U> bool operator==(const DocumentAllocator<U>&) const { return true; }
};

using json = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t,
                                  std::uint64_t, double, DocumentAllocator>;

// A string of the document, read where it stands.
std::string_view textOf(const json& value) {
    return value.get_ref<const std::string&>();
}

// Deeper trees are refused rather than walked: the dictionary's paths stay readable.
constexpr int kMaxDepth = 64;
const std::string kRootPath = "/";

std::string inQuotes(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// A refused value as a message names it: a number as written, anything else by its kind, so that
// a large array or object does not end up in the message.
std::string shown(const json& value) {
    if (value.is_number())
        return value.dump();
    if (value.is_null())
        return "null";
    if (value.is_array() || value.is_object())
        return std::string("an ") + value.type_name();
    return std::string("a ") + value.type_name();
}

std::string indexed(const std::string& list, std::size_t index) {
    return list + "[" + std::to_string(index) + "]";
}

bool isVariable(const KsCHostConfig& config, int index) {
    return index >= 0 && config.ddObjects[index].kind == KsCHostDDObject::Kind::Variable;
}

// Builds the document from the parser's events and notes the first key that an object holds
// twice, with the keys that lead to the object; the parsed document keeps only one of them and
// could not say so any more. The library's callback parser could note it too, but it searches
// the enclosing array after every object it closes, which is quadratic in long arrays.
class DocumentBuilder : public nlohmann::json_sax<json> {
public:
    explicit DocumentBuilder(json& document) : document_(document) {}

    bool null() override { return add(nullptr); }
    bool boolean(bool value) override { return add(value); }
    bool number_integer(number_integer_t value) override { return add(value); }
    bool number_unsigned(number_unsigned_t value) override { return add(value); }
    bool number_float(number_float_t value, const string_t&) override { return add(value); }
    bool string(string_t& value) override { return add(value); }
    bool binary(binary_t& value) override { return add(value); }
    bool start_object(std::size_t) override { return open(json::object()); }
    bool key(string_t& key) override {
        Level& level = levels_.back();
        auto [member, added] = level.node->get_ref<json::object_t&>().try_emplace(key);
        if (!added && duplicate_.empty())
            duplicate_ = where() + "the key " + inQuotes(key) + " appears twice";
        level.key = &member->first;
        level.value = &member->second;
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(json::array()); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& error) override {
        errorPosition_ = position;
        errorText_ = error.what();
        return false;
    }

    const std::string& duplicate() const { return duplicate_; }
    // Where the text stopped being JSON ("line 2, column 7") and why, without the library's
    // prefixes; the library's own text carries no line for every error (a number overflow).
    // The position counts the characters read, the end of the text as one: the last of them is
    // the one that did not fit, and its line and column are shown.
    std::string syntaxError(std::string_view text) const {
        std::size_t last = std::min(errorPosition_, text.size() + 1);
        last = last > 0 ? last - 1 : 0;
        std::size_t line = 1, lineStart = 0;
        for (std::size_t i = 0; i < last; ++i)
            if (text[i] == '\n') {
                ++line;
                lineStart = i + 1;
            }
        std::string why = errorText_;
        if (std::size_t tag = why.find("] "); tag != std::string::npos)
            why.erase(0, tag + 2);
        if (why.rfind("parse error", 0) == 0)
            if (std::size_t colon = why.find(": "); colon != std::string::npos)
                why.erase(0, colon + 2);
        return "line " + std::to_string(line) + ", column " + std::to_string(last - lineStart + 1) +
               ": not a valid JSON document: " + why;
    }

private:
    // An open object or array; for an object its latest key and that key's member, whose value
    // comes next.
    struct Level {
        json* node;
        const std::string* key = nullptr;
        json* value = nullptr;
    };

    // The value's place: the document, the end of the open array or the open object's member.
    json* place(json value) {
        if (levels_.empty()) {
            document_ = std::move(value);
            return &document_;
        }
        Level& level = levels_.back();
        if (level.node->is_array()) {
            level.node->push_back(std::move(value));
            return &level.node->back();
        }
        *level.value = std::move(value);
        return level.value;
    }
    template <typename Value> bool add(Value&& value) {
        place(json(std::forward<Value>(value)));
        return true;
    }
    bool open(json container) {
        levels_.push_back({place(std::move(container))});
        return true;
    }
    bool close() {
        levels_.pop_back();
        return true;
    }
    // The keys of the enclosing objects, outermost first, up to the object being read.
    std::string where() const {
        std::string path;
        for (std::size_t i = 0; i + 1 < levels_.size(); ++i)
            if (levels_[i].key)
                path += (path.empty() ? "" : ".") + *levels_[i].key;
        return path.empty() ? "" : path + ": ";
    }

    json& document_;
    std::vector<Level> levels_;
    std::string duplicate_;
    std::size_t errorPosition_ = 0;
    std::string errorText_;
};

struct Reader {
    KsCHostConfig& config;
    std::string& error;

    // Names and keys of the document may hold any character: the message stays one line.
    bool fail(const std::string& where, const std::string& what) {
        error = lineText("host configuration: " + where + ": " + what);
        return false;
    }

    // An optional string member; false (with the message) when it is there but no string.
    bool optionalString(const json& node, const char* key, const std::string& where,
                        std::string& out) {
        auto found = node.find(key);
        if (found == node.end())
            return true;
        if (!found->is_string())
            return fail(where, inQuotes(key) + " must be a string");
        out = textOf(*found);
        return true;
    }

    bool requiredString(const json& node, const char* key, const std::string& where,
                        std::string& out) {
        auto found = node.find(key);
        if (found == node.end() || !found->is_string() || textOf(*found).empty())
            return fail(where, "needs a non-empty string " + inQuotes(key));
        out = textOf(*found);
        return true;
    }

    bool optionalBool(const json& node, const char* key, const std::string& where, bool& out) {
        auto found = node.find(key);
        if (found == node.end())
            return true;
        if (!found->is_boolean())
            return fail(where, inQuotes(key) + " must be true or false");
        out = found->get<bool>();
        return true;
    }

    // An integer from `low` to `high`; a number written with a fraction or an exponent is no
    // integer, and what does not fit is refused rather than cut to the target's width.
    bool integer(const json& value, const char* key, const std::string& where, long long low,
                 long long high, int& out) {
        bool fits = false;
        if (value.is_number_unsigned())
            fits = value.get<unsigned long long>() <= static_cast<unsigned long long>(high) &&
                   (low <= 0 ||
                    value.get<unsigned long long>() >= static_cast<unsigned long long>(low));
        else if (value.is_number_integer())
            fits = value.get<long long>() >= low && value.get<long long>() <= high;
        if (!fits)
            return fail(where, inQuotes(key) + " must be an integer from " + std::to_string(low) +
                                   " to " + std::to_string(high) + ", not " + shown(value));
        out = static_cast<int>(value.get<long long>());
        return true;
    }

    // An optional positive integer member; 0 when absent.
    bool optionalCount(const json& node, const char* key, const std::string& where, int& out) {
        auto found = node.find(key);
        if (found == node.end())
            return true;
        return integer(*found, key, where, 1, 1 << 24, out);
    }

    // Every key of `node` must be one of `known`: a misspelt key would otherwise be passed over
    // and its value silently not apply.
    bool knownKeys(const json& node, const std::string& where,
                   std::initializer_list<std::string_view> known) {
        // The object's members as they stand: items() makes a text per member for arrays' sake.
        for (const auto& [key, value] : node.get_ref<const json::object_t&>()) {
            bool found = false;
            for (std::string_view name : known)
                found = found || key == name;
            if (found)
                continue;
            std::string list;
            for (std::string_view name : known)
                list += (list.empty() ? "" : ", ") + std::string(name);
            return fail(where, "unknown key " + inQuotes(key) + " (known: " + list + ")");
        }
        return true;
    }

    bool module(const json& node, const char* key, const std::string& where, std::string& out,
                bool required) {
        if (!(required ? requiredString(node, key, where, out)
                       : optionalString(node, key, where, out)))
            return false;
        if (!out.empty() && !KsCHostConfig::isCIdentifier(out))
            return fail(where, "the module " + inQuotes(out) + " is no C identifier");
        return true;
    }

    // An array member, absent meaning empty; `out` is null when absent.
    bool optionalArray(const json& document, const char* key, const json*& out) {
        out = nullptr;
        auto found = document.find(key);
        if (found == document.end())
            return true;
        if (!found->is_array())
            return fail(key, "must be an array");
        out = &*found;
        return true;
    }

    bool readVariable(const json& node, KsCHostDDObject& object, bool outermost) {
        const std::string& where = object.path;
        if (!requiredString(node, "type", where, object.type))
            return false;
        if (outermost ? !requiredString(node, "class", where, object.varClass)
                      : !optionalString(node, "class", where, object.varClass))
            return false;
        if (!optionalString(node, "scaling", where, object.scaling) ||
            !optionalCount(node, "width", where, object.width) ||
            !optionalCount(node, "rows", where, object.rows) ||
            !optionalCount(node, "columns", where, object.columns))
            return false;
        if ((object.rows > 0) != (object.columns > 0))
            return fail(where, "a matrix needs both \"rows\" and \"columns\"");
        if (object.width > 0 && object.rows > 0)
            return fail(where, "a variable is a vector (\"width\") or a matrix (\"rows\", "
                               "\"columns\"), not both");
        auto children = node.find("children");
        bool structured = children != node.end() && children->is_array() && !children->empty();
        if (structured && (object.width > 0 || object.rows > 0))
            return fail(where, "a variable with components cannot be a vector or matrix");
        return true;
    }

    bool readObject(const json& node, int parent, int depth) {
        const std::string& parentPath = config.ddObjects[parent].path;
        const std::string& where = parentPath.empty() ? kRootPath : parentPath;
        if (depth > kMaxDepth)
            return fail(where, "data dictionary nested deeper than 64 levels");
        if (!node.is_object())
            return fail(where, "a data dictionary object must be a JSON object");
        auto name = node.find("name");
        if (name == node.end() || !name->is_string() || textOf(*name).empty())
            return fail(where, "every data dictionary object needs a non-empty \"name\"");
        std::string_view text = textOf(*name);
        if (text.find('/') != std::string::npos)
            return fail(where, "the name " + inQuotes(text) + " contains \"/\"");
        KsCHostDDObject object;
        object.name = text;
        object.parent = parent;
        object.path = parentPath + "/";
        object.path += text;
        if (auto kind = node.find("kind"); kind != node.end()) {
            std::string_view k = kind->is_string() ? textOf(*kind) : "";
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
        bool inVariable = isVariable(config, parent);
        if (inVariable && object.kind != KsCHostDDObject::Kind::Variable)
            return fail(object.path, "the components of a variable must be variables");
        bool known = false;
        switch (object.kind) {
        case KsCHostDDObject::Kind::Object:
        case KsCHostDDObject::Kind::TypedefGroup:
            known = knownKeys(node, object.path, {"name", "kind", "children"});
            break;
        case KsCHostDDObject::Kind::Typedef:
            known = knownKeys(node, object.path, {"name", "kind", "baseType", "type"});
            break;
        case KsCHostDDObject::Kind::Variable:
            known = knownKeys(node, object.path,
                              {"name", "kind", "type", "class", "width", "rows", "columns",
                               "scaling", "children"});
            break;
        }
        if (!known)
            return false;
        if (object.kind == KsCHostDDObject::Kind::Typedef) {
            auto base = node.find("baseType");
            if (base == node.end())
                return fail(object.path, "a typedef needs an integer \"baseType\"");
            if (!integer(*base, "baseType", object.path, std::numeric_limits<int>::min(),
                         std::numeric_limits<int>::max(), object.baseType))
                return false;
            // An empty "type" is no representation either: taking it for an absent one would
            // leave the typedef unknown to the host without a word.
            if (auto type = node.find("type"); type != node.end()) {
                if (!type->is_string())
                    return fail(object.path, "\"type\" must be a string");
                object.type = textOf(*type);
                if (!KsCHostDataTypeServer::isRepresentation(object.type))
                    return fail(object.path, "unknown \"type\" " + inQuotes(object.type) +
                                                 " (int8, uint8, int16, uint16, int32, uint32, "
                                                 "int64, uint64, bool, float32, float64)");
            }
        } else if (object.kind == KsCHostDDObject::Kind::Variable) {
            if (!readVariable(node, object, !inVariable))
                return false;
        }
        int index = static_cast<int>(config.ddObjects.size());
        config.ddObjects.push_back(std::move(object));
        std::vector<int>& siblings = config.ddObjects[parent].children;
        if (!siblings.empty())
            config.ddObjects[siblings.back()].nextSibling = index;
        siblings.push_back(index);
        if (auto children = node.find("children"); children != node.end()) {
            if (!children->is_array())
                return fail(config.ddObjects[index].path, "\"children\" must be an array");
            for (const json& child : *children)
                if (!readObject(child, index, depth + 1))
                    return false;
        }
        return true;
    }

    // Numbers, or arrays of as many numbers for a per-element vector scaling.
    bool readScalingValues(const json& node, const char* key, const std::string& where,
                           std::vector<double>& out, bool& perElement) {
        auto found = node.find(key);
        if (found == node.end())
            return fail(where, "needs " + inQuotes(key));
        if (found->is_number()) {
            out = {found->get<double>()};
            perElement = false;
            return true;
        }
        if (!found->is_array() || found->empty())
            return fail(where, inQuotes(key) + " must be a number or a non-empty array of numbers");
        for (const json& value : *found) {
            if (!value.is_number())
                return fail(where, inQuotes(key) + " must be a number or a non-empty array of "
                                                   "numbers");
            out.push_back(value.get<double>());
        }
        perElement = true;
        return true;
    }

    bool readScalings(const json& document) {
        const json* list;
        if (!optionalArray(document, "scalings", list))
            return false;
        std::unordered_set<std::string> keys;
        for (std::size_t i = 0; list && i < list->size(); ++i) {
            const json& node = (*list)[i];
            std::string where = indexed("scalings", i);
            if (!node.is_object())
                return fail(where, "a scaling must be a JSON object");
            if (!knownKeys(node, where, {"key", "lsb", "offset"}))
                return false;
            KsCHostScalingConfig s;
            bool lsbPerElement = false, offsetPerElement = false;
            if (!requiredString(node, "key", where, s.key) ||
                !readScalingValues(node, "lsb", where, s.lsbs, lsbPerElement) ||
                !readScalingValues(node, "offset", where, s.offsets, offsetPerElement))
                return false;
            if (lsbPerElement != offsetPerElement || s.lsbs.size() != s.offsets.size())
                return fail(where, "\"lsb\" and \"offset\" must both be numbers or both arrays "
                                   "of one length");
            for (double lsb : s.lsbs)
                if (lsb == 0.0)
                    return fail(where, "an LSB of 0 maps every value to the offset");
            s.perElement = lsbPerElement;
            if (!keys.insert(s.key).second)
                return fail(where, "a second scaling of the key " + inQuotes(s.key));
            config.scalings.push_back(std::move(s));
        }
        return true;
    }

    bool readClasses(const json& document, const char* key, std::vector<KsCHostClassConfig>& out) {
        const json* list;
        if (!optionalArray(document, key, list))
            return false;
        std::unordered_set<std::string> names;
        for (std::size_t i = 0; list && i < list->size(); ++i) {
            const json& node = (*list)[i];
            std::string where = indexed(key, i);
            if (!node.is_object())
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
            if (!module(node, "file", where, c.module, false))
                return false;
            if (!names.insert(c.name).second)
                return fail(where, "a second class of the name " + inQuotes(c.name));
            out.push_back(std::move(c));
        }
        return true;
    }

    bool readDefaults(const json& document) {
        auto found = document.find("defaultVariableClasses");
        if (found != document.end()) {
            if (!found->is_object())
                return fail("defaultVariableClasses", "must be a JSON object");
            KsCHostDefaultClasses& d = config.defaultVariableClasses;
            const std::pair<const char*, std::string*> slots[] = {
                {"global", &d.global},
                {"globalInit", &d.globalInit},
                {"local", &d.local},
                {"localInit", &d.localInit},
                {"inputParameter", &d.inputParameter},
                {"outputParameter", &d.outputParameter}};
            for (const auto& [key, value] : found->items()) {
                std::string* slot = nullptr;
                for (const auto& [name, target] : slots)
                    if (key == name)
                        slot = target;
                std::string where = "defaultVariableClasses." + key;
                if (!slot)
                    return fail(where, "unknown default (global, globalInit, local, localInit, "
                                       "inputParameter, outputParameter)");
                if (!value.is_string() || textOf(value).empty())
                    return fail(where, "must name a variable class");
                *slot = textOf(value);
            }
        }
        return optionalString(document, "defaultFunctionClass", "defaultFunctionClass",
                              config.defaultFunctionClass);
    }

    bool readKeys(const json& document, const char* key,
                  std::vector<std::pair<std::string, std::string>>& out) {
        auto found = document.find(key);
        if (found == document.end())
            return true;
        if (!found->is_object())
            return fail(key, "must be a JSON object of default-class keys and class names");
        for (const auto& [name, value] : found->items()) {
            if (!value.is_string() || textOf(value).empty())
                return fail(std::string(key) + "." + name, "must name a class");
            out.emplace_back(name, textOf(value));
        }
        return true;
    }

    bool readModelSymbols(const json& document, const char* key, bool functions,
                          std::vector<KsCHostModelSymbolConfig>& out) {
        const json* list;
        if (!optionalArray(document, key, list))
            return false;
        std::unordered_set<std::string> names;
        for (std::size_t i = 0; list && i < list->size(); ++i) {
            const json& node = (*list)[i];
            std::string where = indexed(key, i);
            if (!node.is_object())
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
            if (!KsCHostConfig::isCIdentifier(s.name))
                return fail(where, "the name " + inQuotes(s.name) + " is no C identifier");
            if (!names.insert(s.name).second)
                return fail(where, "a second entry of the name " + inQuotes(s.name));
            auto parameters = node.find("parameters");
            if (parameters != node.end()) {
                if (!functions)
                    return fail(where, "a model symbol has no \"parameters\"");
                if (!parameters->is_array())
                    return fail(where, "\"parameters\" must be an array");
                for (std::size_t p = 0; p < parameters->size(); ++p) {
                    const json& parameter = (*parameters)[p];
                    std::string at = indexed(where + ".parameters", p);
                    if (!parameter.is_object())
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
                          const std::string& where) {
        long long rows = type ? type->rows() : 1, columns = type ? type->columns() : 1;
        long long elements = rows * columns;
        std::size_t given = scaling.lsbs.size();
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
        std::unordered_set<std::string> variableClasses, functionClasses;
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
        KsCHostDataTypeServer types;
        std::unordered_map<std::string_view, const KsCHostDDObject*> typedefNames;
        for (const KsCHostDDObject& object : config.ddObjects) {
            if (object.kind != KsCHostDDObject::Kind::Typedef || object.type.empty())
                continue;
            if (!KsCHostConfig::isCIdentifier(object.name))
                return fail(object.path, "the name of a typedef with a type must be a C "
                                         "identifier, as the test files write it");
            if (types.find(object.name))
                return fail(object.path,
                            "the name " + inQuotes(object.name) + " is already a type of the host");
            auto [first, added] = typedefNames.emplace(object.name, &object);
            if (!added && first->second->type != object.type)
                return fail(object.path, "a second typedef of the name " + inQuotes(object.name) +
                                             " with another type: " + inQuotes(object.type) +
                                             ", where " + first->second->path + " has " +
                                             inQuotes(first->second->type));
        }
        std::string where, what;
        if (!types.addConfiguredTypes(config, where, what))
            return fail(where, what);
        for (std::size_t i = 0; i < config.ddObjects.size(); ++i) {
            const KsCHostDDObject& object = config.ddObjects[i];
            if (object.kind == KsCHostDDObject::Kind::Variable && !object.scaling.empty() &&
                !scalingFitsShape(*scalingKeys.at(object.scaling),
                                  types.dictionaryVariableType(static_cast<int>(i)), object.path))
                return false;
        }

        for (std::size_t i = 0; i < config.modelFunctions.size(); ++i) {
            const KsCHostModelSymbolConfig& f = config.modelFunctions[i];
            std::string at = indexed("modelFunctions", i);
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

bool KsCHostConfig::isCIdentifier(std::string_view text) {
    if (text.empty() || (text[0] >= '0' && text[0] <= '9'))
        return false;
    for (char c : text)
        if (!(c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
              (c >= '0' && c <= '9')))
            return false;
    return true;
}

void KsCHostConfig::indexPaths() {
    pathIndex_.clear();
    pathIndex_.reserve(ddObjects.size());
    for (std::size_t i = 0; i < ddObjects.size(); ++i)
        pathIndex_.emplace(ddObjects[i].path, static_cast<int>(i));
}

int KsCHostConfig::findPath(std::string_view path) const {
    std::string normal = "/";
    for (char c : path)
        if (c != '/' || normal.back() != '/')
            normal += c;
    if (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    if (normal == "/")
        return ddObjects.empty() ? -1 : 0;
    auto found = pathIndex_.find(normal);
    return found == pathIndex_.end() ? -1 : found->second;
}

bool KsCHostConfig::parse(std::string_view text, KsCHostConfig& config, std::string& error) {
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos)
        return error = "host configuration: the document is empty: a configuration is a JSON "
                       "object, {} at least",
               false;
    DocumentArena arena; // before the document, which goes first
    json document;
    DocumentBuilder builder(document);
    if (!json::sax_parse(text, &builder))
        return error = lineText("host configuration: " + builder.syntaxError(text)), false;
    if (!document.is_object())
        return error = "host configuration: the document must be a JSON object", false;
    if (!builder.duplicate().empty())
        return error = lineText("host configuration: " + builder.duplicate()), false;
    config = KsCHostConfig{};
    config.ddObjects.push_back(KsCHostDDObject{});
    Reader reader{config, error};
    if (!reader.knownKeys(document, "the document",
                          {"dataDictionary", "scalings", "variableClasses", "functionClasses",
                           "defaultVariableClasses", "defaultFunctionClass", "variableClassKeys",
                           "functionClassKeys", "modelFunctions", "modelSymbols"}))
        return false;
    if (auto dd = document.find("dataDictionary"); dd != document.end()) {
        if (!dd->is_array())
            return reader.fail("/", "\"dataDictionary\" must be an array of objects");
        for (const json& object : *dd)
            if (!reader.readObject(object, 0, 1))
                return false;
    }
    // The first object of a path is the one the dictionary finds; a variable must be the only
    // one of its path, or its descriptor and its symbol would be ambiguous.
    config.indexPaths();
    for (std::size_t i = 1; i < config.ddObjects.size(); ++i) {
        const KsCHostDDObject& object = config.ddObjects[i];
        int first = config.pathIndex_.at(object.path);
        if (first != static_cast<int>(i) &&
            (object.kind == KsCHostDDObject::Kind::Variable ||
             config.ddObjects[first].kind == KsCHostDDObject::Kind::Variable))
            return reader.fail(object.path, "a second data dictionary object of this path");
    }
    return reader.readScalings(document) &&
           reader.readClasses(document, "variableClasses", config.variableClasses) &&
           reader.readClasses(document, "functionClasses", config.functionClasses) &&
           reader.readDefaults(document) &&
           reader.readKeys(document, "variableClassKeys", config.variableClassKeys) &&
           reader.readKeys(document, "functionClassKeys", config.functionClassKeys) &&
           reader.readModelSymbols(document, "modelFunctions", true, config.modelFunctions) &&
           reader.readModelSymbols(document, "modelSymbols", false, config.modelSymbols) &&
           reader.checkReferences();
}

bool KsCHostConfig::load(const std::string& fileName, KsCHostConfig& config, std::string& error) {
    // Read with the C library, whose errno says why a read failed: a folder opens but cannot
    // be read, and a stream would take it for an empty file.
    std::string text;
    int failure = 0;
    errno = 0;
    if (std::FILE* file = std::fopen(fileName.c_str(), "rb")) {
        char buffer[65536];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            text.append(buffer, n);
        if (std::ferror(file))
            failure = errno ? errno : EIO;
        std::fclose(file);
    } else {
        failure = errno ? errno : ENOENT;
    }
    if (failure)
        return error = lineText(fileName +
                                ": cannot read the host configuration: " + std::strerror(failure)),
               false;
    if (parse(text, config, error))
        return true;
    error = lineText(fileName) + ": " + error;
    return false;
}

KsCHostConfig KsCHostConfig::embeddedDefault() {
    KsCHostConfig config;
    std::string error;
    parse(embeddedDefaultText(), config, error);
    return config;
}
