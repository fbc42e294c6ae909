/*
 * Builds and hands out the host's data types: the C base types at construction, typedefs whose
 * configured representation is known, the types of the dictionary's variables, and pointers,
 * vectors and matrices derived from names such as "uint8*" or "sint16[2][3]". Each pointer, vector
 * and matrix is made once and cached on the type it is made over, so the same name resolves to the
 * same object and types can be compared by address. addTypedefs runs before addVariableTypes so
 * that a variable can name a typedef. A lookup trims spaces, tries known names, then parses a
 * trailing "*" or "[N]" within kMaxDerivations levels.
 */
#include "KsCHostDataTypeServer.h"

#include "KsCHostConfig.h"

#include <charconv>

KS_DataTypeServer::~KS_DataTypeServer() = default;
KS_BaseTypeServer::~KS_BaseTypeServer() = default;
KS_PointerTypeServer::~KS_PointerTypeServer() = default;
KS_NumericalTypeServer::~KS_NumericalTypeServer() = default;

namespace {

using Kind = KsCHostDataType::Kind;

// A representation the configuration may give a typedef, with the kind, width and signedness its
// type gets.
struct Representation {
    std::string_view name;
    Kind kind;
    int bits;
    bool isSigned;
};

constexpr Representation kRepresentations[] = {
    {"int8", Kind::Integer, 8, true},   {"uint8", Kind::Integer, 8, false},
    {"int16", Kind::Integer, 16, true}, {"uint16", Kind::Integer, 16, false},
    {"int32", Kind::Integer, 32, true}, {"uint32", Kind::Integer, 32, false},
    {"int64", Kind::Integer, 64, true}, {"uint64", Kind::Integer, 64, false},
    {"bool", Kind::Bool, 8, false},     {"float32", Kind::Float, 32, true},
    {"float64", Kind::Float, 64, true},
};

// Null for any other name; addTypedefs then skips the typedef without an error.
const Representation* representationOf(std::string_view name) {
    for (const Representation& r : kRepresentations)
        if (r.name == name)
            return &r;
    return nullptr;
}

// Target widths: pointers are 32 bits like int and long.
constexpr int kPointerBits = 32;
// Widths beyond this are taken for typing mistakes rather than arrays.
constexpr int kMaxDimension = 1 << 24;

// Only spaces are removed, so "int\t" stays as it is and matches no type.
std::string_view trim(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// Splits "T[N]" into "T" and N; false when the text does not end in such a bracket.
bool splitLastDimension(std::string_view text, std::string_view& head, int& size) {
    // "sint16[ 4 ]" gives "sint16" and 4. "a[0]", "a[-2]", "a[b]", "a[4" and "[4]" are all
    // refused: a size must be 1 to kMaxDimension, and the head must not be empty.
    if (text.empty() || text.back() != ']')
        return false;
    std::size_t open = text.rfind('[');
    if (open == std::string_view::npos)
        return false;
    // The text between the brackets, without the closing "]".
    std::string_view digits = trim(text.substr(open + 1, text.size() - open - 2));
    if (digits.empty())
        return false;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), size);
    if (ec != std::errc() || end != digits.data() + digits.size() || size < 1 ||
        size > kMaxDimension)
        return false;
    head = trim(text.substr(0, open));
    return !head.empty();
}

// The pointer, vector and matrix levels of a type above its base (a matrix counts two).
int levels(const KsCHostDataType* type) {
    // "int[3]*" counts 2, a pointer over a vector; "int[2][3]*" counts 3.
    int count = 0;
    for (; type && type->element(); type = type->element())
        count += type->isMatrix() ? 2 : 1;
    return count;
}

// Whether a type `more` levels above `type` stays within the levels a name may make.
bool withinLevels(const KsCHostDataType* type, int more) {
    // A null type fails, so a lookup that failed below stays failed.
    return type && levels(type) + more <= KsCHostDataTypeServer::kMaxDerivations;
}

// Vectors and matrices hold scalars, pointers or structures; a vector of vectors would be a
// second spelling of a matrix.
bool isArrayElement(const KsCHostDataType* element) {
    // Void is refused, while pointers and structures are accepted, so "int[3]*[2]" is a vector of
    // pointers.
    return element->kind() != Kind::Void && !element->isVector() && !element->isMatrix();
}

} // namespace

