/*
 * Builds operations for the host code model behind the factory interfaces. Every operator creator
 * passes its operands in order to make, which stores one operation tagged with its level. The
 * access creators go through KsCHostAccessMaker, which narrows a vector, matrix or pointer
 * symbol's type to its element type and, when constant indices pick one element, gives that
 * element's scaling. The call inserters fill a CallRequest for insertCall, which builds the call
 * and, when given a statement, places an expression statement holding the call right after it.
 * Each inserter keeps the last call it inserted.
 */
#include "KsCHostOpFactories.h"

#include "KsCHostCodeModel.h"

KsCHostOpBaseFactory::~KsCHostOpBaseFactory() = default;
KsCHostQSOBaseFactory::~KsCHostQSOBaseFactory() = default;
KsCHostQSORefFactory::~KsCHostQSORefFactory() = default;
KsCHostQSODerefFactory::~KsCHostQSODerefFactory() = default;
KsCHostQSOVectorSliceFactory::~KsCHostQSOVectorSliceFactory() = default;
KsCHostStdCFunctionCallFactory::~KsCHostStdCFunctionCallFactory() = default;

// ---------------------------------------------------------------------------------------------
// Operators

KS_Operation* KsCHostOpBaseFactory::make(KsEHostOpLevel level, KS_OpOperator* op,
                                         std::initializer_list<KS_ExprLocation*> operands,
                                         KS_DataType* type, KS_Scaling* scaling, KS_Range* range,
                                         unsigned flags, KsCSrcRef* srcRef) {
    // Every operator creator funnels here; the Scaled, Unscaled and Code variants differ only in
    // the level, and the braced list at the call site fixes the operand count, one to three.
    return store_.newOperation<KsCHostOperation>(KsCHostOperationData::Kind::Operator, op,
                                                 std::span(operands.begin(), operands.size()), type,
                                                 scaling, range, flags, level, srcRef);
}

KS_Operation* KsCHostOpBaseFactory::createScaledLevelUnary(KS_OpOperator* op,
                                                           KS_ExprLocation* operand,
                                                           KS_DataType* type, KS_Scaling* scaling,
                                                           KS_Range* range, unsigned flags,
                                                           KsCSrcRef* srcRef) {
    return make(KsEHostOpLevel::Scaled, op, {operand}, type, scaling, range, flags, srcRef);
}

KS_Operation* KsCHostOpBaseFactory::createUnscaledLevelUnary(KS_OpOperator* op,
                                                             KS_ExprLocation* operand,
                                                             KS_DataType* type, KS_Scaling* scaling,
                                                             KS_Range* range, unsigned flags,
                                                             KsCSrcRef* srcRef) {
    return make(KsEHostOpLevel::Unscaled, op, {operand}, type, scaling, range, flags, srcRef);
}

KS_Operation* KsCHostOpBaseFactory::createCodeLevelUnary(KS_OpOperator* op,
                                                         KS_ExprLocation* operand,
                                                         KS_DataType* type, KS_Scaling* scaling,
                                                         KS_Range* range, unsigned flags,
                                                         KsCSrcRef* srcRef) {
    return make(KsEHostOpLevel::Code, op, {operand}, type, scaling, range, flags, srcRef);
}

KS_Operation* KsCHostOpBaseFactory::createScaledLevelBinary(
    KS_OpOperator* op, KS_ExprLocation* first, KS_ExprLocation* second, KS_DataType* type,
    KS_Scaling* scaling, KS_Range* range, unsigned flags, KsCSrcRef* srcRef) {
    return make(KsEHostOpLevel::Scaled, op, {first, second}, type, scaling, range, flags, srcRef);
}

KS_Operation* KsCHostOpBaseFactory::createUnscaledLevelBinary(
    KS_OpOperator* op, KS_ExprLocation* first, KS_ExprLocation* second, KS_DataType* type,
    KS_Scaling* scaling, KS_Range* range, unsigned flags, KsCSrcRef* srcRef) {
    return make(KsEHostOpLevel::Unscaled, op, {first, second}, type, scaling, range, flags, srcRef);
}

KS_Operation* KsCHostOpBaseFactory::createCodeLevelBinary(KS_OpOperator* op, KS_ExprLocation* first,
                                                          KS_ExprLocation* second,
                                                          KS_DataType* type, KS_Scaling* scaling,
                                                          KS_Range* range, unsigned flags,
                                                          KsCSrcRef* srcRef) {
    return make(KsEHostOpLevel::Code, op, {first, second}, type, scaling, range, flags, srcRef);
}

