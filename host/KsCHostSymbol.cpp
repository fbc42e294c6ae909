/*
 * Host symbols come as variables (unparam symbols) and functions (param symbols), which share
 * their name, flags, type, scaling, source reference, initial values and ranges through
 * KsCHostSymbolData. A variable of struct type can carry a tree of component symbols mirroring the
 * type's members, each knowing its owner so it can give a dotted path. A function owns a parameter
 * table nested in its file's statement table and a body table nested in that parameter table, so
 * lookups from the body walk out through the parameters to the file. The initializer and range
 * builder accept values only when their count matches the symbol's rows times columns.
 */
#include "KsCHostSymbol.h"

#include "KsCHostDataType.h"
#include "KsCHostExactCast.h"
#include "KsCHostFile.h"
#include "KsCHostScaling.h"
#include "KsCHostSmbClass.h"

#include <typeinfo>

KsCSymbol::~KsCSymbol() = default;

namespace {

// Gives the file's statement table, or null when there is no file or the file yields none.
KS_StatementTable* fileTable(KsCIcFileId* file) {
    KsCIcFile* f = file ? file->getFile() : nullptr;
    return f ? f->getStt() : nullptr;
}

} // namespace

KsCHostSymbolData::KsCHostSymbolData(KsEHostListingKind listingKind, std::string name,
                                     unsigned flags, KS_DataType* type, KS_Scaling* scaling,
                                     KsCSrcRef* srcRef)
    : listingKind_(listingKind), name_(std::move(name)), flags_(flags), type_(type),
      scaling_(scaling), srcRef_(srcRef) {}

KsCHostSymbolData::~KsCHostSymbolData() = default;

const KsCHostSymbolData::Extras& KsCHostSymbolData::extras() const {
    // Symbols without extras share one empty Extras, so readers need no null check; only
    // demandExtras() creates a symbol's own.
    static const Extras kNone;
    return extras_ ? *extras_ : kNone;
}

KsCHostSymbolData::Extras& KsCHostSymbolData::demandExtras() {
    if (!extras_)
        extras_ = std::make_unique<Extras>();
    return *extras_;
}

// Asked for every symbol a table takes and a report writes.
KsCHostSymbolData* KsCHostSymbolData::of(KsCSymbol* symbol) {
    return exactCast<KsCHostSymbolData, KsCHostUnparamSymbol, KsCHostParamSymbol>(symbol);
}

const KsCHostSymbolData* KsCHostSymbolData::of(const KsCSymbol* symbol) {
    // The const_cast only reuses the lookup, and the result is handed back const.
    return of(const_cast<KsCSymbol*>(symbol));
}

const KsCHostDataType* KsCHostSymbolData::hostType() const {
    return exactCast<const KsCHostDataType, KsCHostDataType>(type_);
}

const KsCHostScaling* KsCHostSymbolData::hostScaling() const {
    // Gives null when the scaling is not the host's own.
    return dynamic_cast<const KsCHostScaling*>(scaling_);
}

void KsCHostSymbolData::enteredInto(KsCSymbolTable* table) {
    // Only the first table is kept; later ones leave it unchanged.
    if (!table_)
        table_ = table;
}

void KsCHostSymbolData::leftTable(KsCSymbolTable* table) {
    // Leaving any other table keeps the record.
    if (table_ == table)
        table_ = nullptr;
}

const char* KsCHostSymbolData::markName(KsEHostMark mark) {
    switch (mark) {
    case KS_HOST_MARK_ROOT_INTERFACE:
        return "IsRootInterface";
    case KS_HOST_MARK_SF_ENTRY_VAR:
        return "IsSfEntryVar";
    case KS_HOST_MARK_SIDE_EFFECT_FREE_FUNCTION:
        return "IsSideEffectFreeFunction";
    case KS_HOST_MARK_RTOS_GET_COUNTER_VALUE_FCN:
        return "IsRtosGetCounterValueFcn";
    case KS_HOST_MARK_CONVERSION_TEMP_VAR:
        return "IsConversionTempVar";
    default:
        return "";
    }
}

// A matrix type gives its rows by its columns, and a vector gives 1 by its columns. Anything else,
// or no host type, gives 1 by 1, so a vector with 3 columns holds 3 values.
int KsCHostSymbolData::valueRows() const {
    const KsCHostDataType* type = hostType();
    return type && type->isMatrix() ? type->rows() : 1;
}

int KsCHostSymbolData::valueColumns() const {
    const KsCHostDataType* type = hostType();
    return type && (type->isVector() || type->isMatrix()) ? type->columns() : 1;
}

KsCHostUnparamSymbol::KsCHostUnparamSymbol(KsEHostListingKind listingKind, std::string name,
                                           unsigned flags, KS_DataType* type, KS_Scaling* scaling,
                                           KsCVarClassId* varClass, KsCSrcRef* srcRef)
    : KsCHostSymbolBase(listingKind, std::move(name), flags, type, scaling, srcRef),
      varClass_(varClass) {}

KsCHostUnparamSymbol::~KsCHostUnparamSymbol() = default;

KsCUnparamSymbol* KsCHostUnparamSymbol::getComponent(int index) const {
    // An index outside the components gives null, negative ones included.
    if (index < 0 || index >= static_cast<int>(components_.size()))
        return nullptr;
    return components_[index].get();
}

const KsCHostSmbClass* KsCHostUnparamSymbol::smbClass() const {
    return dynamic_cast<const KsCHostSmbClass*>(varClass_);
}

std::string KsCHostUnparamSymbol::path() const {
    // Prefixes each owner's name going outwards: component y of p of s gives "s.p.y".
    std::string text = name_;
    for (const KsCHostUnparamSymbol* s = owner_; s; s = s->owner_)
        text = s->name_ + "." + text;
    return text;
}

