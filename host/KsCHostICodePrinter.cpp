#include "KsCHostICodePrinter.h"

#include "KsCHostCodeModel.h"
#include "KsCHostExactCast.h"
#include "KsCHostLineText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>

namespace {

// ---------------------------------------------------------------------------------------------
// Values shared by both forms

// The shortest text that reads back as the same double.
std::string number(double value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// A floating value reads as one: "2.0", "-0.5", "1e+21".
std::string realNumber(double value) {
    std::string text = number(value);
    if (text.find_first_not_of("-0123456789") == std::string::npos)
        text += ".0";
    return text;
}

std::string hex(unsigned value) {
    char buffer[16];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, 16);
    return "0x" + std::string(buffer, result.ptr);
}

const char* listingKindWord(KsEHostListingKind kind) {
    switch (kind) {
    case KsEHostListingKind::Variable:
        return "variable";
    case KsEHostListingKind::Macro:
        return "macro";
    case KsEHostListingKind::Parameter:
        return "parameter";
    case KsEHostListingKind::Function:
        return "function";
    case KsEHostListingKind::ParamMacro:
        return "paramMacro";
    }
    return "";
}

std::string smbKindWord(SMB_SymbolKind kind) {
    static const char* const words[] = {"SMB_UNDEFINED_SYMBOL_KIND",
                                        "SMB_VARIABLE",
                                        "SMB_TEMP_VAR",
                                        "SMB_FUNCTION",
                                        "SMB_PARAMETER",
                                        "SMB_MACRO",
                                        "SMB_PARAM_MACRO",
                                        "SMB_PRAGMA",
                                        "SMB_CUSTOM_CODE",
                                        "SMB_ENUM_COMPONENT"};
    int index = static_cast<int>(kind);
    if (index >= 0 && index < static_cast<int>(sizeof words / sizeof words[0]))
        return words[index];
    return "SMB_" + std::to_string(index);
}

const char* fileKindWord(KsCHostFile::Kind kind) {
    switch (kind) {
    case KsCHostFile::Kind::CFile:
        return "c";
    case KsCHostFile::Kind::Header:
        return "header";
    case KsCHostFile::Kind::Library:
        return "library";
    case KsCHostFile::Kind::DataDictionary:
        return "dataDictionary";
    }
    return "";
}

// Marks as written: "IsRootInterface" when marked, "!IsRootInterface" when unmarked.
std::vector<std::string> markWords(const KsCHostSymbolData& symbol) {
    std::vector<std::string> words;
    for (int m = 0; m < KS_HOST_MARK_COUNT; ++m) {
        auto mark = static_cast<KsEHostMark>(m);
        if (symbol.mark(mark) == KsEHostMarkState::Marked)
            words.push_back(KsCHostSymbolData::markName(mark));
        else if (symbol.mark(mark) == KsEHostMarkState::Unmarked)
            words.push_back(std::string("!") + KsCHostSymbolData::markName(mark));
    }
    return words;
}

// Headers show up once something was handed over into them.
bool isListed(const KsCHostFile& file) {
    return file.kind() != KsCHostFile::Kind::Header || !file.table().symbols().getMembers().empty();
}

bool isArray(const KsCHostSymbolData& symbol) {
    const KsCHostDataType* type = symbol.hostType();
    return type && (type->isVector() || type->isMatrix());
}

bool isDefined(const KsCHostCodeModel& model, const KsCHostParamSymbol& function) {
    return model.codeBlockDB().hasCodeBlock(&function);
}

// The file whose table a symbol entered first, when that is not `table`: a symbol listed in
// several tables is shown in full in its own file and as a reference elsewhere.
const KsCHostFile* homeElsewhere(const KsCHostSymbolData& symbol, const KsCHostSymbolTable& table) {
    const KsCSymbolTable* home = symbol.firstTable();
    if (!home || home == &table)
        return nullptr;
    KsCIcFileId* file = home->getFile();
    return file ? dynamic_cast<const KsCHostFile*>(file->getFile()) : nullptr;
}

// `object` as the host class `Host`, or null. `Other`, a host class that is never a `Host`, is
// told by its exact type too: the report asks this for most values it writes, and a cast that
// searches the class hierarchy cost nearly a tenth of it.
template <class Host, class Other = void, class Interface>
const Host* asHost(const Interface* object) {
    if constexpr (!std::is_void_v<Other>) {
        static_assert(!std::is_base_of_v<Host, Other>);
        if (object && typeid(*object) == typeid(Other))
            return nullptr;
    }
    return exactCast<const Host, Host>(object);
}

// ---------------------------------------------------------------------------------------------
// JSON

// The text a writer has not handed on yet. A report writes tens of millions of short pieces,
// so each piece asks once for room ahead and is then written straight into it.
class JsonText {
public:
    JsonText() { grow(kInitialRoom); }
    // Where the next `size` bytes go; commit() says how far they were written.
    char* room(std::size_t size) {
        if (size > static_cast<std::size_t>(end_ - next_)) [[unlikely]]
            grow(size);
        return next_;
    }
    void commit(char* end) { next_ = end; }
    std::size_t size() const { return static_cast<std::size_t>(next_ - room_.data()); }
    bool empty() const { return next_ == room_.data(); }
    void clear() { next_ = room_.data(); }
    std::string_view view() const { return {room_.data(), size()}; }

private:
    // Out of line, so that asking for room stays a comparison where it is inlined.
    [[gnu::noinline]] void grow(std::size_t size) {
        std::size_t used = room_.empty() ? 0 : this->size();
        room_.resize(std::max(2 * room_.size(), used + size));
        next_ = room_.data() + used;
        end_ = room_.data() + room_.size();
    }
    static constexpr std::size_t kInitialRoom = 1 << 17;
    std::vector<char> room_;
    char* next_ = nullptr;
    char* end_ = nullptr;
};

// Writes JSON as the report shows it: two spaces of indentation per level, one member or
// element per line, "{}" and "[]" for empty containers. The text goes out in pieces through the
// flush function, so a large model never stands in memory as one string.
class JsonWriter {
public:
    using Flush = std::function<void(std::string_view)>;

    // `indent`: the column at which the outermost value's closing bracket stands.
    JsonWriter(const Flush& flush, int indent)
        : flush_(flush), indent_(static_cast<std::size_t>(std::max(indent, 0))) {}
    ~JsonWriter() { finish(); }
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    void finish() {
        if (!out_.empty())
            flush_(out_.view());
        out_.clear();
        ++flushes_;
    }

    // Keys are the printer's own words and need no escapes.
    JsonWriter& key(std::string_view name) {
        char* to = element(name.size() + 4);
        *to++ = '"';
        to = copyShort(to, name);
        std::memcpy(to, "\": ", 3);
        out_.commit(to + 3);
        afterKey_ = true;
        return *this;
    }
    void beginObject() { open('{'); }
    void endObject() { close('}'); }

    // Text that a report repeats word for word at one depth, named by up to three objects it
    // shows (a location's type and scaling, a symbol operand): written by `write` the first time
    // in a place, then copied. `write` writes members, or one value.
    template <class Write>
    void repeated(const void* first, const void* second, const void* third, Write&& write) {
        if (hasElements_.empty()) [[unlikely]]
            return write();
        std::size_t depth = hasElements_.size();
        // Where the text goes decides how it starts: behind a key, or after a comma or not.
        int place = afterKey_ ? 2 : hasElements_.back();
        // A set of two by the first object and the place, so that texts of one type with
        // another scaling, or of one symbol with another type, meet and are told apart.
        std::size_t hash = (reinterpret_cast<std::uintptr_t>(first) >> 4) * 31 + depth * 3 + place;
        Fragment* set = &fragments_[(hash ^ (hash >> 9)) % kSets * 2];
        for (int way = 0; way < 2; ++way) {
            const Fragment& fragment = set[way];
            if (fragment.known && fragment.first == first && fragment.second == second &&
                fragment.third == third && fragment.depth == depth && fragment.place == place) {
                char* to = out_.room(fragment.text.size());
                std::memcpy(to, fragment.text.data(), fragment.text.size());
                out_.commit(to + fragment.text.size());
                afterKey_ = false;
                hasElements_.back() = true;
                set[0].recent = way == 0;
                return;
            }
        }
        // The way used less recently takes the new text.
        Fragment& fragment = set[set[0].recent ? 1 : 0];
        set[0].recent = &fragment == &set[0];
        std::size_t start = out_.size();
        std::size_t flushes = flushes_;
        write();
        // What a flush handed on in between is gone from the text: it is not kept then.
        fragment.known = flushes == flushes_ && hasElements_.size() == depth && !afterKey_;
        if (!fragment.known)
            return;
        fragment.first = first;
        fragment.second = second;
        fragment.third = third;
        fragment.depth = depth;
        fragment.place = place;
        fragment.text.assign(out_.view().substr(start));
    }
    void beginArray() { open('['); }
    void endArray() { close(']'); }