KsCHostDataTypeServer::KsCHostDataTypeServer() {
    void_ = addBase(Kind::Void, "void", 0, false);
    char_ = addBase(Kind::Integer, "char", 8, true);
    short_ = addBase(Kind::Integer, "short", 16, true);
    unsignedShort_ = addBase(Kind::Integer, "unsigned short", 16, false);
    int_ = addBase(Kind::Integer, "int", 32, true);
    unsignedInt_ = addBase(Kind::Integer, "unsigned int", 32, false);
    long_ = addBase(Kind::Integer, "long", 32, true);
    unsignedLong_ = addBase(Kind::Integer, "unsigned long", 32, false);
    float_ = addBase(Kind::Float, "float", 32, true);
    double_ = addBase(Kind::Float, "double", 64, true);
    undefined_ = addBase(Kind::Undefined, "UNDEFINED_TYPE", 0, false);
    bool_ = addBase(Kind::Bool, "bool", 8, false);
    int16_ = addBase(Kind::Integer, "int16", 16, true);
    int32_ = addBase(Kind::Integer, "int32", 32, true);
    int64_ = addBase(Kind::Integer, "int64", 64, true);
}

KsCHostDataTypeServer::~KsCHostDataTypeServer() = default;

bool KsCHostDataTypeServer::isRepresentation(std::string_view representation) {
    return representationOf(representation) != nullptr;
}

KsCHostDataType* KsCHostDataTypeServer::addBase(Kind kind, const char* name, int bits,
                                                bool isSigned) {
    return add(kind, name, bits, isSigned);
}

void KsCHostDataTypeServer::addTypedefs(const KsCHostConfig& config) {
    // Each typedef is entered twice, by name and by path, hence the factor of two.
    std::size_t typedefs = 0;
    for (const KsCHostDDObject& object : config.ddObjects)
        typedefs += object.kind == KsCHostDDObject::Kind::Typedef && !object.type.empty();
    // By name and by path.
    byName_.reserve(types_.size() + 2 * typedefs);
    for (std::size_t i = 0; i < config.ddObjects.size(); ++i) {
        const KsCHostDDObject& object = config.ddObjects[i];
        if (object.kind != KsCHostDDObject::Kind::Typedef || object.type.empty())
            continue;
        // A typedef whose representation is unknown gets no type and is skipped silently.
        const Representation* r = representationOf(object.type);
        if (!r)
            continue;
        // Named by the object's name ("sint16") and indexed also by its full path
        // ("/Pool/Typedefs/sint16"); ddObject_ records i.
        KsCHostDataType* type = add(r->kind, object.name, r->bits, r->isSigned);
        type->ddPath_ = object.path;
        type->ddObject_ = static_cast<int>(i);
        index(type->ddPath(), type);
    }
}

bool KsCHostDataTypeServer::addVariableTypes(const KsCHostConfig& config, std::string& where,
                                             std::string& what) {
    // One slot per object number; slots for non-variables stay null.
    ddTypes_.assign(config.ddObjects.size(), nullptr);
    for (std::size_t i = 0; i < config.ddObjects.size(); ++i) {
        const KsCHostDDObject& object = config.ddObjects[i];
        // Components are typed by the recursion from their outermost variable, so only outermost
        // variables start it.
        bool outermost = object.parent < 0 ||
                         config.ddObjects[object.parent].kind != KsCHostDDObject::Kind::Variable;
        if (object.kind == KsCHostDDObject::Kind::Variable && outermost &&
            !variableType(config, static_cast<int>(i), where, what))
            return false;
    }
    return true;
}

