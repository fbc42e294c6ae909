#include "KsCHostICodePrinter.h"

#include "KsCHostCodeModel.h"
#include "KsCHostLineText.h"

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string_view>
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

// ---------------------------------------------------------------------------------------------
// JSON

// Writes JSON as the report shows it: two spaces of indentation per level, one member or
// element per line, "{}" and "[]" for empty containers. The text goes out in pieces through the
// flush function, so a large model never stands in memory as one string.
class JsonWriter {
public:
    using Flush = std::function<void(std::string_view)>;

    // `indent`: the column at which the outermost value's closing bracket stands.
    JsonWriter(const Flush& flush, int indent) : flush_(flush), indent_(indent) {}
    ~JsonWriter() { finish(); }
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    void finish() {
        if (!out_.empty())
            flush_(out_);
        out_.clear();
    }

    // Keys are the printer's own words and need no escapes.
    JsonWriter& key(std::string_view name) {
        element();
        out_ += '"';
        out_ += name;
        out_ += "\": ";
        afterKey_ = true;
        return *this;
    }
    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }

    void null() {
        element();
        out_ += "null";
    }
    void boolean(bool value) {
        element();
        out_ += value ? "true" : "false";
    }
    void string(std::string_view text) {
        element();
        quoted(text);
    }
    void integer(std::int64_t value) {
        element();
        char buffer[24];
        out_.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
    }
    // A value written as its shortest text: an integer when it has no fraction.
    void number(double value) {
        element();
        char buffer[64];
        auto text = std::string_view(buffer, std::to_chars(buffer, buffer + 64, value).ptr);
        if (!std::isfinite(value)) {
            out_ += "null";
        } else if (text.find_first_not_of("-0123456789") != std::string_view::npos) {
            floating(value);
        } else if (value == 0) {
            out_ += '0';
        } else {
            // Integers beyond 64 bits read as floating values.
            std::int64_t asSigned = 0;
            std::uint64_t asUnsigned = 0;
            bool fits = text[0] == '-'
                            ? std::from_chars(text.data(), text.data() + text.size(), asSigned).ec ==
                                  std::errc()
                            : std::from_chars(text.data(), text.data() + text.size(), asUnsigned)
                                      .ec == std::errc();
            if (fits)
                out_ += text;
            else
                floating(value);
        }
    }
    // A floating value, written as one ("2.0").
    void real(double value) {
        element();
        if (std::isfinite(value))
            floating(value);
        else
            out_ += "null";
    }