KS_Operation* KsCHostOpBaseFactory::createCodeLevelTernary(
    KS_OpOperator* op, KS_ExprLocation* condition, KS_ExprLocation* second, KS_ExprLocation* third,
    KS_DataType* type, KS_Scaling* scaling, unsigned flags, KsCSrcRef* srcRef) {
    // The ternary is the only creator without a range parameter, so the operation gets null in its
    // place.
    return make(KsEHostOpLevel::Code, op, {condition, second, third}, type, scaling, nullptr, flags,
                srcRef);
}

// ---------------------------------------------------------------------------------------------
// Accesses

namespace {

// The index of a constant integer location; -1 for anything else.
long long constantIndex(const KS_ExprLocation* location) {
    // Only an IntegerConstant location counts. A negative constant also yields -1, so callers
    // treat it like an unknown index.
    const KsCHostExprLocation* host = KsCHostExprLocation::of(location);
    if (!host || host->kind() != KsCHostExprLocation::Kind::IntegerConstant ||
        host->integerValue() < 0)
        return -1;
    return host->integerValue();
}

} // namespace

KS_Scaling* KsCHostAccessMaker::elementScaling(KS_Scaling* scaling, int element) {
    // Non-host, named or scalar scalings pass through unchanged. So do scalings with no lsbs or
    // with lsb and offset lists of different lengths.
    auto* host = dynamic_cast<KsCHostScaling*>(scaling);
    if (!host || host->isNamed() || host->kind() == KsCHostScaling::Kind::Scalar ||
        host->lsbs().empty() || host->offsets().size() != host->lsbs().size())
        return scaling;
    // One pair, even written as a list of one, holds for every element.
    if (!host->isPerElement() || host->lsbs().size() == 1)
        return scalings_.getScaling(host->lsbs()[0], host->offsets()[0], nullptr);
    // Example: per-element lists of three with element 2 give the third pair; element -1 (unknown)
    // or 3 keep the whole scaling.
    if (element >= 0 && element < static_cast<int>(host->lsbs().size()))
        return scalings_.getScaling(host->lsbs()[element], host->offsets()[element], nullptr);
    return scaling;
}

KsCHostAccess* KsCHostAccessMaker::symbolAccess(KsEHostAccessForm form, KsCSymbol* symbol,
                                                std::initializer_list<KS_ExprLocation*> list,
                                                KsCSrcRef* srcRef) {
    // The span views the braced list, whose array lives until the caller's full expression ends,
    // so it stays valid through this call.
    const std::span<KS_ExprLocation* const> operands(list.begin(), list.size());
    const KsCHostSymbolData* data = KsCHostSymbolData::of(symbol);
    KS_DataType* type = symbol ? symbol->getDataType() : nullptr;
    KS_Scaling* scaling = data ? data->scaling() : nullptr;
    const KsCHostDataType* hostType = dynamic_cast<const KsCHostDataType*>(type);
    // A Scalar access keeps the symbol's own type and scaling; any other form on a vector, matrix
    // or pointer type narrows to the element.
    if (form != KsEHostAccessForm::Scalar && hostType &&
        (hostType->isVector() || hostType->isMatrix() || hostType->isPointer())) {
        // The element picked by constant indices, -1 when it is not known.
        int element = -1;
        if (form == KsEHostAccessForm::Vector && operands.size() == 1) {
            long long index = constantIndex(operands[0]);
            // Checked against columns: for four columns, constant 3 picks element 3, while 4 or a
            // non-constant index leaves -1.
            if (index >= 0 && index < hostType->columns())
                element = static_cast<int>(index);
        } else if (form == KsEHostAccessForm::Matrix && operands.size() == 2) {
            long long row = constantIndex(operands[0]), column = constantIndex(operands[1]);
            // Elements are counted row by row: in a 3 by 4 matrix, row 1 and column 2 give element
            // 1*4+2 = 6.
            if (row >= 0 && row < hostType->rows() && column >= 0 && column < hostType->columns())
                element = static_cast<int>(row * hostType->columns() + column);
        }
        // The type becomes the element type even when the element is unknown; only the scaling
        // depends on the index.
        type = hostType->element();
        scaling = elementScaling(scaling, element);
    }
    return store_.newOperation<KsCHostAccess>(form, symbol, operands, type, scaling, srcRef);
}