    void null() { put("null"); }
    void boolean(bool value) { put(value ? std::string_view("true") : std::string_view("false")); }
    void string(std::string_view text) {
        // Escaping makes a byte at most six ("\u001f"), and the quotes add two.
        char* to = element(2 + 6 * text.size());
        out_.commit(quoted(to, text));
    }
    void integer(std::int64_t value) {
        char* to = element(24);
        out_.commit(std::to_chars(to, to + 24, value).ptr);
    }
    void unsignedInteger(std::uint64_t value) {
        char* to = element(24);
        out_.commit(std::to_chars(to, to + 24, value).ptr);
    }
    // A value written as its shortest text: an integer when it has no fraction. A negative
    // zero is written as the floating "-0.0", since "-0" reads back as the integer 0.
    void number(double value) {
        if (!std::isfinite(value))
            return nonFinite(value);
        if (value != std::trunc(value))
            return floating(value); // its shortest text has a point or a negative exponent
        if (value == 0)
            return std::signbit(value) ? floating(value) : put("0");
        if (std::fabs(value) < kExactIntegers)
            return exactInteger(static_cast<std::int64_t>(value), value);
        char buffer[64];
        auto text = std::string_view(buffer, std::to_chars(buffer, buffer + 64, value).ptr);
        if (text.find_first_not_of("-0123456789") != std::string_view::npos)
            return floating(value);
        // Integers beyond 64 bits read as floating values.
        std::int64_t asSigned = 0;
        std::uint64_t asUnsigned = 0;
        bool fits = text[0] == '-'
                        ? std::from_chars(text.data(), text.data() + text.size(), asSigned).ec ==
                              std::errc()
                        : std::from_chars(text.data(), text.data() + text.size(), asUnsigned).ec ==
                              std::errc();
        if (fits)
            put(text);
        else
            floating(value);
    }
    // A floating value, written as one ("2.0", "-0.0").
    void real(double value) {
        if (std::isfinite(value))
            floating(value);
        else
            nonFinite(value);
    }

private:
    // Writes `text` as the next value.
    void put(std::string_view text) {
        char* to = element(text.size());
        std::memcpy(to, text.data(), text.size());
        out_.commit(to + text.size());
    }
    void open(char bracket) {
        char* to = element(1);
        *to = bracket;
        out_.commit(to + 1);
        hasElements_.push_back(false);
        // A deep expression opens all its containers before it closes one.
        if (out_.size() >= kFlushSize)
            finish();
    }
    void close(char bracket) {
        bool any = hasElements_.back();
        bool flat = isFlat();
        hasElements_.pop_back();
        std::size_t indent = indent_ + 2 * hasElements_.size();
        char* to = out_.room(kBreakRoom + indent + 1);
        if (any && !flat)
            to = lineBreak(to, indent);
        *to = bracket;
        out_.commit(to + 1);
        if (out_.size() >= kFlushSize)
            finish();
    }
    // Containers nested deeper than kIndentedLevels stand on one line with all they hold, so
    // that the indentation of a deep expression does not grow with the square of its depth.
    bool isFlat() const { return hasElements_.size() > kIndentedLevels; }
    // Places the next member or element, behind its key or on a line of its own, and returns
    // where its text goes, with room for `size` bytes; the caller commits what it wrote.
    // Inlined: most values follow a key and need no more than a look at the flag.
    [[gnu::always_inline]] char* element(std::size_t size) {
        if (afterKey_) {
            afterKey_ = false;
            return out_.room(size);
        }
        return nextElement(size);
    }
    // element() where the value does not follow a key.
    [[gnu::noinline]] char* nextElement(std::size_t size) {
        if (hasElements_.empty())
            return out_.room(size);
        bool any = hasElements_.back();
        hasElements_.back() = true;
        if (isFlat()) {
            char* to = out_.room(size + 2);
            if (any) {
                std::memcpy(to, ", ", 2);
                to += 2;
            }
            return to;
        }
        std::size_t indent = indent_ + 2 * hasElements_.size();
        char* to = out_.room(1 + kBreakRoom + indent + size);
        if (any)
            *to++ = ',';
        return lineBreak(to, indent);
    }
    // A line break and `indent` spaces at `to`, which has room for kBreakRoom + indent bytes.
    // Nearly every line stands less than kBreakRoom columns deep, so the break is copied from a
    // line kept ready as one block of fixed size, a few moves; what the block writes beyond the
    // indentation is overwritten by the text that follows.
    static char* lineBreak(char* to, std::size_t indent) {
        std::size_t size = 1 + indent;
        std::memcpy(to, kBreak.data(), kBreakRoom);
        if (size > kBreakRoom) [[unlikely]] {
            if (size <= kBreak.size())
                std::memcpy(to + kBreakRoom, kBreak.data() + kBreakRoom, size - kBreakRoom);
            else
                std::memset(to + kBreakRoom, ' ', size - kBreakRoom);
        }
        return to + size;
    }
    // Copies `text` to `to` and returns its end. A key is at most a few words long: it is
    // copied as two words that may overlap instead of through a call of memcpy.
    static char* copyShort(char* to, std::string_view text) {
        const char* from = text.data();
        std::size_t size = text.size();
        if (size >= 8 && size <= 16) {
            std::uint64_t head, tail;
            std::memcpy(&head, from, 8);
            std::memcpy(&tail, from + size - 8, 8);
            std::memcpy(to, &head, 8);
            std::memcpy(to + size - 8, &tail, 8);
        } else if (size >= 4 && size < 8) {
            std::uint32_t head, tail;
            std::memcpy(&head, from, 4);
            std::memcpy(&tail, from + size - 4, 4);
            std::memcpy(to, &head, 4);
            std::memcpy(to + size - 4, &tail, 4);
        } else {
            std::memcpy(to, from, size);
        }
        return to + size;
    }

    // Floating values in the same shortest form as the JSON library's own output, which the
    // report has always shown: the library's own conversion, without building a value of it.
    void floating(double value) {
        char* to = element(kFloatingRoom);
        out_.commit(nlohmann::detail::to_chars(to, to + kFloatingRoom, value));
    }
    // An integral value whose every integer is a double, so that `integer` is exact: its
    // shortest text is the integer unless the exponent form is shorter ("1e+05" beside
    // "100000"), which holds a letter and so is written as a floating value.
    void exactInteger(std::int64_t integer, double value) {
        char digits[24];
        char* end = std::to_chars(digits, digits + sizeof digits, integer).ptr;
        std::size_t length = static_cast<std::size_t>(end - digits) - (integer < 0 ? 1 : 0);
        std::size_t zeros = 0;
        for (std::int64_t rest = integer; rest % 10 == 0; rest /= 10)
            ++zeros;
        std::size_t significant = length - zeros;
        // "d.ddde+XX": the digits, a point when there are several, and an exponent of two
        // digits, since every such integer is below 1e16.
        std::size_t exponentForm = significant + (significant > 1 ? 1 : 0) + 4;
        if (exponentForm < length)
            return floating(value);
        put(std::string_view(digits, static_cast<std::size_t>(end - digits)));
    }
    // JSON has no number for an infinity or a NaN: it is written as the string the listing
    // shows ("inf", "-inf", "nan", "-nan"), so that neither view loses it or its sign.
    void nonFinite(double value) {
        char buffer[16];
        string(std::string_view(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr));
    }

    // Bytes are taken as Latin-1: control characters are escaped, bytes beyond ASCII become
    // their UTF-8 form, so the text is valid JSON whatever bytes a test file gave a name.
    // Writes `text` quoted at `to` and returns its end; `to` has room for the worst case.
    static char* quoted(char* to, std::string_view text) {
        static const char digits[] = "0123456789abcdef";
        const char* from = text.data();
        std::size_t size = text.size();
        *to++ = '"';
        // Names are plain ASCII: they are copied eight bytes at a time, the last eight bytes
        // again where the size is not a multiple, until a word holds a byte to escape. A name
        // of four to seven bytes is checked as its first and last four bytes in one word.
        std::size_t i = 0;
        if (size >= 4 && size < 8) {
            std::uint32_t head, tail;
            std::memcpy(&head, from, 4);
            std::memcpy(&tail, from + size - 4, 4);
            if (!needsEscape(head | std::uint64_t(tail) << 32)) {
                std::memcpy(to, &head, 4);
                std::memcpy(to + size - 4, &tail, 4);
                to += size;
                i = size;
            }
        } else if (size >= 8) {
            for (; i + 8 <= size; i += 8) {
                std::uint64_t word;
                std::memcpy(&word, from + i, 8);
                if (needsEscape(word))
                    break;
                std::memcpy(to, &word, 8);
                to += 8;
            }
            if (i < size && i + 8 > size) {
                std::uint64_t word;
                std::memcpy(&word, from + size - 8, 8);
                if (!needsEscape(word)) {
                    std::memcpy(to - (i + 8 - size), &word, 8);
                    to += size - i;
                    i = size;
                }
            }
        }
        for (; i < size; ++i) {
            auto c = static_cast<unsigned char>(from[i]);
            if (!kEscaped[c]) {
                *to++ = static_cast<char>(c);
                continue;
            }
            if (c >= 0x80) {
                *to++ = static_cast<char>(0xc0 | (c >> 6));
                *to++ = static_cast<char>(0x80 | (c & 0x3f));
                continue;
            }
            *to++ = '\\';
            switch (c) {
            case '"':
                *to++ = '"';
                break;
            case '\\':
                *to++ = '\\';
                break;
            case '\b':
                *to++ = 'b';
                break;
            case '\f':
                *to++ = 'f';
                break;
            case '\n':
                *to++ = 'n';
                break;
            case '\r':
                *to++ = 'r';
                break;
            case '\t':
                *to++ = 't';
                break;
            default: {
                const char escape[] = {'u', '0', '0', digits[c >> 4], digits[c & 15]};
                std::memcpy(to, escape, sizeof escape);
                to += sizeof escape;
            }
            }
        }
        *to++ = '"';
        return to;
    }
    // Whether one of the eight bytes of `word` is one that quoted() escapes: a byte below
    // 0x20, at or above 0x80, a quote or a backslash.
    static bool needsEscape(std::uint64_t word) {
        constexpr std::uint64_t ones = 0x0101010101010101u;
        constexpr std::uint64_t highs = 0x8080808080808080u;
        auto zeroByte = [](std::uint64_t x) { return (x - ones) & ~x & highs; };
        std::uint64_t below = (word - 0x20 * ones) & ~word & highs;
        return ((word & highs) | below | zeroByte(word ^ ('"' * ones)) |
                zeroByte(word ^ ('\\' * ones))) != 0;
    }