private:
    void open(char bracket) {
        element();
        out_ += bracket;
        hasElements_.push_back(false);
    }
    void close(char bracket) {
        bool any = hasElements_.back();
        hasElements_.pop_back();
        if (any)
            newLine(indent_ + 2 * static_cast<int>(hasElements_.size()));
        out_ += bracket;
        if (out_.size() >= kFlushSize)
            finish();
    }
    // Places the next member or element: behind its key, or on a line of its own.
    void element() {
        if (afterKey_) {
            afterKey_ = false;
            return;
        }
        if (hasElements_.empty())
            return;
        if (hasElements_.back())
            out_ += ',';
        hasElements_.back() = true;
        newLine(indent_ + 2 * static_cast<int>(hasElements_.size()));
    }
    // A line break and the indentation of the next line, in one append.
    void newLine(int indent) {
        static const std::string blanks = "\n" + std::string(4096, ' ');
        auto count = static_cast<std::size_t>(indent) + 1;
        if (count <= blanks.size())
            out_.append(blanks, 0, count);
        else
            out_.append(1, '\n').append(count - 1, ' ');
    }

    // Floating values in the same shortest form as the JSON library's own output, which the
    // report has always shown.
    void floating(double value) { out_ += nlohmann::json(value).dump(); }

    // Bytes are taken as Latin-1: control characters are escaped, bytes beyond ASCII become
    // their UTF-8 form, so the text is valid JSON whatever bytes a test file gave a name.
    void quoted(std::string_view text) {
        static const char digits[] = "0123456789abcdef";
        out_ += '"';
        std::size_t plain = 0; // start of the run of bytes that are copied as they are
        for (std::size_t i = 0; i < text.size(); ++i) {
            auto c = static_cast<unsigned char>(text[i]);
            if (!kEscaped[c])
                continue;
            out_.append(text.data() + plain, i - plain);
            plain = i + 1;
            switch (c) {
            case '"':
                out_ += "\\\"";
                break;
            case '\\':
                out_ += "\\\\";
                break;
            case '\b':
                out_ += "\\b";
                break;
            case '\f':
                out_ += "\\f";
                break;
            case '\n':
                out_ += "\\n";
                break;
            case '\r':
                out_ += "\\r";
                break;
            case '\t':
                out_ += "\\t";
                break;
            default:
                if (c < 0x20) {
                    const char escape[] = {'\\', 'u', '0', '0', digits[c >> 4], digits[c & 15]};
                    out_.append(escape, sizeof escape);
                } else {
                    const char utf8[] = {static_cast<char>(0xc0 | (c >> 6)),
                                         static_cast<char>(0x80 | (c & 0x3f))};
                    out_.append(utf8, sizeof utf8);
                }
            }
        }
        out_.append(text.data() + plain, text.size() - plain);
        out_ += '"';
    }

    // The bytes that quoted() does not copy as they are.
    static constexpr auto kEscaped = [] {
        std::array<bool, 256> escaped{};
        for (int c = 0; c < 256; ++c)
            escaped[c] = c < 0x20 || c >= 0x80 || c == '"' || c == '\\';
        return escaped;
    }();
    static constexpr std::size_t kFlushSize = 1 << 16;
    const Flush& flush_;
    int indent_;
    std::string out_;
    std::vector<char> hasElements_; // per open container: whether it has an element yet
    bool afterKey_ = false;
};

// ---------------------------------------------------------------------------------------------
// Bodies: what both forms say about statements and expression locations

// Deeper expressions and statements are cut off: "..." in the listing, {"kind": "elided"} in
// the JSON. Nothing a test file holds comes near; it keeps the printer's recursion and the
// JSON's indentation bounded whatever the model holds.
constexpr int kMaxNesting = 200;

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
    if (auto* unparam = dynamic_cast<const KsCHostUnparamSymbol*>(symbol))
        return unparam->path();
    return symbol->getName().str();
}

// The variable a component belongs to; the symbol itself otherwise.
std::string outermostName(const KsCSymbol* symbol) {
    auto* unparam = dynamic_cast<const KsCHostUnparamSymbol*>(symbol);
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
        return std::to_string(limit.integer);
    case KsCHostRange::LimitKind::Float:
        return realNumber(limit.real);
    case KsCHostRange::LimitKind::Unset:
        break;
    }
    return "?";
}

void jsonLimit(JsonWriter& w, const KsCHostRange::Limit& limit) {
    switch (limit.kind) {
    case KsCHostRange::LimitKind::Integer:
        return w.integer(limit.integer);
    case KsCHostRange::LimitKind::Float:
        return w.real(limit.real);
    case KsCHostRange::LimitKind::Unset:
        break;
    }
    w.null();
}