KsCHostAccess* KsCHostAccessMaker::pointerAccess(KsEHostAccessForm form, KS_ExprLocation* operand,
                                                 KsCSrcRef* srcRef) {
    // Ref types the result as a pointer to the operand's type. Deref gives the pointee only when
    // the operand has a host pointer type, and null otherwise. Both keep the operand's scaling.
    KS_DataType* type = nullptr;
    KS_Scaling* scaling = operand ? operand->getScaling() : nullptr;
    auto* operandType = dynamic_cast<KsCHostDataType*>(operand ? operand->getDataType() : nullptr);
    if (form == KsEHostAccessForm::Ref)
        type = types_.pointerTo(operandType);
    else if (operandType && operandType->isPointer())
        type = operandType->element();
    // No symbol: the access reads through its single operand, viewed in place by the span.
    return store_.newOperation<KsCHostAccess>(form, nullptr, std::span(&operand, 1), type, scaling,
                                              srcRef);
}

KS_QualifiedSymbolOp* KsCHostQSOBaseFactory::createScalar(KsCSymbol* symbol, KsCSrcRef* srcRef) {
    return maker_.symbolAccess(KsEHostAccessForm::Scalar, symbol, {}, srcRef);
}

KS_QualifiedSymbolOp* KsCHostQSOBaseFactory::createVector(KsCSymbol* symbol, KS_ExprLocation* index,
                                                          KsCSrcRef* srcRef) {
    return maker_.symbolAccess(KsEHostAccessForm::Vector, symbol, {index}, srcRef);
}

KS_QualifiedSymbolOp* KsCHostQSOBaseFactory::createMatrix(KsCSymbol* symbol, KS_ExprLocation* row,
                                                          KS_ExprLocation* column,
                                                          KsCSrcRef* srcRef) {
    // Row, then column: the order in which symbolAccess reads them.
    return maker_.symbolAccess(KsEHostAccessForm::Matrix, symbol, {row, column}, srcRef);
}

KS_QualifiedSymbolOp* KsCHostQSORefFactory::createScalar(KS_ExprLocation* operand,
                                                         KsCSrcRef* srcRef) {
    return maker_.pointerAccess(KsEHostAccessForm::Ref, operand, srcRef);
}

KS_QualifiedSymbolOp* KsCHostQSODerefFactory::createScalar(KS_ExprLocation* operand,
                                                           KsCSrcRef* srcRef) {
    return maker_.pointerAccess(KsEHostAccessForm::Deref, operand, srcRef);
}

bool KsCHostQSOVectorSliceFactory::createVectorSlice(KsCSymbol* vector, KsCCvIterContext* context,
                                                     int offset, KsCSrcRef* srcRef,
                                                     KS_QualifiedSymbolOp** result) {
    auto* type = dynamic_cast<const KsCHostDataType*>(vector ? vector->getDataType() : nullptr);
    // Only a symbol of host vector type can be sliced; on failure *result is left untouched.
    if (!result || !context || !type || !type->isVector())
        return false;
    // With no operands, symbolAccess gives the element type and the scaling for an unknown
    // element: the common pair when there is one, otherwise the whole scaling. setSlice then ties
    // the slice to the context and offset.
    KsCHostAccess* slice = maker_.symbolAccess(KsEHostAccessForm::Slice, vector, {}, srcRef);
    slice->setSlice(context, offset);
    *result = slice;
    return true;
}

KS_Operation* KsCHostStdCFunctionCallFactory::callSizeOf(KS_ExprLocation* operand,
                                                         KsCSrcRef* srcRef) {
    // The result is typed by types_.getIntRepresentation(false) with the default scaling; it has
    // no operator, range or flags, and its level is None.
    return store_.newOperation<KsCHostOperation>(
        KsCHostOperationData::Kind::SizeOf, nullptr, std::span(&operand, 1),
        types_.getIntRepresentation(false), scalings_.getDefaultScaling(), nullptr, 0,
        KsEHostOpLevel::None, srcRef);
}

// ---------------------------------------------------------------------------------------------
// Call inserters