    // The bytes that quoted() does not copy as they are.
    static constexpr auto kEscaped = [] {
        std::array<bool, 256> escaped{};
        for (int c = 0; c < 256; ++c)
            escaped[c] = c < 0x20 || c >= 0x80 || c == '"' || c == '\\';
        return escaped;
    }();
    // A line break and the spaces of the deepest indented level with the report's own
    // indentation; deeper breaks are written by hand.
    static constexpr std::size_t kBreakRoom = 48;
    static constexpr auto kBreak = [] {
        std::array<char, 256> line{};
        line[0] = '\n';
        for (std::size_t i = 1; i < line.size(); ++i)
            line[i] = ' ';
        return line;
    }();
    // nlohmann's conversion writes at most 25 bytes ("-1.2345678901234567e-308").
    static constexpr std::size_t kFloatingRoom = 64;
    // From here on, not every integer is a double.
    static constexpr double kExactIntegers = 9007199254740992.0; // 2^53
    static constexpr std::size_t kFlushSize = 1 << 16;
    static constexpr std::size_t kIndentedLevels = 100;
    const Flush& flush_;
    std::size_t indent_;
    JsonText out_;
    std::vector<char> hasElements_; // per open container: whether it has an element yet
    bool afterKey_ = false;
    std::size_t flushes_ = 0;
    struct Fragment {
        const void* first = nullptr;
        const void* second = nullptr;
        const void* third = nullptr;
        std::size_t depth = 0;
        int place = 0;
        bool known = false;
        bool recent = false; // in a set's first way: it was used last
        std::string text;
    };
    static constexpr std::size_t kSets = 128;
    std::array<Fragment, 2 * kSets> fragments_;
};

// ---------------------------------------------------------------------------------------------
// Bodies: what both forms say about statements and expression locations

const char* levelWord(KsEHostOpLevel level) {
    switch (level) {
    case KsEHostOpLevel::Scaled:
        return "SCALED";
    case KsEHostOpLevel::Unscaled:
        return "UNSCALED";
    case KsEHostOpLevel::Code:
        return "CODE";
    case KsEHostOpLevel::None:
        break;
    }
    return "";
}

const char* accessFormWord(KsEHostAccessForm form) {
    switch (form) {
    case KsEHostAccessForm::Scalar:
        return "scalar";
    case KsEHostAccessForm::Vector:
        return "vector";
    case KsEHostAccessForm::Matrix:
        return "matrix";
    case KsEHostAccessForm::Ref:
        return "ref";
    case KsEHostAccessForm::Deref:
        return "deref";
    case KsEHostAccessForm::Slice:
        return "slice";
    }
    return "";
}

const char* loopKindWord(KsCHostLoopOperation::Kind kind) {
    switch (kind) {
    case KsCHostLoopOperation::Kind::While:
        return "while";
    case KsCHostLoopOperation::Kind::DoWhile:
        return "doWhile";
    case KsCHostLoopOperation::Kind::For:
        return "for";
    case KsCHostLoopOperation::Kind::Generic:
        return "genericLoop";
    }
    return "";
}

// A symbol as C names it: a component with the path from its variable ("pos.inner.z").
std::string symbolName(const KsCSymbol* symbol) {
    if (!symbol)
        return "?";
    if (auto* unparam = asHost<KsCHostUnparamSymbol, KsCHostParamSymbol>(symbol))
        return unparam->path();
    return symbol->getName().str();
}

// The variable a component belongs to; the symbol itself otherwise.
std::string outermostName(const KsCSymbol* symbol) {
    auto* unparam = asHost<KsCHostUnparamSymbol, KsCHostParamSymbol>(symbol);
    if (!unparam)
        return symbol ? symbol->getName().str() : "?";
    while (unparam->owner())
        unparam = unparam->owner();
    return unparam->name();
}

std::string typeText(const KS_DataType* type) {
    return type ? type->getName().str() : "-";
}

std::string contextText(const KsCCvIterContext* context) {
    return context ? context->toString().str() : "-";
}

// How an operator reads in C. Precedences as in C: 17 primary, 16 postfix, 15 prefix and cast,
// 13 multiplicative down to 1 for the comma.
struct Syntax {
    enum class Form { Primary, Postfix, Prefix, Cast, Binary, Ternary, Call };
    Form form;
    int precedence;
    const char* text;
    bool rightToLeft;
};

Syntax syntaxOf(const std::string& name) {
    using Form = Syntax::Form;
    static const std::unordered_map<std::string, Syntax> syntaxes = {
        {"post++", {Form::Postfix, 16, "++", false}}, {"post--", {Form::Postfix, 16, "--", false}},
        {"pre++", {Form::Prefix, 15, "++", true}},    {"pre--", {Form::Prefix, 15, "--", true}},
        {"neg", {Form::Prefix, 15, "-", true}},       {"~", {Form::Prefix, 15, "~", true}},
        {"!", {Form::Prefix, 15, "!", true}},         {"cast", {Form::Cast, 15, "", true}},
        {"*", {Form::Binary, 13, "*", false}},        {"/", {Form::Binary, 13, "/", false}},
        {"%", {Form::Binary, 13, "%", false}},        {"+", {Form::Binary, 12, "+", false}},
        {"-", {Form::Binary, 12, "-", false}},        {"<<", {Form::Binary, 11, "<<", false}},
        {">>", {Form::Binary, 11, ">>", false}},      {"<", {Form::Binary, 10, "<", false}},
        {">", {Form::Binary, 10, ">", false}},        {"<=", {Form::Binary, 10, "<=", false}},
        {">=", {Form::Binary, 10, ">=", false}},      {"==", {Form::Binary, 9, "==", false}},
        {"!=", {Form::Binary, 9, "!=", false}},       {"&", {Form::Binary, 8, "&", false}},
        {"^", {Form::Binary, 7, "^", false}},         {"|", {Form::Binary, 6, "|", false}},
        {"&&", {Form::Binary, 5, "&&", false}},       {"||", {Form::Binary, 4, "||", false}},
        {"?:", {Form::Ternary, 3, "?:", true}},       {"=", {Form::Binary, 2, "=", true}},
        {"+=", {Form::Binary, 2, "+=", true}},        {"-=", {Form::Binary, 2, "-=", true}},
        {"*=", {Form::Binary, 2, "*=", true}},        {"/=", {Form::Binary, 2, "/=", true}},
        {"&=", {Form::Binary, 2, "&=", true}},        {"|=", {Form::Binary, 2, "|=", true}},
        {",", {Form::Binary, 1, ",", false}},
    };
    auto found = syntaxes.find(name);
    // An operator the printer does not know reads like a call of its name.
    return found != syntaxes.end() ? found->second : Syntax{Form::Call, 16, "", false};
}

std::string operatorName(const KsCHostOperationData& operation) {
    if (const KsCHostOpOperator* op = operation.hostOperator())
        return op->name();
    return operation.op() ? operation.op()->getName().str() : "?";
}

// The precedence of a location as it is written.
int precedenceOf(const KS_ExprLocation* location) {
    const KsCHostExprLocation* host = KsCHostExprLocation::of(location);
    if (!host)
        return 17;
    switch (host->kind()) {
    case KsCHostExprLocation::Kind::IntegerConstant:
        return host->integerValue() < 0 ? 15 : 17;
    case KsCHostExprLocation::Kind::FloatConstant:
        return std::signbit(host->floatValue()) ? 15 : 17;
    case KsCHostExprLocation::Kind::Operation:
        break;
    default:
        return 17;
    }
    const KsCHostOperationData* operation = host->hostOperation();
    if (!operation)
        return 17;
    switch (operation->kind()) {
    case KsCHostOperationData::Kind::Operator:
        return syntaxOf(operatorName(*operation)).precedence;
    case KsCHostOperationData::Kind::Access: {
        auto form = static_cast<const KsCHostAccess*>(operation)->form();
        return form == KsEHostAccessForm::Scalar                                    ? 17
               : form == KsEHostAccessForm::Ref || form == KsEHostAccessForm::Deref ? 15
                                                                                    : 16;
    }
    case KsCHostOperationData::Kind::Call:
        return 16;
    case KsCHostOperationData::Kind::SizeOf:
        return 15;
    }
    return 17;
}

// What an operation's data type and scaling are compared with in the listing: the first
// operand's, except where the operator's group names another (docs/icode-listing.md).
struct Reference {
    const KS_DataType* type;
    const KS_Scaling* scaling;
};

Reference referenceOf(const KsCHostCodeModel& model, const KsCHostOperationData& operation) {
    const auto& operands = operation.operands();
    auto typeOf = [&](std::size_t i) -> const KS_DataType* {
        return i < operands.size() && operands[i] ? operands[i]->getDataType() : nullptr;
    };
    auto scalingOf = [&](std::size_t i) -> const KS_Scaling* {
        return i < operands.size() && operands[i] ? operands[i]->getScaling() : nullptr;
    };
    const KsCHostOpOperator* op = operation.hostOperator();
    switch (op ? op->getGroup() : KS_OPGROUP_NONE) {
    case KS_OPGROUP_LOGICAL:
    case KS_OPGROUP_NOT:
        return {model.dataTypeServer().boolType(), model.scaleServer().defaultBoolScaling()};
    case KS_OPGROUP_BIT_NOT:
    case KS_OPGROUP_BITWISE:
        return {typeOf(0), model.scaleServer().defaultScaling()};
    case KS_OPGROUP_CAST:
        return {typeOf(1), scalingOf(0)};
    case KS_OPGROUP_CONDITIONAL:
        return {typeOf(1), scalingOf(1)};
    default:
        return {typeOf(0), scalingOf(0)};
    }
}

std::string limitText(const KsCHostRange::Limit& limit) {
    switch (limit.kind) {
    case KsCHostRange::LimitKind::Integer:
        return std::to_string(limit.value.integer);
    case KsCHostRange::LimitKind::Unsigned:
        return std::to_string(limit.value.unsignedInteger);
    case KsCHostRange::LimitKind::Float:
        return realNumber(limit.value.real);
    case KsCHostRange::LimitKind::Unset:
        break;
    }
    return "?";
}

void jsonLimit(JsonWriter& w, const KsCHostRange::Limit& limit) {
    switch (limit.kind) {
    case KsCHostRange::LimitKind::Integer:
        return w.integer(limit.value.integer);
    case KsCHostRange::LimitKind::Unsigned:
        return w.unsignedInteger(limit.value.unsignedInteger);
    case KsCHostRange::LimitKind::Float:
        return w.real(limit.value.real);
    case KsCHostRange::LimitKind::Unset:
        break;
    }
    w.null();
}

// True when the range says no more than the result type: its full range with limits of the
// type's kind (floating limits for a floating type, signed or unsigned integer limits
// otherwise), or the pointer range of a pointer.
bool isTypeRange(const KsCHostRange& range, const KS_DataType* any) {
    auto* type = asHost<KsCHostDataType>(any);
    if (range.isPointerRange())
        return type && type->isPointer();
    if (!type || !type->isNumerical())
        return false;
    auto fits = [type](KsCHostRange::LimitKind kind) {
        return type->isFloat() ? kind == KsCHostRange::LimitKind::Float
                               : kind == KsCHostRange::LimitKind::Integer ||
                                     kind == KsCHostRange::LimitKind::Unsigned;
    };
    return fits(range.lower().kind) && fits(range.upper().kind) &&
           range.lower().number() == type->minValue() && range.upper().number() == type->maxValue();
}

// A number for a scalar, an array in row-major order for a vector or matrix.
void jsonValues(JsonWriter& w, const std::vector<double>& values, bool asArray) {
    if (!asArray && values.size() == 1)
        return w.number(values[0]);
    w.beginArray();
    for (double v : values)
        w.number(v);
    w.endArray();
}

void jsonScaling(JsonWriter& w, const KS_Scaling* any) {
    auto* scaling = asHost<KsCHostScaling>(any);
    if (!scaling)
        return w.null();
    w.beginObject();
    if (scaling->isNamed()) {
        w.key("name").string(scaling->name());
    } else {
        jsonValues(w.key("lsb"), scaling->lsbs(), scaling->isPerElement());
        jsonValues(w.key("offset"), scaling->offsets(), scaling->isPerElement());
    }
    w.endObject();
}

// A type's name as typeText() gives it, written without a copy where the type is the host's own.
void jsonTypeName(JsonWriter& w, const KS_DataType* type) {
    if (type && typeid(*type) == typeid(KsCHostDataType))
        return w.string(static_cast<const KsCHostDataType*>(type)->name());
    w.string(typeText(type));
}

// An operator's name as operatorName() gives it, without a copy for the host's own operators.
void jsonOperatorName(JsonWriter& w, const KsCHostOperationData& operation) {
    const KS_OpOperator* op = operation.op();
    if (op && typeid(*op) == typeid(KsCHostOpOperator))
        return w.string(static_cast<const KsCHostOpOperator*>(op)->name());
    w.string(operatorName(operation));
}

void jsonNameOrNull(JsonWriter& w, const std::string* name) {
    if (name)
        w.string(*name);
    else
        w.null();
}

// The members of a symbol's object; the caller opens and closes it.
void jsonSymbolMembers(JsonWriter& w, const KsCHostSymbolData& symbol) {
    w.key("name").string(symbol.name());
    w.key("kind").string(listingKindWord(symbol.listingKind()));
    const KsCHostDataType* type = symbol.hostType();
    jsonNameOrNull(w.key("type"), type ? &type->name() : nullptr);
    const KsCHostSmbClass* smbClass = symbol.smbClass();
    jsonNameOrNull(w.key("class"), smbClass ? &smbClass->name() : nullptr);
    jsonScaling(w.key("scaling"), symbol.scaling());
    w.key("flags").number(symbol.flags());
    bool array = isArray(symbol);
    if (symbol.hasInit())
        jsonValues(w.key("init"), symbol.initValues(), array);
    if (symbol.hasRange()) {
        // A uniform range of an array is one number for all elements, as the listing shows it.
        jsonValues(w.key("min"), symbol.minValues(), array && !symbol.isRangeUniform());
        jsonValues(w.key("max"), symbol.maxValues(), array && !symbol.isRangeUniform());
    }
    if (symbol.hasSmbKind())
        w.key("smbKind").string(smbKindWord(symbol.smbKind()));
    // The marks set, and apart from them the marks cleared explicitly.
    for (KsEHostMarkState state : {KsEHostMarkState::Marked, KsEHostMarkState::Unmarked}) {
        bool any = false;
        for (int m = 0; m < KS_HOST_MARK_COUNT; ++m) {
            auto mark = static_cast<KsEHostMark>(m);
            if (symbol.mark(mark) != state)
                continue;
            if (!any) {
                w.key(state == KsEHostMarkState::Marked ? "marks" : "unmarked").beginArray();
                any = true;
            }
            w.string(KsCHostSymbolData::markName(mark));
        }
        if (any)
            w.endArray();
    }
    if (!symbol.definition().empty())
        w.key("definition").string(symbol.definition());
    if (!symbol.comment().empty())
        w.key("comment").string(symbol.comment());
    if (auto* unparam = asHost<KsCHostUnparamSymbol, KsCHostParamSymbol>(&symbol);
        unparam && unparam->getNrOfComponents() > 0) {
        w.key("components").beginArray();
        for (int i = 0; i < unparam->getNrOfComponents(); ++i)
            if (const KsCHostSymbolData* c = KsCHostSymbolData::of(unparam->getComponent(i))) {
                w.beginObject();
                jsonSymbolMembers(w, *c);
                w.endObject();
            }
        w.endArray();
    }
}

// The members of a member of `table`, with the file it belongs to when that is another one.
void jsonMemberMembers(JsonWriter& w, const KsCHostSymbolData& symbol,
                       const KsCHostSymbolTable& table) {
    jsonSymbolMembers(w, symbol);
    if (const KsCHostFile* home = homeElsewhere(symbol, table))
        w.key("from").string(home->name());
}

void jsonSymbols(JsonWriter& w, const KsCHostSymbolTable& table) {
    w.beginArray();
    for (KsCSymbol* member : table.getMembers())
        if (const KsCHostSymbolData* symbol = KsCHostSymbolData::of(member)) {
            w.beginObject();
            jsonMemberMembers(w, *symbol, table);
            w.endObject();
        }
    w.endArray();
}

// ---------------------------------------------------------------------------------------------
// JSON of bodies

// "kind" and what names the location come first, then its type and scaling, then the rest.
void jsonTypeAndScaling(JsonWriter& w, const KS_ExprLocation& location) {
    const KS_DataType* type = location.getDataType();
    const KS_Scaling* scaling = location.getScaling();
    w.repeated(type, scaling, nullptr, [&] {
        if (type)
            jsonTypeName(w.key("type"), type);
        else
            w.key("type").null();
        jsonScaling(w.key("scaling"), scaling);
    });
}

// An operation's members up to its operands, which the caller writes.
void jsonOperatorHead(JsonWriter& w, const KS_ExprLocation& location,
                      const KsCHostOperationData& operation) {
    w.key("kind").string("operation");
    jsonOperatorName(w.key("operator"), operation);
    if (operation.level() == KsEHostOpLevel::None)
        w.key("level").null();
    else
        w.key("level").string(levelWord(operation.level()));
    jsonTypeAndScaling(w, location);
    auto* range = KsCHostRange::of(operation.range());
    if (range) {
        jsonLimit(w.key("min"), range->lower());
        jsonLimit(w.key("max"), range->upper());
    } else {
        w.key("min").null();
        w.key("max").null();
    }
    w.key("flags").number(operation.flags());
}

// An access's members up to its operands, which the caller writes.
void jsonAccessHead(JsonWriter& w, const KS_ExprLocation& location, const KsCHostAccess& access) {
    w.key("kind").string("access");
    w.key("form").string(accessFormWord(access.form()));
    if (const KsCSymbol* symbol = access.symbol()) {
        w.key("symbol").string(outermostName(symbol));
        auto* unparam = dynamic_cast<const KsCHostUnparamSymbol*>(symbol);
        if (unparam && unparam->owner())
            w.key("component").string(unparam->path());
    }
    jsonTypeAndScaling(w, location);
    if (access.strictness() != KsEHostMarkState::Unset)
        w.key("strict").boolean(access.strictness() == KsEHostMarkState::Marked);
    if (access.form() == KsEHostAccessForm::Slice) {
        w.key("iterationContext").string(contextText(access.iterContext()));
        w.key("offset").number(access.offset());
    }
}

// A call's members up to its arguments, which the caller writes.
void jsonCallHead(JsonWriter& w, const KS_ExprLocation& location, const KsCHostCall& call) {
    w.key("kind").string("call");
    w.key("function").string(symbolName(call.function()));
    w.key("macro").boolean(call.isMacroCall());
    w.key("level").string(levelWord(call.level()));
    jsonTypeAndScaling(w, location);
}

// An argument's members after its value.
void jsonArgumentTail(JsonWriter& w, const KsCHostCall::Argument& a) {
    if (a.type)
        jsonTypeName(w.key("type"), a.type);
    else
        w.key("type").null();
    jsonScaling(w.key("scaling"), a.scaling);
    if (a.access)
        w.key("access").string(a.access->getName().str());
    else
        w.key("access").null();
    if (!a.name.empty())
        w.key("name").string(a.name);
}

const KsCHostStatementTable* tableAt(const KsCHostStatement& statement, std::size_t index) {
    return index < statement.tables().size() ? statement.tables()[index] : nullptr;
}

// Statements and expression locations as JSON, from a work list instead of recursion: a model
// may nest them to any depth (a chain of 100 000 additions is 100 000 levels), and every level
// is written. What a value still has to write after its nested values waits on the list.
class JsonBody {
public:
    explicit JsonBody(JsonWriter& w) : w_(w) {}