// The element type of a variable, structures made from the components first; the full type is
// recorded for the variable and its components.
KsCHostDataType* KsCHostDataTypeServer::variableType(const KsCHostConfig& config, int index,
                                                     std::string& where, std::string& what) {
    const KsCHostDDObject& object = config.ddObjects[index];
    where = object.path;
    KsCHostDataType* element = nullptr;
    constexpr std::string_view kStruct = "struct ";
    if (!object.children.empty()) {
        // "struct Pos" gives the tag "Pos"; "struct " alone is refused.
        std::string_view tag = object.type;
        if (tag.substr(0, kStruct.size()) != kStruct || trim(tag.substr(kStruct.size())).empty())
            return what = "a variable with components needs the type \"struct <tag>\"", nullptr;
        std::vector<KsCHostDataType::Component> components;
        // Components are typed depth-first, and each records its own type in ddTypes_.
        for (int child : object.children) {
            KsCHostDataType* type = variableType(config, child, where, what);
            if (!type)
                return nullptr;
            components.push_back({config.ddObjects[child].name, type});
        }
        where = object.path;
        // A tag seen before with the same components gives the same type; with different
        // components it gives null.
        element = demandStruct(std::string(trim(tag.substr(kStruct.size()))), components);
        if (!element)
            return what = "\"" + object.type + "\" is defined with other components elsewhere",
                   nullptr;
    } else {
        // find also makes derived types, so "uint8*" works as a variable's type.
        element = find(object.type);
        if (!element)
            return what = "unknown type \"" + object.type + "\"", nullptr;
        if (element->isStruct())
            return what = "a variable of type \"" + object.type +
                          "\" needs its components as children",
                   nullptr;
        if (element->kind() == Kind::Void)
            return what = "a variable cannot be of type void", nullptr;
    }
    // A width takes precedence over rows. A "sint16" with width 4 becomes "sint16[4]". An element
    // that is already "int[3]" cannot be widened, since vectorOf refuses vectors, and that failure
    // reaches the check below.
    KsCHostDataType* full = element;
    if (object.width > 0)
        full = vectorOf(element, object.width);
    else if (object.rows > 0)
        full = matrixOf(element, object.rows, object.columns);
    if (!full)
        return what = "no vector or matrix can be made of \"" + object.type + "\"", nullptr;
    ddTypes_[index] = full;
    return full;
}

// Null for objects that are not variables, for numbers out of range, and before addVariableTypes
// has run.
KsCHostDataType* KsCHostDataTypeServer::dictionaryVariableType(int handle) const {
    if (handle < 0 || handle >= static_cast<int>(ddTypes_.size()))
        return nullptr;
    return ddTypes_[handle];
}

KsCHostDataType*
KsCHostDataTypeServer::demandStruct(const std::string& tag,
                                    const std::vector<KsCHostDataType::Component>& components) {
    std::string name = "struct " + tag;
    // Types are unique per name, so comparing components' type addresses compares the types
    // themselves.
    if (KsCHostDataType* found = named(name)) {
        const auto& existing = found->components();
        bool same = found->isStruct() && existing.size() == components.size();
        for (std::size_t i = 0; same && i < components.size(); ++i)
            same = existing[i].name == components[i].name && existing[i].type == components[i].type;
        return same ? found : nullptr;
    }
    KsCHostDataType* type = add(Kind::Struct, name);
    type->components_ = components;
    return type;
}

KsCHostDataType* KsCHostDataTypeServer::find(std::string_view name, int derivations) {
    // Known names come first, including derived types made before; only unknown names are parsed.
    name = trim(name);
    if (KsCHostDataType* found = named(name))
        return found;
    return derived(name, derivations);
}

// Each "*" and "[N]" is one level of recursion, and a name ending in two dimensions is tried
// as a matrix and then as a vector: without the bound, a long name of them would exhaust the
// stack or take exponential time. The bound holds for the levels of the type made, not only
// for this lookup's steps, so that a type made before does not let a longer name through.
KsCHostDataType* KsCHostDataTypeServer::derived(std::string_view name, int derivations) {
    // derivations counts this lookup's depth; withinLevels below bounds the type actually made.
    if (derivations >= kMaxDerivations)
        return nullptr;
    // "int *" targets "int" and gives "int*", with no space.
    if (!name.empty() && name.back() == '*') {
        std::string_view target = trim(name.substr(0, name.size() - 1));
        KsCHostDataType* type = target.empty() ? nullptr : find(target, derivations + 1);
        return withinLevels(type, 1) ? pointerTo(type) : nullptr;
    }
    std::string_view head;
    int last = 0;
    if (!splitLastDimension(name, head, last))
        return nullptr;
    std::string_view elementName;
    int first = 0;
    // "int[2][3]" splits into "int" with 2 rows and 3 columns. For "int[4][2][3]" the element
    // "int[4]" is a vector, so the code falls through to a vector of "int[4][2]", a matrix, which
    // vectorOf refuses, and the name gives null.
    if (derivations + 2 <= kMaxDerivations && splitLastDimension(head, elementName, first)) {
        KsCHostDataType* element = find(elementName, derivations + 2);
        if (element && !element->isVector() && !element->isMatrix())
            return withinLevels(element, 2) ? matrixOf(element, first, last) : nullptr;
    }
    // Also reached when the head has no second dimension, as in "int[3]".
    KsCHostDataType* element = find(head, derivations + 1);
    return withinLevels(element, 1) ? vectorOf(element, last) : nullptr;
}