// True when the range says no more than the result type: its full range with limits of the
// type's kind (floating limits for a floating type, integer limits otherwise), or the pointer
// range of a pointer.
bool isTypeRange(const KsCHostRange& range, const KS_DataType* any) {
    auto* type = dynamic_cast<const KsCHostDataType*>(any);
    if (range.isPointerRange())
        return type && type->isPointer();
    if (!type || !type->isNumerical())
        return false;
    auto kind = type->isFloat() ? KsCHostRange::LimitKind::Float : KsCHostRange::LimitKind::Integer;
    return range.lower().kind == kind && range.upper().kind == kind &&
           range.lower().value() == type->minValue() && range.upper().value() == type->maxValue();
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
    auto* scaling = dynamic_cast<const KsCHostScaling*>(any);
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
        jsonValues(w.key("min"), symbol.minValues(), array);
        jsonValues(w.key("max"), symbol.maxValues(), array);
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
    if (auto* unparam = dynamic_cast<const KsCHostUnparamSymbol*>(&symbol);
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

void jsonLocation(JsonWriter& w, const KS_ExprLocation* location, int depth);

void jsonOperands(JsonWriter& w, const std::vector<KS_ExprLocation*>& operands, int depth) {
    w.beginArray();
    for (const KS_ExprLocation* operand : operands)
        jsonLocation(w, operand, depth + 1);
    w.endArray();
}

// "kind" and what names the location come first, then its type and scaling, then the rest.
void jsonTypeAndScaling(JsonWriter& w, const KS_ExprLocation& location) {
    if (location.getDataType())
        w.key("type").string(typeText(location.getDataType()));
    else
        w.key("type").null();
    jsonScaling(w.key("scaling"), location.getScaling());
}

void jsonOperator(JsonWriter& w, const KS_ExprLocation& location,
                  const KsCHostOperationData& operation, int depth) {
    w.key("kind").string("operation");
    w.key("operator").string(operatorName(operation));
    if (operation.level() == KsEHostOpLevel::None)
        w.key("level").null();
    else
        w.key("level").string(levelWord(operation.level()));
    jsonTypeAndScaling(w, location);
    auto* range = dynamic_cast<const KsCHostRange*>(operation.range());
    if (range) {
        jsonLimit(w.key("min"), range->lower());
        jsonLimit(w.key("max"), range->upper());
    } else {
        w.key("min").null();
        w.key("max").null();
    }
    w.key("flags").number(operation.flags());
    jsonOperands(w.key("operands"), operation.operands(), depth);
}

void jsonAccess(JsonWriter& w, const KS_ExprLocation& location, const KsCHostAccess& access,
                int depth) {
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
    jsonOperands(w.key("operands"), access.operands(), depth);
}

void jsonCall(JsonWriter& w, const KS_ExprLocation& location, const KsCHostCall& call,
              int depth) {
    w.key("kind").string("call");
    w.key("function").string(symbolName(call.function()));
    w.key("macro").boolean(call.isMacroCall());
    w.key("level").string(levelWord(call.level()));
    jsonTypeAndScaling(w, location);
    w.key("arguments").beginArray();
    for (const KsCHostCall::Argument& a : call.arguments()) {
        w.beginObject();
        jsonLocation(w.key("value"), a.value, depth + 1);
        if (a.type)
            w.key("type").string(typeText(a.type));
        else
            w.key("type").null();
        jsonScaling(w.key("scaling"), a.scaling);
        if (a.access)
            w.key("access").string(a.access->getName().str());
        else
            w.key("access").null();
        if (!a.name.empty())
            w.key("name").string(a.name);
        w.endObject();
    }
    w.endArray();
}

void jsonLocation(JsonWriter& w, const KS_ExprLocation* location, int depth) {
    if (!location)
        return w.null();
    w.beginObject();
    const KsCHostExprLocation* host = KsCHostExprLocation::of(location);
    if (depth > kMaxNesting || !host) {
        w.key("kind").string(host ? "elided" : "unknown");
        return w.endObject();
    }
    using Kind = KsCHostExprLocation::Kind;
    switch (host->kind()) {
    case Kind::IntegerConstant:
    case Kind::FloatConstant: {
        bool integer = host->kind() == Kind::IntegerConstant;
        w.key("kind").string("constant");
        w.key("integer").boolean(integer);
        if (integer)
            w.key("value").integer(host->integerValue());
        else
            w.key("value").real(host->floatValue());
        break;
    }
    case Kind::Symbol:
        w.key("kind").string("symbol");
        w.key("name").string(symbolName(host->getSymbol()));
        break;
    case Kind::Text:
        w.key("kind").string("text");
        w.key("text").string(host->text());
        break;
    case Kind::DataType:
        w.key("kind").string("type");
        w.key("name").string(typeText(host->initialDataType()));
        break;
    case Kind::Operation: {
        const KsCHostOperationData* operation = host->hostOperation();
        if (!operation) {
            w.key("kind").string("unknown");
            return w.endObject();
        }
        switch (operation->kind()) {
        case KsCHostOperationData::Kind::Operator:
            jsonOperator(w, *host, *operation, depth);
            return w.endObject();
        case KsCHostOperationData::Kind::Access:
            jsonAccess(w, *host, static_cast<const KsCHostAccess&>(*operation), depth);
            return w.endObject();
        case KsCHostOperationData::Kind::Call:
            jsonCall(w, *host, static_cast<const KsCHostCall&>(*operation), depth);
            return w.endObject();
        case KsCHostOperationData::Kind::SizeOf:
            w.key("kind").string("sizeof");
            jsonTypeAndScaling(w, *host);
            jsonLocation(w.key("operand"),
                         operation->operands().empty() ? nullptr : operation->operands().front(),
                         depth + 1);
            return w.endObject();
        }
        break;
    }
    }
    jsonTypeAndScaling(w, *host);
    w.endObject();
}

void jsonStatements(JsonWriter& w, const KsCHostStatementTable* table, int depth);

// A nested table's statements under `key`, its symbols under `symbolsKey` when it has any.
void jsonTable(JsonWriter& w, const char* key, const char* symbolsKey,
               const KsCHostStatementTable* table, int depth) {
    if (table && !table->symbols().getMembers().empty())
        jsonSymbols(w.key(symbolsKey), table->symbols());
    jsonStatements(w.key(key), table, depth + 1);
}

const KsCHostStatementTable* tableAt(const KsCHostStatement& statement, std::size_t index) {
    return index < statement.tables().size() ? statement.tables()[index] : nullptr;
}

void jsonLoop(JsonWriter& w, const KsCHostLoopOperation* loop, int depth) {
    w.beginObject();
    if (!loop) {
        w.key("kind").string("unknown");
        return w.endObject();
    }
    auto kind = loop->kind();
    w.key("kind").string(loopKindWord(kind));
    if (kind == KsCHostLoopOperation::Kind::For)
        jsonLocation(w.key("init"), loop->init(), 1);
    if (kind != KsCHostLoopOperation::Kind::Generic)
        jsonLocation(w.key("condition"), loop->condition(), 1);
    if (kind == KsCHostLoopOperation::Kind::For)
        jsonLocation(w.key("step"), loop->step(), 1);
    if (loop->getIterContext())
        w.key("iterationContext").string(contextText(loop->getIterContext()));
    else if (kind == KsCHostLoopOperation::Kind::Generic)
        w.key("iterationContext").null();
    if (loop->getLoopSymbol())
        w.key("loopSymbol").string(symbolName(loop->getLoopSymbol()));
    jsonTable(w, "body", "bodySymbols", loop->body(), depth);
    w.endObject();
}

void jsonStatement(JsonWriter& w, const KsCHostStatement& statement, int depth) {
    using Kind = KsCHostStatement::Kind;
    if (statement.kind() == Kind::Loop)
        return jsonLoop(w, statement.loop(), depth);
    w.beginObject();
    switch (statement.kind()) {
    case Kind::Expression:
        w.key("kind").string("expression");
        jsonLocation(w.key("expression"), statement.expression(), 1);
        break;
    case Kind::Block: {
        const KsCHostStatementTable* block = tableAt(statement, 0);
        w.key("kind").string("block");
        if (block) {
            jsonSymbols(w.key("symbols"), block->symbols());
        } else {
            w.key("symbols").beginArray();
            w.endArray();
        }
        jsonStatements(w.key("statements"), block, depth + 1);
        break;
    }
    case Kind::If:
        w.key("kind").string("if");
        jsonLocation(w.key("condition"), statement.expression(), 1);
        jsonTable(w, "then", "thenSymbols", tableAt(statement, 0), depth);
        if (statement.tables().size() > 1)
            jsonTable(w, "else", "elseSymbols", tableAt(statement, 1), depth);
        break;
    case Kind::Switch: {
        w.key("kind").string("switch");
        jsonLocation(w.key("value"), statement.expression(), 1);
        w.key("cases").beginArray();
        const auto& values = statement.caseValues();
        for (std::size_t i = 0; i < values.size(); ++i) {
            w.beginObject();
            jsonLocation(w.key("value"), values[i], 1);
            jsonTable(w, "statements", "symbols", tableAt(statement, i), depth);
            w.endObject();
        }
        w.endArray();
        jsonTable(w, "default", "defaultSymbols", tableAt(statement, values.size()), depth);
        break;
    }
    case Kind::Loop:
        break;
    case Kind::Return:
        w.key("kind").string("return");
        if (statement.expression())
            jsonLocation(w.key("value"), statement.expression(), 1);
        break;
    case Kind::Break:
        w.key("kind").string("break");
        break;
    case Kind::Continue:
        w.key("kind").string("continue");
        break;
    case Kind::Head:
        break;
    }
    w.endObject();
}

void jsonStatements(JsonWriter& w, const KsCHostStatementTable* table, int depth) {
    w.beginArray();
    if (table && depth > kMaxNesting && table->firstStatement()) {
        w.beginObject();
        w.key("kind").string("elided");
        w.endObject();
    } else if (table) {
        for (const KsCHostStatement* s = table->firstStatement(); s; s = s->next())
            jsonStatement(w, *s, depth);
    }
    w.endArray();
}

// Every function has a body; it holds the function's symbols in the function's own file only.
void jsonFunction(JsonWriter& w, const KsCHostCodeModel& model,
                  const KsCHostParamSymbol& function, const KsCHostSymbolTable& table) {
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
        jsonStatements(w.key("statements"), &function.body(), 1);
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
    if (symbol.hasRange())
        text += ", min " + values(symbol.minValues(), rows, columns, array) + ", max " +
                values(symbol.maxValues(), rows, columns, array);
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
class ExpressionWriter {
public:
    ExpressionWriter(const KsCHostCodeModel& model, std::vector<std::string>& notes)
        : model_(model), notes_(notes) {}

    void write(std::string& out, const KS_ExprLocation* location, int depth) {
        if (!location) {
            out += "?";
            return;
        }
        const KsCHostExprLocation* host = KsCHostExprLocation::of(location);
        if (!host) {
            out += "?";
            return;
        }
        if (depth > kMaxNesting) {
            out += "...";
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
            writeOperator(out, *host, *operation, depth);
            return;
        case KsCHostOperationData::Kind::Access:
            writeAccess(out, *host, static_cast<const KsCHostAccess&>(*operation), depth);
            return;
        case KsCHostOperationData::Kind::Call:
            writeCall(out, *host, static_cast<const KsCHostCall&>(*operation), depth);
            return;
        case KsCHostOperationData::Kind::SizeOf:
            out += "sizeof(";
            write(out, operandAt(*operation, 0), depth + 1);
            out += ")";
            noteChanges(*host, "sizeof");
            return;
        }
    }

private:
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

    // The operand, in parentheses when it binds less tightly than `precedence`.
    void operand(std::string& out, const KS_ExprLocation* location, int precedence, int depth) {
        bool parenthesised = precedenceOf(location) < precedence;
        if (parenthesised)
            out += "(";
        write(out, location, depth + 1);
        if (parenthesised)
            out += ")";
    }

    // A prefix operator's operand; parenthesised as well where the two would run together
    // ("- -1", "- --x", "&&" read as one token).
    void prefixOperand(std::string& out, const char* text, const KS_ExprLocation* location,
                       int depth) {
        std::string inner;
        operand(inner, location, 15, depth);
        char last = text[0] ? text[std::char_traits<char>::length(text) - 1] : ' ';
        bool clash =
            !inner.empty() && (last == '-' || last == '+' || last == '&') && inner.front() == last;
        out += clash ? "(" + inner + ")" : inner;
    }

    void writeOperator(std::string& out, const KsCHostExprLocation& location,
                       const KsCHostOperationData& operation, int depth) {
        std::string name = operatorName(operation);
        Syntax syntax = syntaxOf(name);
        const KS_ExprLocation* first = operandAt(operation, 0);
        const KS_ExprLocation* second = operandAt(operation, 1);
        int p = syntax.precedence;
        switch (syntax.form) {
        case Syntax::Form::Postfix:
            operand(out, first, 16, depth);
            out += syntax.text;
            break;
        case Syntax::Form::Prefix:
            out += syntax.text;
            prefixOperand(out, syntax.text, first, depth);
            break;
        case Syntax::Form::Cast:
            out += "(" + typeNamed(second) + ")";
            prefixOperand(out, "", first, depth);
            break;
        case Syntax::Form::Binary:
            operand(out, first, syntax.rightToLeft ? p + 1 : p, depth);
            out += name == "," ? ", " : std::string(" ") + syntax.text + " ";
            operand(out, second, syntax.rightToLeft ? p : p + 1, depth);
            break;
        case Syntax::Form::Ternary:
            operand(out, first, p + 1, depth);
            out += " ? ";
            operand(out, second, 2, depth);
            out += " : ";
            operand(out, operandAt(operation, 2), p, depth);
            break;
        case Syntax::Form::Primary:
        case Syntax::Form::Call:
            out += name + "(";
            for (std::size_t i = 0; i < operation.operands().size(); ++i) {
                out += i ? ", " : "";
                operand(out, operation.operands()[i], 2, depth);
            }
            out += ")";
            break;
        }
        noteOperator(location, operation, name);
    }

    void writeAccess(std::string& out, const KsCHostExprLocation& location,
                     const KsCHostAccess& access, int depth) {
        std::string symbol = symbolName(access.symbol());
        switch (access.form()) {
        case KsEHostAccessForm::Scalar:
            out += symbol;
            break;
        case KsEHostAccessForm::Vector:
        case KsEHostAccessForm::Matrix:
            out += symbol;
            for (const KS_ExprLocation* index : access.operands()) {
                out += "[";
                write(out, index, depth + 1);
                out += "]";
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
            prefixOperand(out, "&", operandAt(access, 0), depth);
            break;
        case KsEHostAccessForm::Deref:
            out += "*";
            prefixOperand(out, "*", operandAt(access, 0), depth);
            break;
        }
        std::string note = accessFormWord(access.form());
        if (access.symbol())
            note += " " + symbol;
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

    void writeCall(std::string& out, const KsCHostExprLocation& location, const KsCHostCall& call,
                   int depth) {
        std::string function = symbolName(call.function());
        out += function + "(";
        for (std::size_t i = 0; i < call.arguments().size(); ++i) {
            out += i ? ", " : "";
            operand(out, call.arguments()[i].value, 2, depth);
        }
        out += ")";
        std::string note = function + "()" + (call.isMacroCall() ? " macro " : " ") +
                           levelWord(call.level()) + " (";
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
        if (auto* range = dynamic_cast<const KsCHostRange*>(call.range()))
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
        auto* range = dynamic_cast<const KsCHostRange*>(operation.range());
        if (range && !isTypeRange(*range, location.getDataType()))
            note += " " + rangeText(*range);
        else if (!operation.range() && operation.operands().size() != 3)
            note += " no range";
        if (operation.flags() != 0)
            note += " flags " + hex(operation.flags());
        notes_.push_back(std::move(note));
    }

    static std::string rangeText(const KsCHostRange& range) {
        if (range.isPointerRange())
            return "range pointer";
        return "range [" + limitText(range.lower()) + ", " + limitText(range.upper()) + "]";
    }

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
            emit(head + "void)" + end + comment(function, home));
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
        printTable(&function.body(), indent + 2, 1);
        out_ += margin + "}\n";
    }

    // ------------------------------------------------------------------------------------------
    // Bodies

    // A table's symbols, then its statements.
    void printTable(const KsCHostStatementTable* table, int indent, int depth) {
        if (!table)
            return;
        printMembers(table->symbols(), indent);
        if (depth > kMaxNesting && table->firstStatement()) {
            line(indent, "...", {});
            return;
        }
        for (const KsCHostStatement* s = table->firstStatement(); s; s = s->next())
            printStatement(*s, indent, depth);
    }

    // One line: the margin, the text and the notes as a comment.
    void line(int indent, const std::string& text, const std::vector<std::string>& notes) {
        std::string whole = std::string(static_cast<std::size_t>(indent), ' ') + text;
        for (std::size_t i = 0; i < notes.size(); ++i)
            whole += (i ? "; " : "  /* ") + notes[i];
        emit(notes.empty() ? whole : whole + " */");
    }

    // Expressions count their nesting from 1 in every statement.
    std::string expression(const KS_ExprLocation* location, std::vector<std::string>& notes) {
        std::string text;
        ExpressionWriter(model_, notes).write(text, location, 1);
        return text;
    }

    // A nested table in braces that the caller opened: its content, then the closing line.
    void printBraced(const KsCHostStatementTable* table, int indent, int depth,
                     const std::string& close = "}", const std::vector<std::string>& notes = {}) {
        printTable(table, indent + 2, depth + 1);
        line(indent, close, notes);
    }

    static const KsCHostStatementTable* tableAt(const KsCHostStatement& s, std::size_t index) {
        return index < s.tables().size() ? s.tables()[index] : nullptr;
    }

    void printStatement(const KsCHostStatement& s, int indent, int depth) {
        std::vector<std::string> notes;
        using Kind = KsCHostStatement::Kind;
        switch (s.kind()) {
        case Kind::Expression:
            line(indent, expression(s.expression(), notes) + ";", notes);
            return;
        case Kind::Block:
            line(indent, "{", {});
            printBraced(tableAt(s, 0), indent, depth);
            return;
        case Kind::If:
            line(indent, "if (" + expression(s.expression(), notes) + ") {", notes);
            if (s.tables().size() > 1) {
                printTable(tableAt(s, 0), indent + 2, depth + 1);
                line(indent, "} else {", {});
                printBraced(tableAt(s, 1), indent, depth);
            } else {
                printBraced(tableAt(s, 0), indent, depth);
            }
            return;
        case Kind::Switch:
            printSwitch(s, indent, depth);
            return;
        case Kind::Loop:
            printLoop(s.loop(), indent, depth);
            return;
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

    void printSwitch(const KsCHostStatement& s, int indent, int depth) {
        std::vector<std::string> notes;
        line(indent, "switch (" + expression(s.expression(), notes) + ") {", notes);
        const auto& values = s.caseValues();
        for (std::size_t i = 0; i < values.size(); ++i) {
            std::vector<std::string> caseNotes;
            line(indent + 2, "case " + expression(values[i], caseNotes) + ": {", caseNotes);
            printBraced(tableAt(s, i), indent + 2, depth);
        }
        line(indent + 2, "default: {", {});
        printBraced(tableAt(s, values.size()), indent + 2, depth);
        line(indent, "}", {});
    }

    void printLoop(const KsCHostLoopOperation* loop, int indent, int depth) {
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
        switch (loop->kind()) {
        case KsCHostLoopOperation::Kind::While:
            line(indent, "while (" + expression(loop->condition(), notes) + ") {", notes);
            printBraced(loop->body(), indent, depth);
            return;
        case KsCHostLoopOperation::Kind::DoWhile: {
            line(indent, "do {", notes);
            std::vector<std::string> conditionNotes;
            std::string condition = expression(loop->condition(), conditionNotes);
            printBraced(loop->body(), indent, depth, "} while (" + condition + ");",
                        conditionNotes);
            return;
        }
        case KsCHostLoopOperation::Kind::For: {
            std::string head = "for (" + expression(loop->init(), notes) + "; ";
            head += expression(loop->condition(), notes) + "; ";
            head += expression(loop->step(), notes) + ") {";
            line(indent, head, notes);
            printBraced(loop->body(), indent, depth);
            return;
        }
        case KsCHostLoopOperation::Kind::Generic:
            line(indent, "loop {", notes);
            printBraced(loop->body(), indent, depth);
            return;
        }
    }

    const KsCHostCodeModel& model_;
    std::string out_;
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
            if (!dynamic_cast<const KsCHostParamSymbol*>(member))
                if (const KsCHostSymbolData* symbol = KsCHostSymbolData::of(member)) {
                    w.beginObject();
                    jsonMemberMembers(w, *symbol, table);
                    w.endObject();
                }
        w.endArray();
        w.key("functions").beginArray();
        for (KsCSymbol* member : table.getMembers())
            if (auto* function = dynamic_cast<const KsCHostParamSymbol*>(member))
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