    // The value of a key the caller wrote: `table`'s statements as an array.
    void statements(const KsCHostStatementTable* table) { run(Task::statements(nullptr, table)); }

private:
    struct Task {
        enum class Op {
            Location,      // a location (null for none), behind `key` when there is one
            Statements,    // a table's statements as an array, behind `key`
            StatementFrom, // `statement` and the ones after it
            TableParts,    // a nested table: its symbols under `symbolsKey` if any, statements
            Case,          // case `index` of the switch `statement`
            CasesBegin,    // the key "cases" and the opening of its array
            LoopTail,      // a loop's members after its expressions
            Argument,      // a call argument's object
            ArgumentTail,  // an argument's members after its value, and the object's end
            EndObject,
            EndArray,
        };
        Op op = Op::EndObject;
        const char* key = nullptr;
        const char* symbolsKey = nullptr;
        const KS_ExprLocation* location = nullptr;
        const KsCHostStatementTable* table = nullptr;
        const KsCHostStatement* statement = nullptr;
        const KsCHostLoopOperation* loop = nullptr;
        const KsCHostCall::Argument* argument = nullptr;
        std::size_t index = 0;

        static Task of(Op op) {
            Task task;
            task.op = op;
            return task;
        }
        static Task value(const char* key, const KS_ExprLocation* location) {
            Task task = of(Op::Location);
            task.key = key;
            task.location = location;
            return task;
        }
        static Task statements(const char* key, const KsCHostStatementTable* table) {
            Task task = of(Op::Statements);
            task.key = key;
            task.table = table;
            return task;
        }
        static Task tableParts(const char* key, const char* symbolsKey,
                               const KsCHostStatementTable* table) {
            Task task = statements(key, table);
            task.op = Op::TableParts;
            task.symbolsKey = symbolsKey;
            return task;
        }
    };

    void run(Task first) {
        tasks_.push_back(first);
        while (!tasks_.empty()) {
            Task task = tasks_.back();
            tasks_.pop_back();
            step(task);
        }
    }

    // Queues `later` to run in its order, before what was queued already.
    void then(std::initializer_list<Task> later) {
        for (auto task = later.end(); task != later.begin();)
            tasks_.push_back(*--task);
    }

