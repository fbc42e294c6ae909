/*
 * Turns parsed annotation nodes (symbol, operation, argument, iteration context, index and loop
 * info) into the host's info records, and stops at the first property it rejects. Each evaluate
 * method checks its output record, resets it, and treats a missing node as an empty annotation;
 * iteration context info is the one exception and requires its node. Symbol and operation
 * annotations go through phases: collect every property into a properties struct, check pairs and
 * counts and build scalings through the scale server, then hand each given value to the record
 * together with its Defined flag. Symbol annotations add a third phase for identifier-valued
 * boolean properties. init must run first, because every phase uses the servers it stores.
 */
#include "ItfAdditionalInfo/KsCItfAdditionalInfoEvaluator.h"

#include "ItfAdditionalInfo/KsCItfIterationContextInfo.h"
#include "ItfAdditionalInfo/KsCItfOperationInfo.h"
#include "ItfAdditionalInfo/KsCItfSymbolInfo.h"
#include "ItfBase/KsCItfDecimal.h"
#include "ItfDataType/KsCItfDataTypeServer.h"
#include "ItfHostInterface/KS_ScaleServer.h"
#include "ItfHostInterface/KsCSrcRefServer.h"
#include "ItfMessages/KsCItfMessages.h"
#include "ItfSrcRef/KsCItfSrcRefServer.h"
#include "ItfSymbolClass/KsCItfSymbolClassServer.h"
#include "ItfSyntaxTree/KsCItfSyntaxTree.h"

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>

// Hands a property the annotation gave to the record, with its flag.
#define ITF_GIVE(info, Name, given)                                                                \
    do {                                                                                           \
        if (given) {                                                                               \
            (info)->set##Name(*(given));                                                           \
            (info)->set##Name##Defined(true);                                                      \
        }                                                                                          \
    } while (false)

namespace {

// Passed with a distinct number at each internal-error site, so a report shows which entry check
// failed.
constexpr const char* kPlace = "KsCItfAdditionalInfoEvaluator";

// Exact, case-sensitive match: "true" or "Lsb" do not match "TRUE" or "LSB".
bool is(const ZnCXString& text, const char* keyword) {
    // Compared where the text stands: a string made of the keyword for each test cost more than
    // the evaluation.
    return text.view() == keyword;
}

// TRUE and FALSE; nothing for any other value.
std::optional<bool> truthOf(const ZnCXString& value) {
    // Used for STRICTLY and for the boolean generic properties; callers turn nullopt into their
    // own "unknown value" or "invalid value" message.
    if (is(value, "TRUE"))
        return true;
    if (is(value, "FALSE"))
        return false;
    return std::nullopt;
}

struct Keyword {
    const char* text;
    std::int32_t value;
};

// Linear scan that returns the first entry whose text equals the value, for example "UNSCALED"
// gives KS_ITF_OPLEVEL_UNSCALED. nullopt lets the caller reject the value with the annotation's
// position.
template <std::size_t N>
std::optional<std::int32_t> keywordOf(const Keyword (&table)[N], const ZnCXString& value) {
    for (const Keyword& entry : table)
        if (is(value, entry.text))
            return entry.value;
    // No entry matched; OPLEVEL and ACCESS treat this as an unknown value.
    return std::nullopt;
}

// OPLEVEL keywords; operation and argument annotations both accept them.
constexpr Keyword kLevels[] = {
    {"SCALED", KS_ITF_OPLEVEL_SCALED},
    {"UNSCALED", KS_ITF_OPLEVEL_UNSCALED},
    {"CODE", KS_ITF_OPLEVEL_CODE},
};
// ACCESS keywords; only argument annotations reach this table.
constexpr Keyword kAccesses[] = {
    {"R", 1}, {"W", 3}, {"RW", 2}, {"W_OUTPUT", 4}, {"RW_OUTPUT", 5},
};

// The parser always gives an annotation its list; an absent one reads as empty.
const KsCItfList<KsCItfAdditionalInfoPropertyValue*>&
elements(const KsCItfAdditionalInfoPropertyValueList* list) {
    // A function-local static, so the reference returned for a null list stays valid after the
    // call.
    static const KsCItfList<KsCItfAdditionalInfoPropertyValue*> kNone;
    return list ? list->AdditionalInfoPropertyValue : kNone;
}

// One value for every element, or exactly one value per element.
bool fitsShape(std::size_t count, int rows, int cols) {
    // The product is formed in long long so large dimensions cannot overflow int. For rows 2 and
    // cols 3, counts 1 and 6 pass and 4 fails. A scalar with rows = cols = 1 therefore accepts
    // only a single value.
    return count == 1 || static_cast<long long>(count) == static_cast<long long>(rows) * cols;
}

} // namespace

