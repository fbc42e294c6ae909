/*
 * Implements the host's expression locations and the factory that makes them in the code model's
 * store. Each factory method picks the location's kind, type and scaling, then fills the one value
 * field of that kind. An operation's result gets its type and scaling only through the operation
 * set on it, so setOperation has to follow its creation before the type is read.
 */
#include "KsCHostExprLocation.h"

#include "KsCHostDataTypeServer.h"
#include "KsCHostICodeStore.h"
#include "KsCHostScaleServer.h"
#include "KsCHostSymbol.h"

#include <limits>
#include <typeinfo>

KS_ExprLocation::~KS_ExprLocation() = default;
KsCHostExprLocation::~KsCHostExprLocation() = default;
KsCHostExprLocFactory::~KsCHostExprLocFactory() = default;

const KsCHostExprLocation* KsCHostExprLocation::of(const KS_ExprLocation* location) {
    // The class is final, so its type is told by identity: a report asks this for every
    // location it writes, and a cast that searches the class hierarchy cost a tenth of it.
    if (!location || typeid(*location) != typeid(KsCHostExprLocation))
        return nullptr;
    return static_cast<const KsCHostExprLocation*>(location);
}

// The union holds hostOperation_ only for Operation locations and initialType_ for every other
// kind, so it is read through this check alone.
KsCHostOperationData* KsCHostExprLocation::host() const {
    return kind_ == Kind::Operation ? hostOperation_ : nullptr;
}

// The result of a foreign operation has no host data and falls back to the location's own type_,
// null from creation until set.
KS_DataType* KsCHostExprLocation::getDataType() const {
    return host() ? host()->dataType() : type_;
}

KS_Scaling* KsCHostExprLocation::getScaling() const {
    return host() ? host()->scaling() : scaling_;
}

// Mirrors getDataType: a foreign operation's result keeps the type in type_, since it has no host
// data to write to.
void KsCHostExprLocation::setExprLocDataType(KS_DataType* type) {
    if (host())
        host()->setDataType(type);
    else
        type_ = type;
}

void KsCHostExprLocation::setExprLocScaling(KS_Scaling* scaling) {
    if (host())
        host()->setScaling(scaling);
    else
        scaling_ = scaling;
}

const std::string& KsCHostExprLocation::text() const {
    // A static empty string, so that the returned reference stays valid for every kind and for a
    // text never set.
    static const std::string kNone;
    return kind_ == Kind::Text && text_ ? *text_ : kNone;
}

const KsCHostOperationData* KsCHostExprLocation::hostOperation() const {
    return host();
}

// A result of a foreign operation was made without a type: it has no initial one.
KS_DataType* KsCHostExprLocation::initialDataType() const {
    if (kind_ == Kind::Operation)
        return host() ? host()->initialDataType() : nullptr;
    return initialType_;
}

KS_Scaling* KsCHostExprLocation::initialScaling() const {
    return host() ? host()->initialScaling() : initialScaling_;
}

void KsCHostExprLocation::setOperation(KS_Operation* operation) {
    operation_ = operation;
    // Only operation results resolve their host data; the raw operation is kept either way in the
    // shared value union.
    if (kind_ == Kind::Operation)
        hostOperation_ = KsCHostOperationData::of(operation);
}

KS_ExprLocation* KsCHostExprLocFactory::createFloatConstant(double value, KsCSrcRef* srcRef) {
    auto* location =
        store_.newLocation(KsCHostExprLocation::Kind::FloatConstant, types_.getDouble(),
                           scalings_.getDefaultFloatScaling(), srcRef);
    location->setFloat(value);
    return location;
}

KS_ExprLocation* KsCHostExprLocFactory::createIntegerConstant(std::int64_t value,
                                                              KsCSrcRef* srcRef) {
    // E.g. 2147483647 and -2147483648 become int, while 2147483648 becomes int64.
    bool fitsInt = value >= std::numeric_limits<std::int32_t>::min() &&
                   value <= std::numeric_limits<std::int32_t>::max();
    auto* location = store_.newLocation(KsCHostExprLocation::Kind::IntegerConstant,
                                        fitsInt ? types_.getInt() : types_.getInt64(),
                                        scalings_.getDefaultScaling(), srcRef);
    location->setInteger(value);
    return location;
}

KS_ExprLocation* KsCHostExprLocFactory::createOperationResult(KS_Operation* operation,
                                                              KsCSrcRef* srcRef) {
    auto* location =
        store_.newLocation(KsCHostExprLocation::Kind::Operation, nullptr, nullptr, srcRef);
    location->setOperation(operation);
    return location;
}

KS_ExprLocation* KsCHostExprLocFactory::createSymbolAccess(KsCSymbol* symbol, KsCSrcRef* srcRef) {
    const KsCHostSymbolData* data = KsCHostSymbolData::of(symbol);
    // A null symbol gives a null type, and a foreign symbol, with no host data, a null scaling.
    auto* location = store_.newLocation(KsCHostExprLocation::Kind::Symbol,
                                        symbol ? symbol->getDataType() : nullptr,
                                        data ? data->scaling() : nullptr, srcRef);
    location->setSymbol(symbol);
    return location;
}

KS_ExprLocation* KsCHostExprLocFactory::createText(const ZnCXString& text, KsCSrcRef* srcRef) {
    auto* location = store_.newLocation(KsCHostExprLocation::Kind::Text, nullptr, nullptr, srcRef);
    // The store keeps the copy of the text; the location holds only a pointer to it.
    location->setText(store_.keepText(text.view()));
    return location;
}

KS_ExprLocation* KsCHostExprLocFactory::createDataType(KS_DataType* type, KsCSrcRef* srcRef) {
    return store_.newLocation(KsCHostExprLocation::Kind::DataType, type,
                              scalings_.getDefaultScaling(), srcRef);
}