    void step(const Task& task) {
        using Op = Task::Op;
        switch (task.op) {
        case Op::Location:
            if (task.key)
                w_.key(task.key);
            return location(task.location);
        case Op::Statements:
            if (task.key)
                w_.key(task.key);
            w_.beginArray();
            tasks_.push_back(Task::of(Op::EndArray));
            if (task.table && task.table->firstStatement()) {
                Task from = Task::of(Op::StatementFrom);
                from.statement = task.table->firstStatement();
                tasks_.push_back(from);
            }
            return;
        case Op::StatementFrom:
            if (const KsCHostStatement* next = task.statement->next()) {
                Task from = Task::of(Op::StatementFrom);
                from.statement = next;
                tasks_.push_back(from);
            }
            return statement(*task.statement);
        case Op::TableParts:
            if (task.table && !task.table->symbols().getMembers().empty())
                jsonSymbols(w_.key(task.symbolsKey), task.table->symbols());
            return step(Task::statements(task.key, task.table));
        case Op::Case: {
            const KsCHostStatement& s = *task.statement;
            w_.beginObject();
            then({Task::value("value", s.caseValues()[task.index]),
                  Task::tableParts("statements", "symbols", tableAt(s, task.index)),
                  Task::of(Op::EndObject)});
            return;
        }
        case Op::CasesBegin:
            w_.key("cases").beginArray();
            return;
        case Op::LoopTail:
            return loopTail(*task.loop);
        case Op::Argument: {
            w_.beginObject();
            Task tail = Task::of(Op::ArgumentTail);
            tail.argument = task.argument;
            then({Task::value("value", task.argument->value), tail});
            return;
        }
        case Op::ArgumentTail:
            jsonArgumentTail(w_, *task.argument);
            return w_.endObject();
        case Op::EndObject:
            return w_.endObject();
        case Op::EndArray:
            return w_.endArray();
        }
    }

    // Writes what the location holds itself; its operands and what follows them are queued.
    void location(const KS_ExprLocation* location) {
        if (!location)
            return w_.null();
        const KsCHostExprLocation* host = KsCHostExprLocation::of(location);
        // A symbol operand is the same object wherever the symbol is read with one type.
        if (host && host->kind() == KsCHostExprLocation::Kind::Symbol)
            return w_.repeated(host->getSymbol(), host->getDataType(), host->getScaling(), [&] {
                w_.beginObject();
                w_.key("kind").string("symbol");
                w_.key("name").string(symbolName(host->getSymbol()));
                jsonTypeAndScaling(w_, *host);
                w_.endObject();
            });
        w_.beginObject();
        if (!host) {
            w_.key("kind").string("unknown");
            return w_.endObject();
        }
        using Kind = KsCHostExprLocation::Kind;
        switch (host->kind()) {
        case Kind::IntegerConstant:
        case Kind::FloatConstant: {
            bool integer = host->kind() == Kind::IntegerConstant;
            w_.key("kind").string("constant");
            w_.key("integer").boolean(integer);
            if (integer)
                w_.key("value").integer(host->integerValue());
            else
                w_.key("value").real(host->floatValue());
            break;
        }
        case Kind::Symbol: // written above
            break;
        case Kind::Text:
            w_.key("kind").string("text");
            w_.key("text").string(host->text());
            break;
        case Kind::DataType:
            w_.key("kind").string("type");
            jsonTypeName(w_.key("name"), host->initialDataType());
            break;
        case Kind::Operation:
            return operation(*host);
        }
        jsonTypeAndScaling(w_, *host);
        w_.endObject();
    }

    void operation(const KsCHostExprLocation& host) {
        using Op = Task::Op;
        const KsCHostOperationData* operation = host.hostOperation();
        if (!operation) {
            w_.key("kind").string("unknown");
            return w_.endObject();
        }
        switch (operation->kind()) {
        case KsCHostOperationData::Kind::Operator:
        case KsCHostOperationData::Kind::Access:
            if (operation->kind() == KsCHostOperationData::Kind::Operator)
                jsonOperatorHead(w_, host, *operation);
            else
                jsonAccessHead(w_, host, static_cast<const KsCHostAccess&>(*operation));
            w_.key("operands").beginArray();
            then({Task::of(Op::EndArray), Task::of(Op::EndObject)});
            for (auto o = operation->operands().rbegin(); o != operation->operands().rend(); ++o)
                tasks_.push_back(Task::value(nullptr, *o));
            return;
        case KsCHostOperationData::Kind::Call: {
            const auto& call = static_cast<const KsCHostCall&>(*operation);
            jsonCallHead(w_, host, call);
            w_.key("arguments").beginArray();
            then({Task::of(Op::EndArray), Task::of(Op::EndObject)});
            for (auto a = call.arguments().rbegin(); a != call.arguments().rend(); ++a) {
                Task argument = Task::of(Op::Argument);
                argument.argument = &*a;
                tasks_.push_back(argument);
            }
            return;
        }
        case KsCHostOperationData::Kind::SizeOf:
            w_.key("kind").string("sizeof");
            jsonTypeAndScaling(w_, host);
            then({Task::value("operand", operation->operands().empty()
                                             ? nullptr
                                             : operation->operands().front()),
                  Task::of(Op::EndObject)});
            return;
        }
        w_.endObject();
    }

    // Writes the statement's members up to its first nested value; the rest is queued.
    void statement(const KsCHostStatement& s) {
        using Kind = KsCHostStatement::Kind;
        using Op = Task::Op;
        if (s.kind() == Kind::Loop)
            return loop(s.loop());
        w_.beginObject();
        switch (s.kind()) {
        case Kind::Expression:
            w_.key("kind").string("expression");
            return then({Task::value("expression", s.expression()), Task::of(Op::EndObject)});
        case Kind::Block: {
            const KsCHostStatementTable* block = tableAt(s, 0);
            w_.key("kind").string("block");
            if (block) {
                jsonSymbols(w_.key("symbols"), block->symbols());
            } else {
                w_.key("symbols").beginArray();
                w_.endArray();
            }
            return then({Task::statements("statements", block), Task::of(Op::EndObject)});
        }
        case Kind::If:
            w_.key("kind").string("if");
            if (s.tables().size() > 1)
                return then({Task::value("condition", s.expression()),
                             Task::tableParts("then", "thenSymbols", tableAt(s, 0)),
                             Task::tableParts("else", "elseSymbols", tableAt(s, 1)),
                             Task::of(Op::EndObject)});
            return then({Task::value("condition", s.expression()),
                         Task::tableParts("then", "thenSymbols", tableAt(s, 0)),
                         Task::of(Op::EndObject)});
        case Kind::Switch: {
            w_.key("kind").string("switch");
            std::size_t count = s.caseValues().size();
            then({Task::tableParts("default", "defaultSymbols", tableAt(s, count)),
                  Task::of(Op::EndObject)});
            // Below the default: the cases in order, in their array, after the value.
            tasks_.push_back(Task::of(Op::EndArray));
            for (std::size_t i = count; i-- > 0;) {
                Task c = Task::of(Op::Case);
                c.statement = &s;
                c.index = i;
                tasks_.push_back(c);
            }
            return then({Task::value("value", s.expression()), Task::of(Op::CasesBegin)});
        }
        case Kind::Return:
            w_.key("kind").string("return");
            tasks_.push_back(Task::of(Op::EndObject));
            if (s.expression())
                tasks_.push_back(Task::value("value", s.expression()));
            return;
        case Kind::Break:
            w_.key("kind").string("break");
            break;
        case Kind::Continue:
            w_.key("kind").string("continue");
            break;
        case Kind::Loop:
        case Kind::Head:
            break;
        }
        w_.endObject();
    }

    void loop(const KsCHostLoopOperation* loop) {
        using Kind = KsCHostLoopOperation::Kind;
        w_.beginObject();
        if (!loop) {
            w_.key("kind").string("unknown");
            return w_.endObject();
        }
        Kind kind = loop->kind();
        w_.key("kind").string(loopKindWord(kind));
        Task tail = Task::of(Task::Op::LoopTail);
        tail.loop = loop;
        then({tail, Task::of(Task::Op::EndObject)});
        if (kind == Kind::For)
            then({Task::value("init", loop->init()), Task::value("condition", loop->condition()),
                  Task::value("step", loop->step())});
        else if (kind != Kind::Generic)
            then({Task::value("condition", loop->condition())});
    }

    void loopTail(const KsCHostLoopOperation& loop) {
        if (loop.getIterContext())
            w_.key("iterationContext").string(contextText(loop.getIterContext()));
        else if (loop.kind() == KsCHostLoopOperation::Kind::Generic)
            w_.key("iterationContext").null();
        if (loop.getLoopSymbol())
            w_.key("loopSymbol").string(symbolName(loop.getLoopSymbol()));
        step(Task::tableParts("body", "bodySymbols", loop.body()));
    }