// What phase 1 of a symbol annotation collected. A number list is given when it holds values:
// every LSB, OFFSET, MIN or MAX adds at least one.
struct KsCItfAdditionalInfoEvaluator::SymbolProperties {
    // Every LSB entry appends to this list, whether it is a constant or a quoted comma list. LSB=1
    // followed by LSB="2,3" gives {1, 2, 3}.
    NumberList lsb;
    NumberList offset;
    NumberList min;
    NumberList max;
    // The optionals stay empty until a property sets them; a repeated property overwrites the
    // earlier value, so the last one wins.
    std::optional<KsCVarClassId*> varClass;
    std::optional<KsCVarClassId*> defaultVarClass;
    std::optional<KsCFcnClassId*> fcnClass;
    std::optional<KsCFcnClassId*> defaultFcnClass;
    std::optional<KS_Scaling*> scale;
    std::optional<SMB_SymbolKind> smbKind;
    std::optional<std::uint32_t> flags;
    // Identifier-valued properties that only phase 3 knows; they belong to this evaluation.
    std::vector<std::unique_ptr<KsCItfGenericPropertyValuePair>,
                KsCItfAllocator<std::unique_ptr<KsCItfGenericPropertyValuePair>>>
        generic;

    // Both the constant and the string-literal branches use this lookup, so those two forms can
    // only add to these four lists; a null result means the name is not a number-list property.
    NumberList* numbers(const ZnCXString& name) {
        if (is(name, "LSB"))
            return &lsb;
        if (is(name, "OFFSET"))
            return &offset;
        if (is(name, "MIN"))
            return &min;
        if (is(name, "MAX"))
            return &max;
        return nullptr;
    }
};

// The texts that tell operation and argument annotations apart.
struct KsCItfAdditionalInfoEvaluator::OperationKind {
    // Selects which of FLAGS (operation only) and ACCESS (argument only)
    // collectOperationProperties accepts.
    bool isArgument;
    // The unknown... texts are prefixes; the offending name or value is appended to them.
    const char* unknownProperty;
    const char* unknownValue;
    const char* unknownPair;
    const char* lsbWithoutOffset;
    const char* scaleWithLsb;

    static const OperationKind operation;
    static const OperationKind argument;
};

const KsCItfAdditionalInfoEvaluator::OperationKind
    KsCItfAdditionalInfoEvaluator::OperationKind::operation = {
        false,
        "Unknown property in operation info: ",
        "Unknown value in operation info: ",
        "Unknown property value pair in operation info",
        "Invalid operation info: LSB and OFFSET must both be defined or both be undefined",
        "Invalid operation info: SCALE and (LSB, OFFSET) must not be defined both.",
};

const KsCItfAdditionalInfoEvaluator::OperationKind
    KsCItfAdditionalInfoEvaluator::OperationKind::argument = {
        true,
        "Unknown property in argument info: ",
        "Unknown value in argument info: ",
        "Unknown property value pair in argument info",
        "Invalid argument info: LSB and OFFSET must both be defined or both be undefined",
        "Invalid argument info: SCALE and (LSB, OFFSET) must not be defined both.",
};

// What phase 1 of an operation or argument annotation collected; the last value given wins.
struct KsCItfAdditionalInfoEvaluator::OperationProperties {
    std::optional<KS_DataType*> dataType;
    std::optional<KS_Scaling*> scale;
    // A SCALE annotation fills scale only. This field is filled in phase 2 and is the one fill()
    // hands to the record.
    std::optional<KS_Scaling*> scaling; // from LSB/OFFSET or SCALE, after phase 2
    std::optional<double> lsb;
    std::optional<double> offset;
    std::optional<double> min;
    std::optional<double> max;
    std::optional<std::int32_t> opLevel;
    std::optional<std::uint32_t> flags;
    std::optional<std::int32_t> access;

    // Operation and argument records differ only in their last field, given by the caller.
    template <class Record> void fill(Record* info) const {
        ITF_GIVE(info, DataType, dataType);
        ITF_GIVE(info, Scaling, scaling);
        ITF_GIVE(info, MinValue, min);
        ITF_GIVE(info, MaxValue, max);
        ITF_GIVE(info, OpLevel, opLevel);
    }
};

// Only stores the pointers and always succeeds. Every evaluation dereferences at least messages_,
// so init must run before any evaluate call.
bool KsCItfAdditionalInfoEvaluator::init(KsCItfMessages* messages, KS_ScaleServer* scaleServer,
                                         KsCItfSymbolClassServer* symbolClassServer,
                                         KsCItfSrcRefServer* srcRefServer,
                                         KsCItfDataTypeServer* dataTypeServer) {
    messages_ = messages;
    scaleServer_ = scaleServer;
    symbolClassServer_ = symbolClassServer;
    srcRefServer_ = srcRefServer;
    dataTypeServer_ = dataTypeServer;
    return true;
}

// Holds nothing to release; always succeeds.
bool KsCItfAdditionalInfoEvaluator::exit() {
    return true;
}