KsCHostDataType* KsCHostDataTypeServer::pointerTo(KsCHostDataType* target) {
    if (!target)
        return nullptr;
    // One pointer type per target, cached on the target.
    if (!target->pointer_) {
        KsCHostDataType* type = add(Kind::Pointer, target->name() + "*", kPointerBits, false);
        type->element_ = target;
        target->pointer_ = type;
    }
    return target->pointer_;
}

KsCHostDataType* KsCHostDataTypeServer::vectorOf(KsCHostDataType* element, int width) {
    if (!element || width < 1 || width > kMaxDimension || !isArrayElement(element))
        return nullptr;
    // The reference inserts an empty slot when the width is new; the slot is filled below.
    KsCHostDataType*& slot = element->arrays_[width];
    if (!slot) {
        KsCHostDataType* type =
            add(Kind::Vector, element->name() + "[" + std::to_string(width) + "]");
        type->element_ = element;
        type->columns_ = width;
        slot = type;
    }
    return slot;
}

KsCHostDataType* KsCHostDataTypeServer::matrixOf(KsCHostDataType* element, int rows, int columns) {
    if (!element || rows < 1 || columns < 1 || rows > kMaxDimension || columns > kMaxDimension ||
        !isArrayElement(element))
        return nullptr;
    // Vectors use the keys 1..kMaxDimension; a matrix key carries its rows above them.
    long long key = static_cast<long long>(rows) * (kMaxDimension + 1LL) + columns + (1LL << 50);
    KsCHostDataType*& slot = element->arrays_[key];
    if (!slot) {
        KsCHostDataType* type = add(Kind::Matrix, element->name() + "[" + std::to_string(rows) +
                                                      "][" + std::to_string(columns) + "]");
        type->element_ = element;
        type->rows_ = rows;
        type->columns_ = columns;
        slot = type;
    }
    return slot;
}

KsCHostDataType* KsCHostDataTypeServer::own(KS_DataType* type) {
    // Null for a type this server did not make; pointerTo, vectorOf and matrixOf then return null.
    return dynamic_cast<KsCHostDataType*>(type);
}

KS_DataType* KsCHostDataTypeServer::findTypeByName(const ZnCXString& name,
                                                   const KS_DimensionDescr& dims, KsCSrcRef*,
                                                   bool) {
    KsCHostDataType* type = find(name.view());
    // Rows and columns both set give a matrix, one of them gives a vector of that size, and
    // neither gives the named type: "int" with 4 rows and no columns gives "int[4]".
    if (!type || (dims.rows <= 0 && dims.columns <= 0))
        return type;
    if (dims.rows > 0 && dims.columns > 0)
        return matrixOf(type, dims.rows, dims.columns);
    return vectorOf(type, dims.rows > 0 ? dims.rows : dims.columns);
}

KS_DataType* KsCHostDataTypeServer::getScalarPointer(KS_DataType* target, KsCSrcRef*) {
    return pointerTo(own(target));
}

KS_DataType* KsCHostDataTypeServer::getVector(KS_DataType* element, int width, KsCSrcRef*) {
    return vectorOf(own(element), width);
}

KS_DataType* KsCHostDataTypeServer::getMatrix(KS_DataType* element, int rows, int columns,
                                              KsCSrcRef*) {
    return matrixOf(own(element), rows, columns);
}