    JsonWriter& w_;
    std::vector<Task> tasks_;
};

// Every function has a body; it holds the function's symbols in the function's own file only.
void jsonFunction(JsonWriter& w, const KsCHostCodeModel& model, const KsCHostParamSymbol& function,
                  const KsCHostSymbolTable& table) {
    w.beginObject();
    jsonMemberMembers(w, function, table);
    if (function.externClassSet()) {
        auto* smbClass = dynamic_cast<const KsCHostSmbClass*>(function.externClass());
        jsonNameOrNull(w.key("externClass"), smbClass ? &smbClass->name() : nullptr);
    }
    if (function.externStateSet())
        w.key("externState").number(function.externState());
    w.key("defined").boolean(isDefined(model, function));
    w.key("parameters").beginArray();
    for (KsCUnparamSymbol* parameter : function.parameters())
        if (const KsCHostSymbolData* p = KsCHostSymbolData::of(parameter)) {
            w.beginObject();
            jsonSymbolMembers(w, *p);
            w.endObject();
        }
    w.endArray();
    w.key("body").beginObject();
    if (homeElsewhere(function, table) != nullptr) {
        w.key("symbols").beginArray();
        w.endArray();
        w.key("statements").beginArray();
        w.endArray();
    } else {
        jsonSymbols(w.key("symbols"), function.body().symbols());
        w.key("statements");
        JsonBody(w).statements(&function.body());
    }
    w.endObject();
    w.endObject();
}

// ---------------------------------------------------------------------------------------------
// Listing

// A C declarator: `name` declared with `type`, "sint16 *p", "sint16 v[16]", "sint16 m[2][3]".
std::string declaration(const KsCHostDataType* type, std::string declarator) {
    while (type) {
        if (type->isPointer()) {
            const KsCHostDataType* target = type->element();
            bool array = target && (target->isVector() || target->isMatrix());
            declarator = array ? "(*" + declarator + ")" : "*" + declarator;
        } else if (type->isVector()) {
            declarator += "[" + std::to_string(type->columns()) + "]";
        } else if (type->isMatrix()) {
            declarator +=
                "[" + std::to_string(type->rows()) + "][" + std::to_string(type->columns()) + "]";
        } else {
            return type->name() + " " + declarator;
        }
        type = type->element();
    }
    return "? " + declarator;
}

std::string valueList(const std::vector<double>& values, std::size_t from, std::size_t count) {
    std::string text = "{";
    for (std::size_t i = 0; i < count; ++i)
        text += (i ? ", " : "") + number(values[from + i]);
    return text + "}";
}

// A scalar as a number, a vector as {a, b}, a matrix row by row as {{a, b}, {c, d}}.
std::string values(const std::vector<double>& values, int rows, int columns, bool array) {
    if (!array && values.size() == 1)
        return number(values[0]);
    if (rows <= 1 || values.size() != static_cast<std::size_t>(rows) * columns)
        return valueList(values, 0, values.size());
    std::string text = "{";
    for (int r = 0; r < rows; ++r)
        text += (r ? ", " : "") + valueList(values, static_cast<std::size_t>(r) * columns,
                                            static_cast<std::size_t>(columns));
    return text + "}";
}

std::string scalingText(const KS_Scaling* any) {
    auto* scaling = dynamic_cast<const KsCHostScaling*>(any);
    if (!scaling)
        return "-";
    if (scaling->isNamed())
        return scaling->name();
    if (!scaling->isPerElement())
        return "lsb " + number(scaling->lsbs()[0]) + " offset " + number(scaling->offsets()[0]);
    return "lsb " + values(scaling->lsbs(), scaling->rows(), scaling->columns(), true) +
           " offset " + values(scaling->offsets(), scaling->rows(), scaling->columns(), true);
}

std::string quotedText(const std::string& text) {
    return "\"" + text + "\"";
}

std::string comment(const KsCHostSymbolData& symbol, const KsCHostFile* home = nullptr) {
    const KsCHostSmbClass* smbClass = symbol.smbClass();
    std::string text = std::string(listingKindWord(symbol.listingKind())) + ", class " +
                       (smbClass ? smbClass->name() : "-") + ", scaling " +
                       scalingText(symbol.scaling()) + ", flags " + hex(symbol.flags());
    if (symbol.hasSmbKind())
        text += ", kind " + smbKindWord(symbol.smbKind());
    std::vector<std::string> marks = markWords(symbol);
    if (!marks.empty()) {
        text += ", marks";
        for (const std::string& mark : marks)
            text += " " + mark;
    }
    int rows = symbol.valueRows(), columns = symbol.valueColumns();
    bool array = isArray(symbol);
    if (symbol.hasRange()) {
        // A uniform range of an array: one number that holds for every element.
        bool elementwise = array && !symbol.isRangeUniform();
        text += ", min " + values(symbol.minValues(), rows, columns, elementwise) + ", max " +
                values(symbol.maxValues(), rows, columns, elementwise);
    }
    if (!symbol.definition().empty())
        text += ", definition " + quotedText(symbol.definition());
    if (!symbol.comment().empty())
        text += ", comment " + quotedText(symbol.comment());
    if (auto* function = dynamic_cast<const KsCHostParamSymbol*>(&symbol)) {
        if (function->externClassSet()) {
            auto* externClass = dynamic_cast<const KsCHostSmbClass*>(function->externClass());
            text += ", extern class " + (externClass ? externClass->name() : std::string("-"));
        }
        if (function->externStateSet())
            text += ", extern state " + std::to_string(function->externState());
    }
    if (home)
        text += ", from " + home->name();
    return "  /* " + text + " */";
}

// An expression as C writes it, appended to `out`, and the notes on its operations in the
// order they are evaluated (operands first): each operation's level, and its data type,
// scaling, range and flags where they differ from what docs/icode-listing.md calls the
// obvious; accesses' strictness marks; a location's data type and scaling when they were
// changed after it was made.
//
// The expression is written from a work list instead of by recursion, every level of it: the
// module builds chains as deep as they are long. What a location writes after an operand (an
// operator, a closing parenthesis, its note) waits on the list below the operand.
class ExpressionWriter {
public:
    ExpressionWriter(const KsCHostCodeModel& model, std::vector<std::string>& notes)
        : model_(model), notes_(notes) {}

    // The note of one operation alone, without writing its operands.
    void noteOn(const KsCHostExprLocation& location) {
        if (location.kind() == KsCHostExprLocation::Kind::Operation && location.hostOperation())
            note(location);
    }

    void write(std::string& out, const KS_ExprLocation* location) {
        tasks_.push_back(task(Task::Op::Write, location));
        while (!tasks_.empty()) {
            Task current = std::move(tasks_.back());
            tasks_.pop_back();
            step(out, current);
        }
        insertOpenings(out);
    }

private:
    struct Task {
        enum class Op {
            Write,         // the location as it is
            Operand,       // the location, in parentheses when it binds less than `precedence`
            PrefixOperand, // a prefix operator's operand, parenthesised where the two clash
            Clash,         // the end of a prefix operand that started at `start`
            Text,          // `text` as it is
            Note,          // the note of the operation at `location`
        };
        Op op = Op::Text;
        const KS_ExprLocation* location = nullptr;
        int precedence = 0;
        std::string text;
        std::size_t start = 0;
    };

    static Task task(Task::Op op, const KS_ExprLocation* location = nullptr) {
        Task task;
        task.op = op;
        task.location = location;
        return task;
    }
    static Task operandTask(const KS_ExprLocation* location, int precedence) {
        Task operand = task(Task::Op::Operand, location);
        operand.precedence = precedence;
        return operand;
    }
    static Task textTask(std::string text) {
        Task piece = task(Task::Op::Text);
        piece.text = std::move(text);
        return piece;
    }

    // Queues the parts of a location in their order, before what was queued already.
    void then(std::vector<Task>& parts) {
        for (auto part = parts.rbegin(); part != parts.rend(); ++part)
            tasks_.push_back(std::move(*part));
        parts.clear();
    }

    void step(std::string& out, Task& current) {
        switch (current.op) {
        case Task::Op::Write:
            return writeLocation(out, current.location);
        case Task::Op::Operand:
            if (precedenceOf(current.location) < current.precedence) {
                out += "(";
                tasks_.push_back(textTask(")"));
            }
            tasks_.push_back(task(Task::Op::Write, current.location));
            return;
        case Task::Op::PrefixOperand: {
            // "- -1", "- --x" and "&&" would read as other tokens: the operand's first
            // character decides, once it is written.
            Task clash = task(Task::Op::Clash);
            clash.text = std::move(current.text);
            clash.start = out.size();
            tasks_.push_back(std::move(clash));
            tasks_.push_back(operandTask(current.location, 15));
            return;
        }
        case Task::Op::Clash:
            if (out.size() > current.start && out[current.start] == current.text[0]) {
                openings_.push_back(current.start);
                out += ")";
            }
            return;
        case Task::Op::Text:
            out += current.text;
            return;
        case Task::Op::Note:
            return note(*KsCHostExprLocation::of(current.location));
        }
    }

    // The opening parentheses of clashing prefix operands, which were known only after the
    // operand was written, go in at the end in one pass.
    void insertOpenings(std::string& out) {
        if (openings_.empty())
            return;
        std::sort(openings_.begin(), openings_.end());
        std::string text;
        text.reserve(out.size() + openings_.size());
        std::size_t from = 0;
        for (std::size_t at : openings_) {
            text.append(out, from, at - from);
            text += '(';
            from = at;
        }
        text.append(out, from, std::string::npos);
        out = std::move(text);
        openings_.clear();
    }

    void writeLocation(std::string& out, const KS_ExprLocation* location) {
        const KsCHostExprLocation* host = location ? KsCHostExprLocation::of(location) : nullptr;
        if (!host) {
            out += "?";
            return;
        }
        using Kind = KsCHostExprLocation::Kind;
        switch (host->kind()) {
        case Kind::IntegerConstant:
            out += std::to_string(host->integerValue());
            noteChanges(*host, constantText(*host));
            return;
        case Kind::FloatConstant:
            out += realNumber(host->floatValue());
            noteChanges(*host, constantText(*host));
            return;
        case Kind::Symbol:
            out += symbolName(host->getSymbol());
            noteChanges(*host, symbolName(host->getSymbol()));
            return;
        case Kind::Text:
            out += host->text();
            noteChanges(*host, host->text());
            return;
        case Kind::DataType:
            out += typeText(host->initialDataType());
            noteChanges(*host, typeText(host->initialDataType()));
            return;
        case Kind::Operation:
            break;
        }
        const KsCHostOperationData* operation = host->hostOperation();
        if (!operation) {
            out += "?";
            return;
        }
        switch (operation->kind()) {
        case KsCHostOperationData::Kind::Operator:
            writeOperator(out, *operation);
            break;
        case KsCHostOperationData::Kind::Access:
            writeAccess(out, static_cast<const KsCHostAccess&>(*operation));
            break;
        case KsCHostOperationData::Kind::Call:
            writeCall(out, static_cast<const KsCHostCall&>(*operation));
            break;
        case KsCHostOperationData::Kind::SizeOf:
            out += "sizeof(";
            parts_.push_back(task(Task::Op::Write, operandAt(*operation, 0)));
            parts_.push_back(textTask(")"));
            break;
        }
        parts_.push_back(task(Task::Op::Note, host));
        then(parts_);
    }

    static std::string constantText(const KsCHostExprLocation& constant) {
        return constant.kind() == KsCHostExprLocation::Kind::IntegerConstant
                   ? std::to_string(constant.integerValue())
                   : realNumber(constant.floatValue());
    }

    // The type a type location names, whatever type it was given afterwards.
    static std::string typeNamed(const KS_ExprLocation* location) {
        const KsCHostExprLocation* host = KsCHostExprLocation::of(location);
        return typeText(host ? host->initialDataType() : nullptr);
    }

    static const KS_ExprLocation* operandAt(const KsCHostOperationData& operation,
                                            std::size_t index) {
        return index < operation.operands().size() ? operation.operands()[index] : nullptr;
    }

    // A prefix operator's operand; `text` is the operator's spelling.
    void prefixOperand(const char* text, const KS_ExprLocation* location) {
        char last = text[0] ? text[std::char_traits<char>::length(text) - 1] : ' ';
        if (last == '-' || last == '+' || last == '&') {
            Task operand = task(Task::Op::PrefixOperand, location);
            operand.text = std::string(1, last);
            parts_.push_back(std::move(operand));
        } else {
            parts_.push_back(operandTask(location, 15));
        }
    }