KsCHostUnparamSymbol*
KsCHostUnparamSymbol::addComponent(std::unique_ptr<KsCHostUnparamSymbol> component) {
    component->owner_ = this;
    components_.push_back(std::move(component));
    return components_.back().get();
}

// Adds one component per member of a struct type and recurses into members that are structs
// themselves. Each component inherits this symbol's listing kind, flags, variable class and source
// reference and takes the given scaling. A type that is not a host struct adds nothing.
void KsCHostUnparamSymbol::addComponentsOfType(KS_Scaling* scaling) {
    const KsCHostDataType* type = hostType();
    if (!type || !type->isStruct())
        return;
    for (const KsCHostDataType::Component& c : type->components()) {
        KsCHostUnparamSymbol* component = addComponent(std::make_unique<KsCHostUnparamSymbol>(
            listingKind_, c.name, flags_, c.type, scaling, varClass_, srcRef_));
        component->addComponentsOfType(scaling);
    }
}

KsCHostParamSymbol::KsCHostParamSymbol(KsEHostListingKind listingKind, std::string name,
                                       unsigned flags, KS_DataType* returnType, KS_Scaling* scaling,
                                       KsCFcnClassId* fcnClass, KsCIcFileId* file,
                                       KsCSrcRef* srcRef)
    : KsCHostSymbolBase(listingKind, std::move(name), flags, returnType, scaling, srcRef),
      fcnClass_(fcnClass), file_(file),
      parameterTable_(KsCHostStatementTable::Kind::Parameters, fileTable(file), file),
      body_(KsCHostStatementTable::Kind::Body, &parameterTable_, file) {}

KsCHostParamSymbol::~KsCHostParamSymbol() = default;

KsCUnparamSymbol* KsCHostParamSymbol::getParameter(int index) const {
    if (index < 0 || index >= static_cast<int>(parameters_.size()))
        return nullptr;
    return parameters_[index];
}

const KsCHostSmbClass* KsCHostParamSymbol::smbClass() const {
    return dynamic_cast<const KsCHostSmbClass*>(fcnClass_);
}

bool KsCHostParamSymbol::addParameter(KsCUnparamSymbol* parameter) {
    // A parameter already in the table is refused. parameters_ keeps the order for getParameter(),
    // while the table serves lookups by name.
    if (!parameter || parameterTable_.symbols().contains(parameter))
        return false;
    parameters_.push_back(parameter);
    parameterTable_.symbols().addMember(parameter);
    return true;
}

// Initial values and ranges: the values must have the shape of the symbol's type.

KsCSymbolInitializer::KsCSymbolInitializer(KS_ICodeFactoryContainer* container)
    : container_(container) {}

KsCSymbolInitializer::~KsCSymbolInitializer() = default;

namespace {

// Needs a host symbol, values, a positive count and a type of the requested kind whose element
// count matches. A 2 by 3 matrix takes exactly 6 values, and a vector with 4 columns takes 4.
bool initialize(KsCUnparamSymbol* symbol, const double* values, int count, bool matrix) {
    KsCHostSymbolData* data = KsCHostSymbolData::of(symbol);
    if (!data || !values || count < 1)
        return false;
    const KsCHostDataType* type = data->hostType();
    bool fits = matrix ? type && type->isMatrix() : type && type->isVector();
    if (!fits || count != data->valueRows() * data->valueColumns())
        return false;
    data->setInit(std::vector<double>(values, values + count));
    return true;
}

} // namespace

// Refuses vector and matrix types but accepts a host symbol whose type is not the host's own; the
// trailing flag and number are ignored.
bool KsCSymbolInitializer::initScalarWithValue(KsCUnparamSymbol* symbol, double value, bool, int) {
    KsCHostSymbolData* data = KsCHostSymbolData::of(symbol);
    const KsCHostDataType* type = data ? data->hostType() : nullptr;
    if (!data || (type && (type->isVector() || type->isMatrix())))
        return false;
    data->setInit({value});
    return true;
}

bool KsCSymbolInitializer::initVectorWithValues(KsCUnparamSymbol* symbol, const double* values,
                                                int count, int) {
    return initialize(symbol, values, count, false);
}

bool KsCSymbolInitializer::initMatrixWithValues(KsCUnparamSymbol* symbol, const double* values,
                                                int count, int) {
    return initialize(symbol, values, count, true);
}

bool KsCSmbConstRangeBuilder::setUserDefinedRanges(KsCSymbol* symbol,
                                                   const KsCConstArray2& minValues,
                                                   const KsCConstArray2& maxValues) {
    KsCHostSymbolData* data = KsCHostSymbolData::of(symbol);
    if (!data || !minValues.values || !maxValues.values)
        return false;
    int rows = data->valueRows();
    int columns = data->valueColumns();
    if (minValues.rows != rows || minValues.columns != columns || maxValues.rows != rows ||
        maxValues.columns != columns)
        return false;
    // When both sides are uniform, each keeps one value and the range is flagged as uniform.
    if (minValues.uniform && maxValues.uniform) {
        data->setRange({*minValues.values}, {*maxValues.values}, true);
        return true;
    }
    // One side element by element: the other is spelt out too, in the space the first takes.
    std::size_t count = static_cast<std::size_t>(rows) * columns;
    // A uniform side is spread over all elements: for a 2 by 2 symbol, a uniform minimum of 0
    // becomes four zeros.
    auto elements = [count](const KsCConstArray2& array) {
        return array.uniform ? std::vector<double>(count, *array.values)
                             : std::vector<double>(array.values, array.values + count);
    };
    data->setRange(elements(minValues), elements(maxValues), false);
    return true;
}