namespace {

// Lets function and macro calls share insertCall. The arguments, accesses, types, scalings and
// names are parallel arrays of count entries, and any of the last four may be null.
struct CallRequest {
    KsCParamSymbol* function;
    bool macro;
    int count;
    KS_ExprLocation* const* arguments;
    KS_ParamAccess* const* accesses;
    KS_DataType* const* types;
    KS_Scaling* const* scalings;
    const ZnCXString* names;
    KS_Statement* behind;
    KS_Range* range;
    KsCSrcRef* srcRef;
    KsEHostOpLevel level;
};

// The call, and behind `behind` its expression statement; null when the container is no host
// code model, the arguments are missing or `behind` stands in no table.
KS_Operation* insertCall(KS_ICodeFactoryContainer* container, const CallRequest& r) {
    auto* model = dynamic_cast<KsCHostCodeModel*>(container);
    // Zero arguments with a null array pass; a negative count, or a positive one without
    // arguments, fails before anything is built.
    if (!model || !r.function || r.count < 0 || (r.count > 0 && !r.arguments))
        return nullptr;
    KsCHostStatement* tail = r.behind ? KsCHostStatement::of(r.behind) : nullptr;
    // This check comes before any operation is created, so a `behind` outside a table leaves the
    // model without an orphan call.
    if (r.behind && (!tail || !tail->table()))
        return nullptr;
    std::vector<KsCHostCall::Argument> arguments;
    arguments.reserve(static_cast<std::size_t>(r.count));
    // A missing per-argument array gives null for every argument, and missing names give an empty
    // string.
    for (int i = 0; i < r.count; ++i)
        arguments.push_back({r.arguments[i], r.accesses ? r.accesses[i] : nullptr,
                             r.types ? r.types[i] : nullptr, r.scalings ? r.scalings[i] : nullptr,
                             r.names ? r.names[i].str() : std::string()});
    const KsCHostSymbolData* data = KsCHostSymbolData::of(r.function);
    // The call takes the function symbol's data type, and the scaling of its host symbol data when
    // there is any.
    KsCHostCall* call = model->icode().newOperation<KsCHostCall>(
        r.function, r.macro, std::move(arguments), r.function->getDataType(),
        data ? data->scaling() : nullptr, r.range, r.level, r.srcRef);
    // Without `behind`, the call is only created and placed in no statement.
    if (tail) {
        KsCHostStatement* statement =
            model->icode().newStatement(KsCHostStatement::Kind::Expression, r.srcRef);
        // The statement holds the call through an operation-result location and goes directly
        // after `behind` in its table.
        statement->setExpression(model->getExprLocFactory()->createOperationResult(call, r.srcRef));
        tail->table()->insertBehind(tail, statement);
    }
    return call;
}

} // namespace

KS_FunctionCallInserter::KS_FunctionCallInserter(KS_ICodeFactoryContainer* container)
    : container_(container) {}

KS_FunctionCallInserter::~KS_FunctionCallInserter() = default;

bool KS_FunctionCallInserter::insertFunctionCall(
    KsCParamSymbol* function, int count, KS_ExprLocation* const* arguments,
    KS_ParamAccess* const* accesses, KS_DataType* const* types, KS_Scaling* const* scalings,
    const ZnCXString* names, KS_Statement* behind, KS_Range* range, KsCSrcRef* srcRef,
    bool codeLevel) {
    // codeLevel selects the Code level; otherwise the call is Scaled.
    KS_Operation* call = insertCall(
        container_, {function, false, count, arguments, accesses, types, scalings, names, behind,
                     range, srcRef, codeLevel ? KsEHostOpLevel::Code : KsEHostOpLevel::Scaled});
    // call_ changes only on success, so a failed insertion leaves the previous call readable.
    if (call)
        call_ = call;
    return call != nullptr;
}

KS_MacroCallInserter::KS_MacroCallInserter(KS_ICodeFactoryContainer* container)
    : container_(container) {}

KS_MacroCallInserter::~KS_MacroCallInserter() = default;

bool KS_MacroCallInserter::insertMacroCall(KsCParamSymbol* macro, int count,
                                           KS_ExprLocation* const* arguments,
                                           KS_ParamAccess* const* accesses, KS_Statement* behind,
                                           KS_Range* range, KsCSrcRef* srcRef) {
    // Macro calls pass no types, scalings or names, so each argument gets null for both and an
    // empty name.
    KS_Operation* call =
        insertCall(container_, {macro, true, count, arguments, accesses, nullptr, nullptr, nullptr,
                                behind, range, srcRef, KsEHostOpLevel::Scaled});
    if (call)
        call_ = call;
    return call != nullptr;
}

bool KS_MacroCallInserter::insertCodeLevelMacroCall(KsCParamSymbol* macro, int count,
                                                    KS_ExprLocation* const* arguments,
                                                    KS_ParamAccess* const* accesses,
                                                    KS_Statement* behind, KS_Range* range,
                                                    KsCSrcRef* srcRef) {
    // The same as insertMacroCall except for the Code level.
    KS_Operation* call =
        insertCall(container_, {macro, true, count, arguments, accesses, nullptr, nullptr, nullptr,
                                behind, range, srcRef, KsEHostOpLevel::Code});
    if (call)
        call_ = call;
    return call != nullptr;
}