    // Queues the operator's parts in parts_; what comes before its first operand is written.
    void writeOperator(std::string& out, const KsCHostOperationData& operation) {
        std::string name = operatorName(operation);
        Syntax syntax = syntaxOf(name);
        const KS_ExprLocation* first = operandAt(operation, 0);
        const KS_ExprLocation* second = operandAt(operation, 1);
        int p = syntax.precedence;
        switch (syntax.form) {
        case Syntax::Form::Postfix:
            parts_.push_back(operandTask(first, 16));
            parts_.push_back(textTask(syntax.text));
            break;
        case Syntax::Form::Prefix:
            out += syntax.text;
            prefixOperand(syntax.text, first);
            break;
        case Syntax::Form::Cast:
            out += "(" + typeNamed(second) + ")";
            prefixOperand("", first);
            break;
        case Syntax::Form::Binary:
            parts_.push_back(operandTask(first, syntax.rightToLeft ? p + 1 : p));
            parts_.push_back(textTask(name == "," ? ", " : std::string(" ") + syntax.text + " "));
            parts_.push_back(operandTask(second, syntax.rightToLeft ? p : p + 1));
            break;
        case Syntax::Form::Ternary:
            parts_.push_back(operandTask(first, p + 1));
            parts_.push_back(textTask(" ? "));
            parts_.push_back(operandTask(second, 2));
            parts_.push_back(textTask(" : "));
            parts_.push_back(operandTask(operandAt(operation, 2), p));
            break;
        case Syntax::Form::Primary:
        case Syntax::Form::Call:
            out += name + "(";
            for (std::size_t i = 0; i < operation.operands().size(); ++i) {
                if (i)
                    parts_.push_back(textTask(", "));
                parts_.push_back(operandTask(operation.operands()[i], 2));
            }
            parts_.push_back(textTask(")"));
            break;
        }
    }

    void writeAccess(std::string& out, const KsCHostAccess& access) {
        std::string symbol = symbolName(access.symbol());
        switch (access.form()) {
        case KsEHostAccessForm::Scalar:
            out += symbol;
            break;
        case KsEHostAccessForm::Vector:
        case KsEHostAccessForm::Matrix:
            out += symbol;
            for (const KS_ExprLocation* index : access.operands()) {
                parts_.push_back(textTask("["));
                parts_.push_back(task(Task::Op::Write, index));
                parts_.push_back(textTask("]"));
            }
            break;
        case KsEHostAccessForm::Slice:
            out += symbol + "[" + contextText(access.iterContext());
            if (access.offset() != 0)
                out += (access.offset() < 0 ? " - " : " + ") +
                       std::to_string(std::abs(static_cast<long long>(access.offset())));
            out += "]";
            break;
        case KsEHostAccessForm::Ref:
            out += "&";
            prefixOperand("&", operandAt(access, 0));
            break;
        case KsEHostAccessForm::Deref:
            out += "*";
            prefixOperand("*", operandAt(access, 0));
            break;
        }
    }

    void writeCall(std::string& out, const KsCHostCall& call) {
        out += symbolName(call.function()) + "(";
        for (std::size_t i = 0; i < call.arguments().size(); ++i) {
            if (i)
                parts_.push_back(textTask(", "));
            parts_.push_back(operandTask(call.arguments()[i].value, 2));
        }
        parts_.push_back(textTask(")"));
    }

    // The note of an operation, made once its operands are written.
    void note(const KsCHostExprLocation& location) {
        const KsCHostOperationData& operation = *location.hostOperation();
        switch (operation.kind()) {
        case KsCHostOperationData::Kind::Operator:
            return noteOperator(location, operation, operatorName(operation));
        case KsCHostOperationData::Kind::Access:
            return noteAccess(location, static_cast<const KsCHostAccess&>(operation));
        case KsCHostOperationData::Kind::Call:
            return noteCall(location, static_cast<const KsCHostCall&>(operation));
        case KsCHostOperationData::Kind::SizeOf:
            return noteChanges(location, "sizeof");
        }
    }

    void noteAccess(const KsCHostExprLocation& location, const KsCHostAccess& access) {
        std::string note = accessFormWord(access.form());
        if (access.symbol())
            note += " " + symbolName(access.symbol());
        std::size_t plain = note.size();
        for (const auto& [level, state] : access.strictnessMarks()) {
            note += state == KsEHostMarkState::Marked ? " strict" : " !strict";
            if (level != 0)
                note += "@" + std::to_string(level);
        }
        note += changes(location);
        if (note.size() > plain)
            notes_.push_back(std::move(note));
    }

    void noteCall(const KsCHostExprLocation& location, const KsCHostCall& call) {
        std::string note = symbolName(call.function()) + "()" +
                           (call.isMacroCall() ? " macro " : " ") + levelWord(call.level()) + " (";
        for (std::size_t i = 0; i < call.arguments().size(); ++i) {
            const KsCHostCall::Argument& a = call.arguments()[i];
            note += (i ? ", " : "") + (a.access ? a.access->getName().str() : std::string("-"));
            const KS_DataType* valueType = a.value ? a.value->getDataType() : nullptr;
            const KS_Scaling* valueScaling = a.value ? a.value->getScaling() : nullptr;
            if (a.type && a.type != valueType)
                note += " type " + typeText(a.type);
            if (a.scaling && a.scaling != valueScaling)
                note += " scaling " + scalingText(a.scaling);
            if (!a.name.empty())
                note += " name " + a.name;
        }
        note += ")";
        if (auto* range = KsCHostRange::of(call.range()))
            note += " " + rangeText(*range);
        notes_.push_back(note + changes(location));
    }

    void noteOperator(const KsCHostExprLocation& location, const KsCHostOperationData& operation,
                      const std::string& name) {
        std::string note = name + " " + levelWord(operation.level());
        Reference reference = referenceOf(model_, operation);
        if (location.getDataType() != reference.type)
            note += " type " + typeText(location.getDataType());
        if (location.getScaling() != reference.scaling)
            note += " scaling " + scalingText(location.getScaling());
        auto* range = KsCHostRange::of(operation.range());
        if (range && !isTypeRange(*range, location.getDataType()))
            note += " " + rangeText(*range);
        else if (!operation.range() && operation.operands().size() != 3)
            note += " no range";
        if (operation.flags() != 0)
            note += " flags " + hex(operation.flags());
        notes_.push_back(std::move(note));
    }

public:
    static std::string rangeText(const KsCHostRange& range) {
        if (range.isPointerRange())
            return "range pointer";
        return "range [" + limitText(range.lower()) + ", " + limitText(range.upper()) + "]";
    }

private:
    // " type T scaling S" for what changed since the location was made; empty when nothing.
    static std::string changes(const KsCHostExprLocation& location) {
        std::string text;
        if (location.getDataType() != location.initialDataType())
            text += " type " + typeText(location.getDataType());
        if (location.getScaling() != location.initialScaling())
            text += " scaling " + scalingText(location.getScaling());
        return text;
    }

    void noteChanges(const KsCHostExprLocation& location, const std::string& label) {
        std::string text = changes(location);
        if (!text.empty())
            notes_.push_back(label + text);
    }

    const KsCHostCodeModel& model_;
    std::vector<std::string>& notes_;
    std::vector<Task> tasks_;
    std::vector<Task> parts_;           // the parts of the location being written, in order
    std::vector<std::size_t> openings_; // where a clashing prefix operand's "(" goes
};

class Listing {
public:
    explicit Listing(const KsCHostCodeModel& model) : model_(model) {}

    std::string print() {
        bool first = true;
        for (const auto& file : model_.applicationServer().files()) {
            if (!isListed(*file))
                continue;
            if (!first)
                out_ += "\n";
            first = false;
            printFile(*file);
        }
        return std::move(out_);
    }

private:
    // One line of the listing. Its names come from test files and the configuration and may
    // hold any byte: a newline in a file name must not make a line of its own.
    void emit(const std::string& text) {
        appendLineText(out_, text);
        out_ += '\n';
    }

    void printFile(const KsCHostFile& file) {
        std::string text = "file " + file.name();
        if (file.kind() == KsCHostFile::Kind::Library)
            text += " (library)";
        else if (file.kind() == KsCHostFile::Kind::DataDictionary)
            text += " (data dictionary)";
        emit(text);
        printMembers(file.table().symbols(), 2);
    }

    void printMembers(const KsCHostSymbolTable& table, int indent) {
        for (KsCSymbol* member : table.getMembers()) {
            const KsCHostSymbolData* data = KsCHostSymbolData::of(member);
            const KsCHostFile* home = data ? homeElsewhere(*data, table) : nullptr;
            if (auto* function = dynamic_cast<const KsCHostParamSymbol*>(member))
                printFunction(*function, indent, home);
            else if (auto* variable = dynamic_cast<const KsCHostUnparamSymbol*>(member))
                printVariable(*variable, variable->name(), indent, home);
        }
    }

    void printVariable(const KsCHostUnparamSymbol& symbol, const std::string& qualifiedName,
                       int indent, const KsCHostFile* home = nullptr) {
        std::string text = std::string(static_cast<std::size_t>(indent), ' ') +
                           declaration(symbol.hostType(), qualifiedName);
        if (symbol.hasInit())
            text += " = " + values(symbol.initValues(), symbol.valueRows(), symbol.valueColumns(),
                                   isArray(symbol));
        emit(text + ";" + comment(symbol, home));
        for (int i = 0; i < symbol.getNrOfComponents(); ++i)
            if (auto* c = dynamic_cast<const KsCHostUnparamSymbol*>(symbol.getComponent(i)))
                printVariable(*c, qualifiedName + "." + c->name(), indent + 2);
    }

    // The body is shown in the function's own file; elsewhere the function reads as declared.
    void printFunction(const KsCHostParamSymbol& function, int indent, const KsCHostFile* home) {
        std::string margin(static_cast<std::size_t>(indent), ' ');
        bool defined = !home && isDefined(model_, function);
        std::string end = defined ? "" : ";";
        std::string head = margin + declaration(function.hostType(), function.name()) + "(";
        const auto& parameters = function.parameters();
        if (parameters.empty()) {
            // As the test files write it: they have no `(void)` parameter list.
            emit(head + ")" + end + comment(function, home));
        } else {
            emit(head + comment(function, home));
            for (std::size_t i = 0; i < parameters.size(); ++i) {
                const KsCHostSymbolData* p = KsCHostSymbolData::of(parameters[i]);
                if (!p)
                    continue;
                bool last = i + 1 == parameters.size();
                emit(margin + "    " + declaration(p->hostType(), p->name()) +
                     (last ? ")" + end : ",") + comment(*p));
            }
        }
        if (!defined)
            return;
        out_ += margin + "{\n";
        printTable(&function.body(), indent + 2);
        out_ += margin + "}\n";
    }