// Always returns false, so callers can write `return reject(...)` to report a message and fail in
// one step.
bool KsCItfAdditionalInfoEvaluator::reject(const KsCItfSrcRef* position, const ZnCXString& text) {
    messages_->reportTraversalError(position, text);
    return false;
}

// NaN gives 0. Other values saturate to the int64 range, are truncated toward zero, and keep their
// low 32 bits. For example, 5.9 gives 5, -1.0 gives 0xFFFFFFFF, and 4294967297.0 (2^32 + 1) gives
// 1.
std::uint32_t KsCItfAdditionalInfoEvaluator::flagsValue(double value) {
    constexpr double kTwoTo63 = 9223372036854775808.0;
    if (std::isnan(value))
        return 0;
    // The explicit bounds keep the cast to int64 defined; converting an out-of-range double
    // directly would be undefined behaviour.
    std::int64_t whole = value >= kTwoTo63   ? std::numeric_limits<std::int64_t>::max()
                         : value < -kTwoTo63 ? std::numeric_limits<std::int64_t>::min()
                                             : static_cast<std::int64_t>(value);
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(whole));
}

// Truncates toward zero and clamps to the int32 range: 3.7 gives 3, -3.7 gives -3, and 1e10 gives
// INT32_MAX. NaN gives 0.
std::int32_t KsCItfAdditionalInfoEvaluator::offsetValue(double value) {
    if (std::isnan(value))
        return 0;
    double whole = std::trunc(value);
    if (whole > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (whole < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(whole);
}

// ---- Symbol info --------------------------------------------------------------------------

bool KsCItfAdditionalInfoEvaluator::evaluateSymbolInfo(KsCItfAdditionalInfo_SmbInfo* node,
                                                       SymbolShape shape, int rows, int cols,
                                                       KsCItfSymbolInfo* info) {
    // Without a record there is nowhere to write, so this is an internal error rather than a user
    // message.
    if (!info) {
        reportInternalError(kPlace, 10);
        return false;
    }
    // The reset comes before the node check, so a declaration without an annotation leaves an
    // empty record and counts as success.
    info->reset();
    if (!node)
        return true;
    // Checked only once a node exists, since an absent annotation needs no shape.
    if (shape != SHAPE_SCALAR && shape != SHAPE_VECTOR && shape != SHAPE_MATRIX) {
        reportInternalError(kPlace, 11);
        return false;
    }
    const KsCItfSrcRef* position = node->getSrcRef();
    SymbolProperties found;
    // The && chain stops at the first phase that fails. Fields already handed to info by earlier
    // steps stay set in that case.
    return collectSymbolProperties(node->AdditionalInfoPropertyValueList, position, found) &&
           checkSymbolProperties(found, shape, rows, cols, position, info) &&
           applyGenericPairs(found, position, info);
}

bool KsCItfAdditionalInfoEvaluator::collectSymbolProperties(
    KsCItfAdditionalInfoPropertyValueList* list, const KsCItfSrcRef* position,
    SymbolProperties& found) {
    // Phase 1 of symbol info: properties are only collected and checked for form here; pairs and
    // counts are checked in checkSymbolProperties.
    for (KsCItfAdditionalInfoPropertyValue* element : elements(list)) {
        if (auto* constant = element->asAdditionalInfoPropertyValue_CONSTANT()) {
            const ZnCXString& name = constant->Property;
            if (NumberList* numbers = found.numbers(name))
                numbers->push_back(constant->Value);
            else if (is(name, "FLAGS"))
                found.flags = flagsValue(constant->Value);
            else
                return reject(position, "Unknown property in symbol info: " + name);
        } else if (auto* identifier = element->asAdditionalInfoPropertyValue_IDENTIFIER()) {
            // This method reports its own lookup and SMB_KIND failures where it can, so the loop
            // only passes the failure on.
            if (!collectSymbolIdentifier(identifier->Property, identifier->Value, position, found))
                return false;
        } else if (auto* literal = element->asAdditionalInfoPropertyValue_STRING_LITERAL()) {
            // A string literal carries a comma list of numbers and is accepted only for LSB,
            // OFFSET, MIN and MAX.
            NumberList* numbers = found.numbers(literal->Property);
            if (!numbers)
                return reject(position, "Unknown property in symbol info: " + literal->Property);
            // The token keeps its quotes.
            parseNumberList(literal->Value.replaceAll("\"", ""), *numbers);
        } else {
            // Any other kind of pair, such as a TYPE_NAME, is not part of symbol info.
            return reject(position, "Unknown property value pair in symbol info");
        }
    }
    return true;
}

bool KsCItfAdditionalInfoEvaluator::collectSymbolIdentifier(const ZnCXString& name,
                                                            const ZnCXString& value,
                                                            const KsCItfSrcRef* position,
                                                            SymbolProperties& found) {
    // The four class lookups receive the position and return false without a message from the
    // evaluator.
    KsCItfSymbolClassServer* classes = symbolClassServer_;
    KsCVarClassId* varClass = nullptr;
    KsCFcnClassId* fcnClass = nullptr;
    if (is(name, "VAR_CLASS")) {
        if (!classes->lookupVariableClass(value, position, varClass))
            return false;
        found.varClass = varClass;
    } else if (is(name, "DEFAULT_VAR_CLASS")) {
        if (!classes->lookupDefaultVariableClass(value, position, varClass))
            return false;
        found.defaultVarClass = varClass;
    } else if (is(name, "FCN_CLASS")) {
        if (!classes->lookupFunctionClass(value, position, fcnClass))
            return false;
        found.fcnClass = fcnClass;
    } else if (is(name, "DEFAULT_FCN_CLASS")) {
        if (!classes->lookupDefaultFunctionClass(value, position, fcnClass))
            return false;
        found.defaultFcnClass = fcnClass;
    } else if (is(name, "SMB_KIND")) {
        // Written only when parseSymbolKind succeeds; parseSymbolKind reports its own failure.
        SMB_SymbolKind kind = SMB_UNDEFINED_SYMBOL_KIND;
        if (!parseSymbolKind(value, position, kind))
            return false;
        found.smbKind = kind;
    } else if (is(name, "SCALE")) {
        // Unlike SMB_KIND, a failed parseScaling reports nothing itself, which is why the reject
        // follows it.
        KS_Scaling* scaling = nullptr;
        // A scaling the host does not know must not end the run without a word.
        if (!parseScaling(value, scaling))
            return reject(position, "Invalid symbol info: Unknown value for SCALE: " + value);
        found.scale = scaling;
    } else {
        // Whether the name is known is decided after the checks of phase 2.
        auto pair = std::make_unique<KsCItfGenericPropertyValuePair>();
        pair->setPropertyName(name);
        pair->setPropertyValue(value);
        found.generic.push_back(std::move(pair));
    }
    return true;
}

bool KsCItfAdditionalInfoEvaluator::checkSymbolProperties(const SymbolProperties& found,
                                                          SymbolShape shape, int rows, int cols,
                                                          const KsCItfSrcRef* position,
                                                          KsCItfSymbolInfo* info) {
    // Each conflict check comes before its pair is handed over, so a conflicting pair never
    // reaches the record.
    if (found.varClass && found.defaultVarClass)
        return reject(position, "Invalid symbol info: VAR_CLASS and DEFAULT_VAR_CLASS must not "
                                "be defined both");
    ITF_GIVE(info, VarClass, found.varClass);
    ITF_GIVE(info, DefaultVarClass, found.defaultVarClass);
    if (found.fcnClass && found.defaultFcnClass)
        return reject(position, "Invalid symbol info: FCN_CLASS and DEFAULT_FCN_CLASS must not "
                                "be defined both");
    ITF_GIVE(info, FcnClass, found.fcnClass);
    ITF_GIVE(info, DefaultFcnClass, found.defaultFcnClass);
    // The LSB/OFFSET scaling is written before the SCALE conflict below is checked. A rejected
    // annotation with both therefore leaves that scaling in the record.
    if (!requestSymbolScaling(found, shape, rows, cols, position, info) ||
        !fillRanges(found, shape, rows, cols, position, info))
        return false;
    ITF_GIVE(info, SmbKind, found.smbKind);
    ITF_GIVE(info, Flags, found.flags);
    // Checking lsb alone is enough, because requestSymbolScaling has already failed if OFFSET was
    // given without LSB or in a different count.
    if (found.scale && !found.lsb.empty())
        return reject(position,
                      "Invalid symbol info: SCALE and (LSB, OFFSET) must not be defined both.");
    ITF_GIVE(info, Scaling, found.scale);
    return true;
}

bool KsCItfAdditionalInfoEvaluator::requestSymbolScaling(const SymbolProperties& found,
                                                         SymbolShape shape, int rows, int cols,
                                                         const KsCItfSrcRef* position,
                                                         KsCItfSymbolInfo* info) {
    // Exactly one of the lists being empty is an error; both empty means no LSB/OFFSET scaling,
    // and the method succeeds without touching info.
    if (found.lsb.empty() != found.offset.empty())
        return reject(position, "Invalid symbol info: LSB and OFFSET must both be defined or "
                                "both be undefined");
    if (found.lsb.empty())
        return true;
    if (found.lsb.size() != found.offset.size())
        return reject(position,
                      "Invalid symbol info: Number of LSBs does not match number of OFFSETs");
    // After the checks above, the count is either 1 or rows * cols, and LSB and OFFSET hold the
    // same number of values.
    std::size_t count = found.lsb.size();
    if (!fitsShape(count, rows, cols))
        return reject(position, "Invalid symbol info: Wrong number of LSB / OFFSET values");
    // The scale server receives the host's form of the annotation position.
    KsCSrcRef* srcRef = srcRefServer_->getHostSrcRef(position);
    const double* lsb = found.lsb.data();
    const double* offset = found.offset.data();
    KS_Scaling* scaling = nullptr;
    // One count-1 pair for a vector or matrix asks for a uniform scaling of that size; otherwise
    // every element gets its own pair. For cols 4, count 1 calls getVector(4, lsb[0], offset[0])
    // and count 4 calls getScaling(4, lsb, offset).
    switch (shape) {
    case SHAPE_SCALAR:
        // A scalar uses only the first pair.
        scaling = scaleServer_->getScaling(lsb[0], offset[0], srcRef);
        break;
    case SHAPE_VECTOR:
        scaling = count == 1 ? scaleServer_->getVector(cols, lsb[0], offset[0], srcRef)
                             : scaleServer_->getScaling(cols, lsb, offset, srcRef);
        break;
    case SHAPE_MATRIX:
        scaling = count == 1 ? scaleServer_->getMatrix(rows, cols, lsb[0], offset[0], srcRef)
                             : scaleServer_->getScaling(rows, cols, lsb, offset, srcRef);
        break;
    }
    info->setScaling(scaling);
    info->setScalingDefined(true);
    return true;
}

bool KsCItfAdditionalInfoEvaluator::fillRanges(const SymbolProperties& found, SymbolShape shape,
                                               int rows, int cols, const KsCItfSrcRef* position,
                                               KsCItfSymbolInfo* info) {
    // Same pairing and count rules as for LSB/OFFSET, applied to MIN and MAX.
    if (found.min.empty() != found.max.empty())
        return reject(position, "Invalid symbol info: MIN and MAX must both be defined or both "
                                "be undefined");
    if (found.min.empty())
        return true;
    if (found.min.size() != found.max.size())
        return reject(position, "Invalid symbol info: Number of MIN values does not match number "
                                "of MAX values");
    if (!fitsShape(found.min.size(), rows, cols))
        return reject(position, "Invalid symbol info: Wrong number of MIN / MAX values");
    // Dimensions below one give an empty array, into which nothing is written.
    const int r = rows > 0 ? rows : 0;
    const int c = cols > 0 ? cols : 0;
    // Builds one rows x cols array from a value list; fitsShape has already guaranteed that the
    // list holds 1 or r * c values.
    auto fill = [&](const NumberList& values) {
        // One value for an array holds for all its elements, however many they are.
        if (values.size() == 1 && shape != SHAPE_SCALAR)
            return KsCItfArray2::uniform(r, c, values[0]);
        KsCItfArray2 array(r, c, 0.0);
        switch (shape) {
        case SHAPE_SCALAR:
            if (r > 0 && c > 0)
                array(0, 0) = values[0];
            break;
        case SHAPE_VECTOR:
            // A vector fills row 0 only, column j from values[j]; for cols 3 and values {1, 2, 3},
            // row 0 becomes 1 2 3.
            for (int j = 0; r > 0 && j < c; ++j)
                array(0, j) = values[static_cast<std::size_t>(j)];
            break;
        case SHAPE_MATRIX:
            // Row-major: for a 2 x 3 matrix, element (1, 2) takes values[1 * 3 + 2] = values[5].
            for (int i = 0; i < r; ++i)
                for (int j = 0; j < c; ++j)
                    array(i, j) = values[static_cast<std::size_t>(i) * c + j];
            break;
        }
        return array;
    };
    // MIN and MAX are always set together, matching the pairing rule checked above.
    info->setMinValues(fill(found.min));
    info->setMinValuesDefined(true);
    info->setMaxValues(fill(found.max));
    info->setMaxValuesDefined(true);
    return true;
}

bool KsCItfAdditionalInfoEvaluator::applyGenericPairs(SymbolProperties& found,
                                                      const KsCItfSrcRef* position,
                                                      KsCItfSymbolInfo* info) {
    // Each known boolean property is tied to its record setter and its Defined setter through
    // member pointers, so adding one needs only a new table row.
    struct BoolProperty {
        const char* name;
        void (KsCItfSymbolInfo::*set)(const bool&);
        void (KsCItfSymbolInfo::*setDefined)(bool);
    };
    using I = KsCItfSymbolInfo;
    static constexpr BoolProperty kBoolProperties[] = {
        {"IsRootInterface", &I::setIsRootInterface, &I::setIsRootInterfaceDefined},
        {"IsSfEntryVar", &I::setIsSfEntryVar, &I::setIsSfEntryVarDefined},
        {"IsSideEffectFreeFunction", &I::setIsSideEffectFreeFunction,
         &I::setIsSideEffectFreeFunctionDefined},
        {"IsRtosGetCounterValueFcn", &I::setIsRtosGetCounterValueFcn,
         &I::setIsRtosGetCounterValueFcnDefined},
        {"IsConversionTempVar", &I::setIsConversionTempVar, &I::setIsConversionTempVarDefined},
    };
    // Phase 3: only identifier properties that collectSymbolIdentifier did not recognise arrive
    // here. Each one must name a table entry and carry TRUE or FALSE.
    for (auto& slot : found.generic) {
        // Consumed here; the pairs not reached are freed with `found`.
        std::unique_ptr<KsCItfGenericPropertyValuePair> pair = std::move(slot);
        const ZnCXString& name = pair->getPropertyName();
        const BoolProperty* property = nullptr;
        // The names in the table are distinct, so at most one candidate matches.
        for (const BoolProperty& candidate : kBoolProperties)
            if (is(name, candidate.name))
                property = &candidate;
        if (!property)
            return reject(position, "Unknown property in symbol info: " + name);
        // Only exact TRUE or FALSE is accepted; any other value rejects the whole annotation.
        std::optional<bool> truth = truthOf(pair->getPropertyValue());
        if (!truth)
            return reject(position, "Invalid symbol info: Invalid value of property '" + name +
                                        ": " + pair->getPropertyValue());
        (info->*property->set)(*truth);
        (info->*property->setDefined)(true);
    }
    return true;
}

// ---- Operation and argument info ----------------------------------------------------------

bool KsCItfAdditionalInfoEvaluator::evaluateOperationInfo(KsCItfAdditionalInfo_OpInfo* node,
                                                          KsCItfOperationInfo* info) {
    // Same entry steps as evaluateSymbolInfo: a missing record is an internal error, and a missing
    // node leaves a reset record and succeeds.
    if (!info) {
        reportInternalError(kPlace, 20);
        return false;
    }
    info->reset();
    if (!node)
        return true;
    OperationProperties found;
    if (!collectOperationProperties(node->AdditionalInfoPropertyValueList, node->getSrcRef(),
                                    OperationKind::operation, found))
        return false;
    // fill hands over the fields shared with argument info; FLAGS is handed to operation records
    // only.
    found.fill(info);
    ITF_GIVE(info, Flags, found.flags);
    return true;
}

bool KsCItfAdditionalInfoEvaluator::evaluateArgumentInfo(KsCItfAdditionalInfo_ArgInfo* node,
                                                         KsCItfArgumentInfo* info) {
    if (!info) {
        reportInternalError(kPlace, 30);
        return false;
    }
    info->reset();
    if (!node)
        return true;
    OperationProperties found;
    if (!collectOperationProperties(node->AdditionalInfoPropertyValueList, node->getSrcRef(),
                                    OperationKind::argument, found))
        return false;
    // ACCESS is collected only for argument kinds, so this is the only place it is handed on.
    found.fill(info);
    ITF_GIVE(info, Access, found.access);
    return true;
}

bool KsCItfAdditionalInfoEvaluator::collectOperationProperties(
    KsCItfAdditionalInfoPropertyValueList* list, const KsCItfSrcRef* position,
    const OperationKind& kind, OperationProperties& found) {
    // Phase 1: collect.
    for (KsCItfAdditionalInfoPropertyValue* element : elements(list)) {
        // Each constant property overwrites the previous one, unlike symbol info, whose number
        // properties accumulate into lists.
        if (auto* constant = element->asAdditionalInfoPropertyValue_CONSTANT()) {
            const ZnCXString& name = constant->Property;
            if (is(name, "LSB"))
                found.lsb = constant->Value;
            else if (is(name, "OFFSET"))
                found.offset = constant->Value;
            else if (is(name, "MIN"))
                found.min = constant->Value;
            else if (is(name, "MAX"))
                found.max = constant->Value;
            else if (!kind.isArgument && is(name, "FLAGS"))
                found.flags = flagsValue(constant->Value);
            else
                return reject(position, kind.unknownProperty + name);
        } else if (auto* identifier = element->asAdditionalInfoPropertyValue_IDENTIFIER()) {
            const ZnCXString& name = identifier->Property;
            const ZnCXString& value = identifier->Value;
            // Both OPLEVEL and ACCESS store the lookup result first, so nullopt both marks the
            // value as unknown and leaves the field ungiven.
            if (is(name, "OPLEVEL")) {
                found.opLevel = keywordOf(kLevels, value);
                if (!found.opLevel)
                    return reject(position, kind.unknownValue + value);
            } else if (kind.isArgument && is(name, "ACCESS")) {
                found.access = keywordOf(kAccesses, value);
                if (!found.access)
                    return reject(position, kind.unknownValue + value);
            } else if (is(name, "SCALE")) {
                KS_Scaling* scaling = nullptr;
                // parseScaling reports nothing itself, so the rejection here supplies the message.
                if (!parseScaling(value, scaling))
                    return reject(position, kind.unknownValue + value);
                found.scale = scaling;
            } else {
                return reject(position, kind.unknownProperty + name);
            }
        } else if (auto* typeName = element->asAdditionalInfoPropertyValue_TYPE_NAME()) {
            // TYPE is the only property allowed in the type-name form.
            if (!is(typeName->Property, "TYPE"))
                return reject(position, kind.unknownProperty + typeName->Property);
            // The type server reports at the property itself, the evaluator at the annotation.
            KS_DataType* type = nullptr;
            if (!dataTypeServer_->getDataType(typeName->Value, typeName->getSrcRef(), &type))
                return reject(position, kind.unknownValue + typeName->Value);
            found.dataType = type;
        } else {
            return reject(position, kind.unknownPair);
        }
    }

    // Phase 2: the scaling, from LSB and OFFSET or from SCALE.
    if (found.lsb.has_value() != found.offset.has_value())
        return reject(position, kind.lsbWithoutOffset);
    // The scaling is requested before the SCALE conflict check, so the scale server is also called
    // for an annotation that is then rejected.
    if (found.lsb)
        found.scaling = scaleServer_->getScaling(*found.lsb, *found.offset,
                                                 srcRefServer_->getHostSrcRef(position));
    // If neither LSB nor SCALE is given, scaling stays empty and fill() leaves the record's
    // Scaling undefined.
    if (found.scale && found.lsb)
        return reject(position, kind.scaleWithLsb);
    if (found.scale)
        found.scaling = found.scale;
    return true;
}

// ---- Iteration context, index and loop info -----------------------------------------------

bool KsCItfAdditionalInfoEvaluator::evaluateIterationContextInfo(KsCItfAdditionalInfo_IcInfo* node,
                                                                 KsCItfIterationContextInfo* info) {
    if (!info) {
        reportInternalError(kPlace, 40);
        return false;
    }
    info->reset();
    // Unlike the other evaluators, a missing node here is a failure, not an empty annotation.
    if (!node) {
        // Every construct that asks carries an IC_INFO; its absence is the caller's fault.
        reportInternalError(kPlace, 41);
        return false;
    }
    const KsCItfSrcRef* position = node->getSrcRef();
    std::optional<ZnCXString> name;
    std::optional<bool> strictly;
    std::optional<std::int32_t> offset;
    // Pair handling: OFFSET is a constant; NAME and STRICTLY are identifiers; a repeated property
    // keeps its last value.
    for (KsCItfAdditionalInfoPropertyValue* element :
         elements(node->AdditionalInfoPropertyValueList)) {
        if (auto* constant = element->asAdditionalInfoPropertyValue_CONSTANT()) {
            if (!is(constant->Property, "OFFSET"))
                return reject(position,
                              "Unknown property in iteration context info: " + constant->Property);
            // Saturated to int32 through offsetValue: OFFSET = 2.9 gives 2.
            offset = offsetValue(constant->Value);
        } else if (auto* identifier = element->asAdditionalInfoPropertyValue_IDENTIFIER()) {
            const ZnCXString& property = identifier->Property;
            if (is(property, "NAME")) {
                name = identifier->Value;
            } else if (is(property, "STRICTLY")) {
                strictly = truthOf(identifier->Value);
                if (!strictly)
                    return reject(position,
                                  "Unknown value in iteration context info: " + identifier->Value);
            } else {
                return reject(position, "Unknown property in iteration context info: " + property);
            }
        } else {
            return reject(position, "Unknown property value pair in iteration context info");
        }
    }
    // NAME is the only required property; STRICTLY and OFFSET may be absent and then stay
    // undefined.
    if (!name)
        return reject(position, "Invalid iteration context info: Name is not defined");
    ITF_GIVE(info, Name, name);
    ITF_GIVE(info, Strictly, strictly);
    ITF_GIVE(info, Offset, offset);
    return true;
}

bool KsCItfAdditionalInfoEvaluator::evaluateIndexInfo(KsCItfAdditionalInfo_IdxInfo* node,
                                                      KsCItfIndexInfo* info) {
    if (!info) {
        reportInternalError(kPlace, 50);
        return false;
    }
    info->reset();
    if (!node)
        return true;
    const KsCItfSrcRef* position = node->getSrcRef();
    std::optional<bool> strictly;
    for (KsCItfAdditionalInfoPropertyValue* element :
         elements(node->AdditionalInfoPropertyValueList)) {
        // Index info accepts only STRICTLY = TRUE/FALSE in identifier form; anything else rejects
        // the annotation.
        auto* identifier = element->asAdditionalInfoPropertyValue_IDENTIFIER();
        if (!identifier)
            return reject(position, "Unknown property value pair in index info");
        if (!is(identifier->Property, "STRICTLY"))
            return reject(position, "Unknown property in index info: " + identifier->Property);
        strictly = truthOf(identifier->Value);
        if (!strictly)
            return reject(position, "Unknown value in index info: " + identifier->Value);
    }
    // Without a STRICTLY pair, the record keeps its reset state.
    ITF_GIVE(info, Strictly, strictly);
    return true;
}

bool KsCItfAdditionalInfoEvaluator::evaluateLoopInfo(KsCItfAdditionalInfo_LoopInfo* node,
                                                     KsCItfLoopInfo* info) {
    if (!info) {
        reportInternalError(kPlace, 60);
        return false;
    }
    info->reset();
    if (!node)
        return true;
    const KsCItfSrcRef* position = node->getSrcRef();
    std::optional<ZnCXString> variable;
    for (KsCItfAdditionalInfoPropertyValue* element :
         elements(node->AdditionalInfoPropertyValueList)) {
        // Loop info accepts only VAR in identifier form; a repeated VAR keeps its last value, and
        // without one the loop variable stays undefined.
        auto* identifier = element->asAdditionalInfoPropertyValue_IDENTIFIER();
        if (!identifier)
            return reject(position, "Unknown property value pair in loop info");
        if (!is(identifier->Property, "VAR"))
            return reject(position, "Unknown property in loop info: " + identifier->Property);
        variable = identifier->Value;
    }
    ITF_GIVE(info, LoopVariable, variable);
    return true;
}

// ---- Values -------------------------------------------------------------------------------

bool KsCItfAdditionalInfoEvaluator::parseNumberList(const ZnCXString& text, NumberList& values) {
    // Splits on commas only, and each piece is read as one decimal. Always returns true, and
    // callers ignore the result.
    for (const ZnCXString& piece : text.split(','))
        values.push_back(itf::readDecimal(piece.cstring()));
    return true;
}

bool KsCItfAdditionalInfoEvaluator::parseSymbolKind(const ZnCXString& text,
                                                    const KsCItfSrcRef* position,
                                                    SMB_SymbolKind& kind) {
    // In the order of the kinds' values.
    static constexpr const char* kKinds[] = {
        "SMB_UNDEFINED_SYMBOL_KIND",
        "SMB_VARIABLE",
        "SMB_TEMP_VAR",
        "SMB_FUNCTION",
        "SMB_PARAMETER",
        "SMB_MACRO",
        "SMB_PARAM_MACRO",
        "SMB_PRAGMA",
        "SMB_CUSTOM_CODE",
        "SMB_ENUM_COMPONENT",
    };
    // The table index is the enumerator value: "SMB_FUNCTION" sits at index 3 and gives kind 3.
    for (int value = 0; value < static_cast<int>(std::size(kKinds)); ++value)
        if (is(text, kKinds[value])) {
            kind = static_cast<SMB_SymbolKind>(value);
            return true;
        }
    return reject(position, "Invalid symbol info: Unknown value for SMB_KIND");
}

bool KsCItfAdditionalInfoEvaluator::parseScaling(const ZnCXString& text, KS_Scaling*& scaling) {
    struct Named {
        const char* name;
        KS_Scaling* (KS_ScaleServer::*get)();
    };
    using S = KS_ScaleServer;
    static constexpr Named kNamed[] = {
        {"DEFAULT_SCALING", &S::getDefaultScaling},
        {"UNDEFINED_SCALING", &S::getUndefinedScaling},
        {"ADAPTIVE_SCALING", &S::getAdaptiveScaling},
        {"DEFAULT_BITFIELD_SCALING", &S::getDefaultBitfieldScaling},
        {"DEFAULT_FLOAT_SCALING", &S::getDefaultFloatScaling},
        {"DEFAULT_BOOL_SCALING", &S::getDefaultBoolScaling},
        {"DEFAULT_MATHFUNC_SCALING", &S::getDefaultMathFuncScaling},
        {"DEFAULT_POINTER_SCALING", &S::getDefaultPointerScaling},
        {"DEFAULT_STATEFLOW_SCALING", &S::getDefaultStateflowScaling},
        {"DEFAULT_VOID_SCALING", &S::getDefaultVoidScaling},
        {"DEFAULT_ENUMCOMPONENT_SCALING", &S::getDefaultEnumComponentScaling},
        {"DEFAULT_ENUM_SCALING", &S::getDefaultEnumScaling},
    };
    // scaling is cleared first, so the output is null whenever the method returns false.
    scaling = nullptr;
    // Without a scale server no name can be resolved, so every SCALE value fails.
    if (!scaleServer_)
        return false;
    const Named* named = nullptr;
    // The table names are distinct, so at most one entry matches. Any other text is looked up
    // through getScalingByDDKey.
    for (const Named& entry : kNamed)
        if (is(text, entry.name))
            named = &entry;
    scaling = named ? (scaleServer_->*named->get)() : scaleServer_->getScalingByDDKey(text, false);
    // Success means a non-null scaling, whether it came from a named getter or from the key
    // lookup.
    return scaling != nullptr;
}

#undef ITF_GIVE