    // ------------------------------------------------------------------------------------------
    // Bodies

    // A body is printed from a work list instead of by recursion, so that no nesting of
    // statements exhausts the stack: a table's statements, and the nested tables and closing
    // lines of a statement whose head is printed, wait on it in their order.
    struct Pending {
        enum class Kind { Table, StatementFrom, Line };
        Kind kind = Kind::Line;
        int indent = 0;
        const KsCHostStatementTable* table = nullptr;
        const KsCHostStatement* statement = nullptr;
        std::string text;
        std::vector<std::string> notes;
    };

    static Pending tableOf(const KsCHostStatementTable* table, int indent) {
        Pending pending;
        pending.kind = Pending::Kind::Table;
        pending.indent = indent;
        pending.table = table;
        return pending;
    }
    static Pending statementsFrom(const KsCHostStatement* statement, int indent) {
        Pending pending;
        pending.kind = Pending::Kind::StatementFrom;
        pending.indent = indent;
        pending.statement = statement;
        return pending;
    }
    static Pending lineOf(int indent, std::string text, std::vector<std::string> notes = {}) {
        Pending pending;
        pending.kind = Pending::Kind::Line;
        pending.indent = indent;
        pending.text = std::move(text);
        pending.notes = std::move(notes);
        return pending;
    }

    // A table's symbols, then its statements. Listing a symbol can list a function with a body
    // of its own, so each call works off only what it queued.
    void printTable(const KsCHostStatementTable* table, int indent) {
        std::size_t base = pending_.size();
        pending_.push_back(tableOf(table, indent));
        while (pending_.size() > base) {
            Pending next = std::move(pending_.back());
            pending_.pop_back();
            switch (next.kind) {
            case Pending::Kind::Table:
                if (!next.table)
                    break;
                printMembers(next.table->symbols(), next.indent);
                if (const KsCHostStatement* first = next.table->firstStatement())
                    pending_.push_back(statementsFrom(first, next.indent));
                break;
            case Pending::Kind::StatementFrom:
                if (const KsCHostStatement* after = next.statement->next())
                    pending_.push_back(statementsFrom(after, next.indent));
                printStatement(*next.statement, next.indent);
                break;
            case Pending::Kind::Line:
                line(next.indent, next.text, next.notes);
                break;
            }
        }
    }

    // Queues what follows a statement's head line, in its order, before what was queued.
    void then(std::vector<Pending>& later) {
        for (auto p = later.rbegin(); p != later.rend(); ++p)
            pending_.push_back(std::move(*p));
        later.clear();
    }

    // One line: the margin, the text and the notes as a comment.
    void line(int indent, const std::string& text, const std::vector<std::string>& notes) {
        std::string whole = std::string(static_cast<std::size_t>(indent), ' ') + text;
        for (std::size_t i = 0; i < notes.size(); ++i)
            whole += (i ? "; " : "  /* ") + notes[i];
        emit(notes.empty() ? whole : whole + " */");
    }

    std::string expression(const KS_ExprLocation* location, std::vector<std::string>& notes) {
        std::string text;
        ExpressionWriter(model_, notes).write(text, location);
        return text;
    }

    // A nested table in braces that the line before opened: its content, then the closing line.
    static void braced(std::vector<Pending>& later, const KsCHostStatementTable* table, int indent,
                       std::string close = "}", std::vector<std::string> notes = {}) {
        later.push_back(tableOf(table, indent + 2));
        later.push_back(lineOf(indent, std::move(close), std::move(notes)));
    }

    static const KsCHostStatementTable* tableAt(const KsCHostStatement& s, std::size_t index) {
        return index < s.tables().size() ? s.tables()[index] : nullptr;
    }

    // Prints the statement's head line and queues the rest.
    void printStatement(const KsCHostStatement& s, int indent) {
        std::vector<std::string> notes;
        std::vector<Pending> later;
        using Kind = KsCHostStatement::Kind;
        switch (s.kind()) {
        case Kind::Expression:
            line(indent, expression(s.expression(), notes) + ";", notes);
            return;
        case Kind::Block:
            line(indent, "{", {});
            braced(later, tableAt(s, 0), indent);
            return then(later);
        case Kind::If:
            line(indent, "if (" + expression(s.expression(), notes) + ") {", notes);
            if (s.tables().size() > 1) {
                braced(later, tableAt(s, 0), indent, "} else {");
                braced(later, tableAt(s, 1), indent);
            } else {
                braced(later, tableAt(s, 0), indent);
            }
            return then(later);
        case Kind::Switch:
            return printSwitch(s, indent);
        case Kind::Loop:
            return printLoop(s.loop(), indent);
        case Kind::Return:
            line(indent,
                 s.expression() ? "return " + expression(s.expression(), notes) + ";" : "return;",
                 notes);
            return;
        case Kind::Break:
            line(indent, "break;", {});
            return;
        case Kind::Continue:
            line(indent, "continue;", {});
            return;
        case Kind::Head:
            return;
        }
    }

    void printSwitch(const KsCHostStatement& s, int indent) {
        std::vector<std::string> notes;
        line(indent, "switch (" + expression(s.expression(), notes) + ") {", notes);
        std::vector<Pending> later;
        const auto& values = s.caseValues();
        for (std::size_t i = 0; i < values.size(); ++i) {
            std::vector<std::string> caseNotes;
            std::string head = "case " + expression(values[i], caseNotes) + ": {";
            later.push_back(lineOf(indent + 2, std::move(head), std::move(caseNotes)));
            braced(later, tableAt(s, i), indent + 2);
        }
        later.push_back(lineOf(indent + 2, "default: {"));
        braced(later, tableAt(s, values.size()), indent + 2);
        later.push_back(lineOf(indent, "}"));
        then(later);
    }

    void printLoop(const KsCHostLoopOperation* loop, int indent) {
        if (!loop) {
            line(indent, "loop ?;", {});
            return;
        }
        // The loop's own facts lead the notes of its head line.
        std::vector<std::string> notes;
        if (loop->getIterContext())
            notes.push_back("context " + contextText(loop->getIterContext()));
        if (loop->getLoopSymbol())
            notes.push_back("loop symbol " + symbolName(loop->getLoopSymbol()));
        std::vector<Pending> later;
        switch (loop->kind()) {
        case KsCHostLoopOperation::Kind::While:
            line(indent, "while (" + expression(loop->condition(), notes) + ") {", notes);
            braced(later, loop->body(), indent);
            break;
        case KsCHostLoopOperation::Kind::DoWhile: {
            line(indent, "do {", notes);
            std::vector<std::string> conditionNotes;
            std::string condition = expression(loop->condition(), conditionNotes);
            braced(later, loop->body(), indent, "} while (" + condition + ");",
                   std::move(conditionNotes));
            break;
        }
        case KsCHostLoopOperation::Kind::For: {
            std::string head = "for (" + expression(loop->init(), notes) + "; ";
            head += expression(loop->condition(), notes) + "; ";
            head += expression(loop->step(), notes) + ") {";
            line(indent, head, notes);
            braced(later, loop->body(), indent);
            break;
        }
        case KsCHostLoopOperation::Kind::Generic:
            line(indent, "loop {", notes);
            braced(later, loop->body(), indent);
            break;
        }
        then(later);
    }

    const KsCHostCodeModel& model_;
    std::string out_;
    std::vector<Pending> pending_;
};

} // namespace

std::string KsCHostICodePrinter::listing(const KsCHostCodeModel& model) {
    return Listing(model).print();
}

void KsCHostICodePrinter::writeJson(const KsCHostCodeModel& model, int indent,
                                    const std::function<void(std::string_view)>& flush) {
    JsonWriter w(flush, indent);
    w.beginObject();
    w.key("files").beginArray();
    for (const auto& file : model.applicationServer().files()) {
        if (!isListed(*file))
            continue;
        const KsCHostSymbolTable& table = file->table().symbols();
        w.beginObject();
        w.key("name").string(file->name());
        w.key("kind").string(fileKindWord(file->kind()));
        // Symbols first, then functions, each in the file's order.
        w.key("symbols").beginArray();
        for (KsCSymbol* member : table.getMembers())
            if (!asHost<KsCHostParamSymbol, KsCHostUnparamSymbol>(member))
                if (const KsCHostSymbolData* symbol = KsCHostSymbolData::of(member)) {
                    w.beginObject();
                    jsonMemberMembers(w, *symbol, table);
                    w.endObject();
                }
        w.endArray();
        w.key("functions").beginArray();
        for (KsCSymbol* member : table.getMembers())
            if (auto* function = asHost<KsCHostParamSymbol, KsCHostUnparamSymbol>(member))
                jsonFunction(w, model, *function, table);
        w.endArray();
        w.endObject();
    }
    w.endArray();
    w.endObject();
}

std::string KsCHostICodePrinter::json(const KsCHostCodeModel& model) {
    std::string text;
    writeJson(model, 0, [&text](std::string_view piece) { text += piece; });
    return text;
}

std::string KsCHostICodePrinter::symbolDeclaration(const KsCHostSymbolData& symbol) {
    return declaration(symbol.hostType(), symbol.name());
}

std::string KsCHostICodePrinter::symbolRecord(const KsCHostSymbolData& symbol) {
    // The comment as the listing writes it, "  /* TEXT */", without its delimiters.
    std::string text = comment(symbol);
    constexpr std::string_view kOpen = "  /* ", kClose = " */";
    return text.substr(kOpen.size(), text.size() - kOpen.size() - kClose.size());
}

std::string KsCHostICodePrinter::operationNote(const KsCHostCodeModel& model,
                                               const KS_ExprLocation* location) {
    const KsCHostExprLocation* host = KsCHostExprLocation::of(location);
    if (!host)
        return {};
    std::vector<std::string> notes;
    ExpressionWriter(model, notes).noteOn(*host);
    return notes.empty() ? std::string() : notes.front();
}

std::string KsCHostICodePrinter::locationValues(const KS_ExprLocation* location) {
    const KsCHostExprLocation* host = KsCHostExprLocation::of(location);
    if (!host)
        return {};
    std::string text =
        "type " + typeText(host->getDataType()) + ", scaling " + scalingText(host->getScaling());
    const KsCHostOperationData* operation = host->hostOperation();
    if (!operation)
        return text;
    if (auto* range = KsCHostRange::of(operation->range()))
        text += ", " + ExpressionWriter::rangeText(*range);
    else if (operation->kind() == KsCHostOperationData::Kind::Operator)
        text += ", no range";
    if (operation->flags() != 0)
        text += ", flags " + hex(operation->flags());
    return text;
}
