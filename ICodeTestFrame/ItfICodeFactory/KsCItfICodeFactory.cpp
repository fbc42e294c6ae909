/*
 * Builds the host code model's expressions for the test frame: variables, constants, texts and
 * types become expression locations, and operators, calls and symbol accesses become host
 * operations wrapped in locations. Every create method hands its result back through a location
 * reference and returns false once it has reported either a user message through messages_ or an
 * internal error through present. Operators follow one path: the annotation is evaluated into an
 * info object, and a missing type, scaling, range and level are defaulted from the operands and
 * the options. The matching host factory then builds the operation, and wrapOperation records in
 * the location database which parts were defaulted, which a later assignment reads to retype its
 * right side. init must run before any other method, because apart from hostSrcRef and
 * defaultLevel they dereference the stored servers and factories without a check.
 */
#include "ItfICodeFactory/KsCItfICodeFactory.h"

#include "ItfAdditionalInfo/KsCItfAdditionalInfoEvaluator.h"
#include "ItfAdditionalInfo/KsCItfIterationContextInfo.h"
#include "ItfAdditionalInfo/KsCItfOperationInfo.h"
#include "ItfExprLocation/KsCItfExprLocationDB.h"
#include "ItfHostInterface/KS_CodeModel.h"
#include "ItfHostInterface/KS_Options.h"
#include "ItfHostInterface/KsCSrcRefServer.h"
#include "ItfICodeFactory/KsCItfFloatingPoint.h"
#include "ItfICodeFactory/KsCVSQSOFactoryInterface.h"
#include "ItfIterationContext/KsCItfIterationContextServer.h"
#include "ItfMessages/KsCItfMessages.h"
#include "ItfSrcRef/KsCItfSrcRefServer.h"
#include "ItfSyntaxTree/KsCItfSyntaxTree.h"

namespace {

// Place name passed with every internal error this file reports, together with a Site value.
constexpr const char* kPlace = "KsCItfICodeFactory";

// Internal error sites: a host answer the factory cannot go on without, or an operator or level
// the factory does not know.
enum Site {
    kSiteNoGroup = 1,
    kSiteNoOperator = 2,
    kSiteNoOperand = 3,
    kSiteNoLevel = 4,
    kSiteNoLocation = 10,
    kSiteNoOperation = 11,
    kSiteNoDefaultType = 12,
    kSiteNoDefaultScaling = 13,
    kSiteNoRange = 14,
    kSiteNoFormal = 20,
    kSiteNoAccess = 21,
    kSiteNoClass = 22,
    // Used when a macro or function call inserter returns false; kSiteNoCall is used when
    // insertion succeeded but yielded no call operation.
    kSiteCallRefused = 23,
    kSiteNoCall = 24,
    kSiteNoSymbol = 25,
    // Used for the operations built by the sizeof, dereference, reference, scalar, vector, matrix
    // and slice factories.
    kSiteNoAccessOperation = 30,
};

// Returns true for any non-null object; for null it reports an internal error at site and returns
// false, with no user message, so callers can write return present(x, site) or chain several
// checks with || and &&.
template <class T> bool present(T* object, int site) {
    if (object)
        return true;
    reportInternalError(kPlace, site);
    return false;
}

// Messages about an annotation point at the annotation when it has a position of its own.
template <class Node>
const KsCItfSrcRef* annotationPosition(Node* node, const KsCItfSrcRef* position) {
    // A null node is allowed and falls back to the operation's position, as does a node whose own
    // position is null.
    const KsCItfSrcRef* own = node ? node->getSrcRef() : nullptr;
    return own ? own : position;
}

KS_DataType* typeOf(KS_ExprLocation* location) {
    // Null for a null location; a location may also have no data type (a text), which the default
    // rules below treat as unknown.
    return location ? location->getDataType() : nullptr;
}

bool isPointer(KS_DataType* type) {
    return type && type->isPointer();
}

KS_DataType* numericalOf(KS_DataType* type) {
    // The numerical type the defaults and limits work with; null when the type is null or has
    // none, which makes the callers report a message rather than guess.
    return type ? type->getNumericalType() : nullptr;
}

// The wider of two candidates of one class; on equal width the first operand's.
KS_DataType* wider(KS_DataType* first, KS_DataType* second) {
    if (!first)
        return second;
    if (!second)
        return first;
    // Ties keep first: for two 32-bit types first is returned, for a 16-bit and a 32-bit type the
    // 32-bit one.
    return second->getBitWidth() > first->getBitWidth() ? second : first;
}

// The class that tells a macro from a function; null when the symbol has none.
KsCSmbClass* functionClass(KsCParamSymbol* function) {
    // function is dereferenced, so it must not be null; each caller checks it first.
    KsCFcnClassId* classId = function->getFcnClassId();
    return classId ? classId->getFcnClass() : nullptr;
}

// Shared text of every failure where no default data type can be found.
const char* const kNoDefaultType = "Cannot determine default data type for operation.";

} // namespace

KsCItfICodeFactory::~KsCItfICodeFactory() = default;

// Stores every collaborator without checking any of them and always succeeds; calling it again
// replaces them all, and the factory never deletes them.
bool KsCItfICodeFactory::init(
    KsCStmTableFactory* stmTableFactory, KS_ExprLocFactory* exprLocFactory,
    KS_ArithmeticOpFactory* arithmeticOpFactory, KS_OpOperatorServer* opOperatorServer,
    KsCStatementFactory* statementFactory, KS_ICodeFactoryContainer* container,
    KS_NumericalTypeServer* numTypeServer, KS_ScaleServer* scaleServer,
    KS_QSOBaseFactory* qsoBaseFactory, KsCItfMessages* messages,
    KsCItfDataTypeServer* dataTypeServer, KS_BaseTypeServer* baseTypeServer,
    KS_StdCFunctionCallFactory* stdCFunctionCallFactory, KS_QSODerefFactory* qsoDerefFactory,
    KS_QSORefFactory* qsoRefFactory, KS_ControlFlowOpFactory* controlFlowOpFactory,
    KsCOpBaseFactory* baseOpFactory, KS_BitOpFactory* bitOpFactory,
    KsCItfExprLocationDB* exprLocationDB, KsCItfSrcRefServer* srcRefServer,
    KS_QSOVectorSliceBaseFactory* vectorSliceFactory,
    KsCItfIterationContextServer* iterationContextServer, KsCLoopOpFactory* loopOpFactory,
    KsCItfAdditionalInfoEvaluator* evaluator, KS_Options* options,
    KsCItfVariableServer* variableServer, KS_RangeServer* rangeServer) {
    stmTableFactory_ = stmTableFactory;
    exprLocFactory_ = exprLocFactory;
    arithmeticOpFactory_ = arithmeticOpFactory;
    opOperatorServer_ = opOperatorServer;
    statementFactory_ = statementFactory;
    container_ = container;
    numTypeServer_ = numTypeServer;
    scaleServer_ = scaleServer;
    qsoBaseFactory_ = qsoBaseFactory;
    messages_ = messages;
    dataTypeServer_ = dataTypeServer;
    baseTypeServer_ = baseTypeServer;
    stdCFunctionCallFactory_ = stdCFunctionCallFactory;
    qsoDerefFactory_ = qsoDerefFactory;
    qsoRefFactory_ = qsoRefFactory;
    controlFlowOpFactory_ = controlFlowOpFactory;
    baseOpFactory_ = baseOpFactory;
    bitOpFactory_ = bitOpFactory;
    exprLocationDB_ = exprLocationDB;
    srcRefServer_ = srcRefServer;
    vectorSliceFactory_ = vectorSliceFactory;
    iterationContextServer_ = iterationContextServer;
    loopOpFactory_ = loopOpFactory;
    evaluator_ = evaluator;
    options_ = options;
    variableServer_ = variableServer;
    rangeServer_ = rangeServer;
    return true;
}

// Nothing to release.
bool KsCItfICodeFactory::exit() {
    return true;
}

// With no source reference server the host objects get a null source reference and the build goes
// on.
KsCSrcRef* KsCItfICodeFactory::hostSrcRef(const KsCItfSrcRef* position) {
    return srcRefServer_ ? srcRefServer_->getHostSrcRef(position) : nullptr;
}

// Reports text at position as a traversal error and always returns false, so a failing step can
// end with return fail(...).
bool KsCItfICodeFactory::fail(const KsCItfSrcRef* position, const ZnCXString& text) {
    messages_->reportTraversalError(position, text);
    return false;
}

bool KsCItfICodeFactory::reportUnsupported(const KsCItfSrcRef* position, const char* kind) {
    // For kind "%=" the message reads Operation kind %= is not supported; like fail it always
    // returns false.
    return fail(position, ZnCXString("Operation kind ") + kind + " is not supported");
}

bool KsCItfICodeFactory::reportUnaryPlus(const KsCItfSrcRef* position) {
    return reportUnsupported(position, "'unary plus'");
}

bool KsCItfICodeFactory::reportMatrixWithIterationContext(const KsCItfSrcRef* position) {
    return reportUnsupported(position, "'matrix with iteration context'");
}

// ---- Locations ----------------------------------------------------------------------------

bool KsCItfICodeFactory::createVariableLocation(KsCUnparamSymbol* symbol,
                                                const KsCItfSrcRef* position,
                                                KS_ExprLocation*& location) {
    // A null symbol is an internal error rather than a user message.
    if (!present(symbol, kSiteNoSymbol))
        return false;
    // The host source reference is taken from position, so the location points at the same place
    // as the test code.
    location = exprLocFactory_->createSymbolAccess(symbol, hostSrcRef(position));
    return present(location, kSiteNoLocation);
}

bool KsCItfICodeFactory::createConstantLocation(double value, const KsCItfSrcRef* position,
                                                KS_ExprLocation*& location) {
    // A whole number becomes an integer constant, anything else a float constant: 3.0 gives the
    // integer 3, 2.5 a float; 1e30 is whole but too large, so satCastToInt64 saturates it to the
    // largest 64-bit integer; NaN and infinity are not whole and stay float.
    location = itf::isIntegerValue(value)
                   ? exprLocFactory_->createIntegerConstant(itf::satCastToInt64(value),
                                                            hostSrcRef(position))
                   : exprLocFactory_->createFloatConstant(value, hostSrcRef(position));
    return present(location, kSiteNoLocation);
}

bool KsCItfICodeFactory::createStringLocation(const ZnCXString& text, const KsCItfSrcRef* position,
                                              KS_ExprLocation*& location) {
    // Only a null answer from the host fails; the text itself is not checked.
    location = exprLocFactory_->createText(text, hostSrcRef(position));
    return present(location, kSiteNoLocation);
}

bool KsCItfICodeFactory::createTypeLocation(KS_DataType* type, const KsCItfSrcRef* position,
                                            KS_ExprLocation*& location) {
    // type is passed on unchecked; only a null location counts as failure.
    location = exprLocFactory_->createDataType(type, hostSrcRef(position));
    return present(location, kSiteNoLocation);
}

bool KsCItfICodeFactory::createOperationLocation(KS_Operation* operation,
                                                 const KsCItfSrcRef* position,
                                                 KS_ExprLocation*& location) {
    // A null operation is an internal error before any location is made.
    if (!present(operation, kSiteNoOperation))
        return false;
    location = exprLocFactory_->createOperationResult(operation, hostSrcRef(position));
    if (!present(location, kSiteNoLocation))
        return false;
    // Asks for the entry now, ignoring the returned pointer, so that wrapOperation and a later
    // assignment in createOperation find an entry for this location.
    exprLocationDB_->demandEntry(location);
    return true;
}

bool KsCItfICodeFactory::wrapOperation(KS_Operation* operation, const Result& result,
                                       const KsCItfSrcRef* position, KS_ExprLocation*& location) {
    if (!createOperationLocation(operation, position, location))
        return false;
    KsCItfExprLocDbEntry* entry = exprLocationDB_->demandEntry(location);
    // The flags are the inverse of typeGiven and scalingGiven; createOperation reads them back
    // when this location becomes the right side of an assignment. Access and call results skip
    // this step and are not flagged.
    entry->setTypeDefaulted(!result.typeGiven);
    entry->setScalingDefaulted(!result.scalingGiven);
    return true;
}

// ---- Defaults -----------------------------------------------------------------------------

bool KsCItfICodeFactory::usualType(KS_ExprLocation* first, KS_ExprLocation* second,
                                   const KsCItfSrcRef* position, KS_DataType*& type) {
    // Defaults the type of two operands: a pointer on either side decides first, then float over
    // integer, then the integer rules below; first and second are the same location when called
    // for a unary operator.
    KS_DataType* firstType = typeOf(first);
    KS_DataType* secondType = typeOf(second);
    // A pointer on either side gives the host's integer representation, whatever the other operand
    // is.
    if (isPointer(firstType) || isPointer(secondType)) {
        type = baseTypeServer_->getIntRepresentation(true);
        return present(type, kSiteNoDefaultType);
    }
    KS_DataType* a = numericalOf(firstType);
    KS_DataType* b = numericalOf(secondType);
    // A missing numerical type on either side, such as a text operand, ends with a user message.
    if (!a || !b)
        return fail(position, kNoDefaultType);
    if (a->isFloat() || b->isFloat()) {
        // Float wins over integer: a 32-bit float with a 64-bit integer gives the 32-bit float;
        // two floats give the wider, and on equal width the first.
        type = (a->isFloat() && b->isFloat()) ? wider(a, b) : (a->isFloat() ? a : b);
        return true;
    }
    // Otherwise the widest signed and the widest unsigned candidates are collected separately;
    // each stays null when neither operand is of that kind.
    KS_DataType* isigned =
        wider(a->isSignedInteger() ? a : nullptr, b->isSignedInteger() ? b : nullptr);
    KS_DataType* iunsigned =
        wider(a->isUnsignedInteger() ? a : nullptr, b->isUnsignedInteger() ? b : nullptr);
    // Unsigned wins only when strictly wider: 32-bit unsigned with 16-bit signed gives the
    // unsigned, 32-bit unsigned with 32-bit signed gives the signed, 16-bit unsigned with 32-bit
    // signed the signed. When neither operand is a signed or unsigned integer, the first operand's
    // numerical type is taken.
    if (isigned && iunsigned)
        type = iunsigned->getBitWidth() > isigned->getBitWidth() ? iunsigned : isigned;
    else if (isigned || iunsigned)
        type = isigned ? isigned : iunsigned;
    else
        type = a;
    return true;
}

bool KsCItfICodeFactory::promotedType(KS_ExprLocation* operand, const KsCItfSrcRef* position,
                                      KS_DataType*& type) {
    // Result type for unary minus: signed and float types stay as they are, an unsigned type moves
    // to the next wider signed one.
    KS_DataType* numerical = numericalOf(typeOf(operand));
    if (!numerical)
        return fail(position, kNoDefaultType);
    if (numerical->isSignedInteger() || numerical->isFloat()) {
        type = numerical;
        return true;
    }
    // The next wider signed type holds every negated value of the unsigned one.
    const int width = numerical->getBitWidth();
    // 8-bit unsigned gives the 16-bit signed type, 16-bit gives 32, 32-bit gives 64; a 64-bit
    // unsigned has no wider signed type and fails with the default-type message, as does any other
    // kind of type.
    if (numerical->isUnsignedInteger() && (width == 8 || width == 16 || width == 32)) {
        type = width == 8    ? baseTypeServer_->getInt16()
               : width == 16 ? baseTypeServer_->getInt32()
                             : baseTypeServer_->getInt64();
        return present(type, kSiteNoDefaultType);
    }
    return fail(position, kNoDefaultType);
}

bool KsCItfICodeFactory::defaultDataType(int group, KS_ExprLocation* first, KS_ExprLocation* second,
                                         const KsCItfSrcRef* position, KS_DataType*& type) {
    // For a unary operator second is null and other is the operand itself, so the two-operand
    // rules below see it twice.
    KS_ExprLocation* other = second ? second : first;
    switch (group) {
    case KS_OPGROUP_INC_DEC:
    case KS_OPGROUP_BIT_NOT:
    case KS_OPGROUP_SHIFT:
    case KS_OPGROUP_ASSIGNMENT:
        // The operand's type, even none (a text): the value range then decides, and MIN and
        // MAX given make the operation all the same.
        type = typeOf(first);
        return true;
    // Unary minus widens unsigned operands, see promotedType.
    case KS_OPGROUP_UNARY_MINUS:
        return promotedType(first, position, type);
    // Logical results always get the host's bool type, whatever the operands are.
    case KS_OPGROUP_NOT:
    case KS_OPGROUP_LOGICAL:
        type = baseTypeServer_->getBool();
        return present(type, kSiteNoDefaultType);
    // A cast takes the type of second, the side that is not the cast operand; a missing type is
    // reported to the user.
    case KS_OPGROUP_CAST:
        type = typeOf(other);
        return type ? true : fail(position, kNoDefaultType);
    default:
        // Arithmetic, bitwise, conditional, the comma and operators of no group.
        return usualType(first, other, position, type);
    }
}

// Chooses the scaling from the group and pointer operands only; second is null for unary
// operators, which skips the pointer rule.
bool KsCItfICodeFactory::defaultScaling(int group, KS_ExprLocation* first, KS_ExprLocation* second,
                                        KS_Scaling*& scaling) {
    // Pointer arithmetic has no physical meaning to scale.
    if (second && (isPointer(typeOf(first)) || isPointer(typeOf(second)))) {
        scaling = scaleServer_->getDefaultScaling();
        return present(scaling, kSiteNoDefaultScaling);
    }
    switch (group) {
    // Bitwise results take the host default scaling rather than an operand's.
    case KS_OPGROUP_BIT_NOT:
    case KS_OPGROUP_BITWISE:
        scaling = scaleServer_->getDefaultScaling();
        return present(scaling, kSiteNoDefaultScaling);
    // Logical results take the host default bool scaling, matching their bool type from
    // defaultDataType.
    case KS_OPGROUP_NOT:
    case KS_OPGROUP_LOGICAL:
        scaling = scaleServer_->getDefaultBoolScaling();
        return present(scaling, kSiteNoDefaultScaling);
    // first is never null here: createOperation checks it before defaulting.
    default:
        // Every other group, and the fallback, scales like the first operand (the cast
        // operand for a cast).
        scaling = first->getScaling();
        return true;
    }
}

// Builds the result range from MIN and MAX of the annotation, filling a missing bound from the
// numerical type's limits, then checks that the bounds lie within those limits and that MAX is
// above MIN.
bool KsCItfICodeFactory::valueRange(const KsCItfOperationInfo& info, KS_DataType* type,
                                    const KsCItfSrcRef* position, KS_Range*& range) {
    const bool minGiven = info.isMinValueDefined();
    const bool maxGiven = info.isMaxValueDefined();
    // A pointer result with neither bound given uses the host's pointer range; once a bound is
    // given it goes through the numerical checks below.
    if (!minGiven && !maxGiven && isPointer(type)) {
        range = rangeServer_->getPointerRange();
        return present(range, kSiteNoRange);
    }
    KS_DataType* numerical = numericalOf(type);
    // A missing bound needs a numerical type to default from; with both bounds given a type
    // without one is accepted and the limit checks below are skipped.
    if (!minGiven && !numerical)
        return fail(position, "Cannot determine default min value for operation.");
    if (!maxGiven && !numerical)
        return fail(position, "Cannot determine default max value for operation.");
    // For a signed 8-bit type with limits -128 and 127 and only MAX 100 given, lower is -128 and
    // upper 100; MIN -200 would fail the next check, and MIN 100 with MAX 100 fails because MAX
    // must be strictly greater.
    const double lower = minGiven ? info.getMinValue() : numerical->getLowerLimit();
    const double upper = maxGiven ? info.getMaxValue() : numerical->getUpperLimit();
    if (numerical && lower < numerical->getLowerLimit())
        return fail(position, "Invalid operation info: MIN exceeds range of result type");
    if (numerical && upper > numerical->getUpperLimit())
        return fail(position, "Invalid operation info: MAX exceeds range of result type");
    // The negated form also fails a NaN bound, since every comparison with NaN is false.
    if (!(upper > lower))
        return fail(position, "Invalid operation info: MAX must be greater than MIN");
    range = rangeServer_->createRange();
    if (!present(range, kSiteNoRange))
        return false;
    // Float results keep the bounds as doubles, with no rounding or warning; the kind comes from
    // the numerical type, or from type itself when there is none.
    if (numerical ? numerical->isFloat() : type && type->isFloat()) {
        range->setFloatLowerLimit(lower);
        range->setFloatUpperLimit(upper);
        return true;
    }
    // Integer results warn for fractional bounds and then truncate toward zero: MIN 1.5 becomes 1
    // and MIN -1.5 becomes -1.
    if (!itf::isIntegerValue(lower))
        messages_->reportWarning(position, "Invalid operation info: Result type requires MIN as "
                                           "integer value. MIN is casted to integer.");
    if (!itf::isIntegerValue(upper))
        messages_->reportWarning(position, "Invalid operation info: Result type requires MAX as "
                                           "integer value. MAX is casted to integer.");
    // The upper half of a 64-bit unsigned type does not fit signed limits.
    if (numerical && numerical->isUnsignedInteger()) {
        // For a 64-bit unsigned upper limit near 1.8e19, satCastToUInt64 gives the largest
        // unsigned value, where satCastToInt64 would stop at 2^63 - 1; bounds not above zero
        // become 0.
        range->setUnsignedIntegerLowerLimit(itf::satCastToUInt64(lower));
        range->setUnsignedIntegerUpperLimit(itf::satCastToUInt64(upper));
        return true;
    }
    // Signed integer results, and any non-float type without a numerical type, get signed limits;
    // bounds beyond 64 bits saturate.
    range->setIntegerLowerLimit(itf::satCastToInt64(lower));
    range->setIntegerUpperLimit(itf::satCastToInt64(upper));
    return true;
}

int KsCItfICodeFactory::defaultLevel() const {
    // Option 0 selects scaled, 1 unscaled and anything else code level; without options the
    // literal 2 falls to the default branch, so code level.
    switch (options_ ? options_->getICodeTestDefaultOperationLevel() : 2) {
    case 0:
        return KS_ITF_OPLEVEL_SCALED;
    case 1:
        return KS_ITF_OPLEVEL_UNSCALED;
    default:
        return KS_ITF_OPLEVEL_CODE;
    }
}

// ---- Unary, binary and ternary operations -------------------------------------------------

bool KsCItfICodeFactory::createOperation(KS_OpOperator* op, KS_ExprLocation* first,
                                         KS_ExprLocation* second, bool assignment,
                                         KsCItfAdditionalInfo_OpInfo* node,
                                         const KsCItfSrcRef* position, KS_ExprLocation*& location) {
    // Shared by unary and binary operators; second is null for unary ones. The annotation is
    // evaluated first, so its errors come before any check on op or first.
    KsCItfOperationInfo info;
    if (!evaluator_->evaluateOperationInfo(node, &info))
        return false;
    // A null op comes from the host operator server or from an operator the callers' switches left
    // unmapped; both are internal errors.
    if (!present(op, kSiteNoOperator) || !present(first, kSiteNoOperand))
        return false;
    // Messages about defaults and limits point at the annotation when it has a position, while the
    // host objects are built with the operation's own position.
    const KsCItfSrcRef* at = annotationPosition(node, position);
    const int group = op->getGroup();
    // An operator without a group is reported but not stopped: it then takes the default branches,
    // usualType for the type and the first operand's scaling.
    if (group == KS_OPGROUP_NONE)
        reportInternalError(kPlace, kSiteNoGroup);

    Result result;
    result.typeGiven = info.isDataTypeDefined();
    result.scalingGiven = info.isScalingDefined();
    // The type is settled before scaling and range because valueRange needs the final type for its
    // limits.
    if (result.typeGiven)
        result.type = info.getDataType();
    else if (!defaultDataType(group, first, second, at, result.type))
        return false;
    if (result.scalingGiven)
        result.scaling = info.getScaling();
    else if (!defaultScaling(group, first, second, result.scaling))
        return false;
    if (!valueRange(info, result.type, at, result.range))
        return false;
    // The level comes from the annotation, else from the option default; flags default to none.
    result.level = info.isOpLevelDefined() ? info.getOpLevel() : defaultLevel();
    result.flags = info.isFlagsDefined() ? info.getFlags() : 0u;

    // An unannotated right side takes what the assignment decided.
    if (assignment && second) {
        // A right side built here without its own type or scaling takes the assignment's decided
        // ones, so both sides agree; an annotated right side keeps its own.
        KsCItfExprLocDbEntry* entry = exprLocationDB_->demandEntry(second);
        if (entry->isTypeDefaulted())
            second->setExprLocDataType(result.type);
        if (entry->isScalingDefaulted())
            second->setExprLocScaling(result.scaling);
    }

    KS_Operation* operation = nullptr;
    // Converted once and shared by whichever factory call the level picks.
    KsCSrcRef* srcRef = hostSrcRef(position);
    // Each level has a unary and a binary factory and second decides which; a level other than the
    // three known ones is an internal error.
    switch (result.level) {
    case KS_ITF_OPLEVEL_SCALED:
        operation =
            second ? baseOpFactory_->createScaledLevelBinary(op, first, second, result.type,
                                                             result.scaling, result.range,
                                                             result.flags, srcRef)
                   : baseOpFactory_->createScaledLevelUnary(op, first, result.type, result.scaling,
                                                            result.range, result.flags, srcRef);
        break;
    case KS_ITF_OPLEVEL_UNSCALED:
        operation =
            second
                ? baseOpFactory_->createUnscaledLevelBinary(op, first, second, result.type,
                                                            result.scaling, result.range,
                                                            result.flags, srcRef)
                : baseOpFactory_->createUnscaledLevelUnary(op, first, result.type, result.scaling,
                                                           result.range, result.flags, srcRef);
        break;
    case KS_ITF_OPLEVEL_CODE:
        operation =
            second ? baseOpFactory_->createCodeLevelBinary(op, first, second, result.type,
                                                           result.scaling, result.range,
                                                           result.flags, srcRef)
                   : baseOpFactory_->createCodeLevelUnary(op, first, result.type, result.scaling,
                                                          result.range, result.flags, srcRef);
        break;
    default:
        reportInternalError(kPlace, kSiteNoLevel);
        return false;
    }
    // A null operation is an internal error; otherwise the result is wrapped and its defaulted
    // flags recorded.
    return present(operation, kSiteNoOperation) &&
           wrapOperation(operation, result, position, location);
}

bool KsCItfICodeFactory::createUnaryOperation(UnaryOperator op, KS_ExprLocation* operand,
                                              KsCItfAdditionalInfo_OpInfo* info,
                                              const KsCItfSrcRef* position,
                                              KS_ExprLocation*& location) {
    // Maps the test frame's unary operator to the host operator and hands off with no second
    // operand.
    KS_OpOperatorServer& ops = *opOperatorServer_;
    KS_OpOperator* hostOp = nullptr;
    switch (op) {
    case UnaryOperator::PreIncrement:
        hostOp = ops.getPreIncr();
        break;
    case UnaryOperator::PreDecrement:
        hostOp = ops.getPreDecr();
        break;
    case UnaryOperator::PostIncrement:
        hostOp = ops.getPostIncr();
        break;
    case UnaryOperator::PostDecrement:
        hostOp = ops.getPostDecr();
        break;
    case UnaryOperator::Minus:
        hostOp = ops.getUnaryMinus();
        break;
    case UnaryOperator::BitNot:
        hostOp = ops.getBitNot();
        break;
    case UnaryOperator::Not:
        hostOp = ops.getNot();
        break;
    }
    // assignment is false even for increment and decrement, so no right side is retyped.
    return createOperation(hostOp, operand, nullptr, false, info, position, location);
}

bool KsCItfICodeFactory::createBinaryOperation(BinaryOperator op, KS_ExprLocation* first,
                                               KS_ExprLocation* second,
                                               KsCItfAdditionalInfo_OpInfo* info,
                                               const KsCItfSrcRef* position,
                                               KS_ExprLocation*& location) {
    // Maps the binary operator to the host one and marks assignments, whose right side
    // createOperation may retype.
    KS_OpOperatorServer& ops = *opOperatorServer_;
    KS_OpOperator* hostOp = nullptr;
    bool assignment = false;
    switch (op) {
    case BinaryOperator::Multiply:
        hostOp = ops.getMultiplication();
        break;
    case BinaryOperator::Divide:
        hostOp = ops.getDivision();
        break;
    case BinaryOperator::Modulo:
        hostOp = ops.getModulo();
        break;
    case BinaryOperator::Add:
        hostOp = ops.getAddition();
        break;
    case BinaryOperator::Subtract:
        hostOp = ops.getSubtraction();
        break;
    case BinaryOperator::LeftShift:
        hostOp = ops.getLeftShift();
        break;
    case BinaryOperator::RightShift:
        hostOp = ops.getRightShift();
        break;
    case BinaryOperator::Less:
        hostOp = ops.getLess();
        break;
    case BinaryOperator::Greater:
        hostOp = ops.getGreater();
        break;
    case BinaryOperator::LessEqual:
        hostOp = ops.getLessEqual();
        break;
    case BinaryOperator::GreaterEqual:
        hostOp = ops.getGreaterEqual();
        break;
    case BinaryOperator::Equal:
        hostOp = ops.getEqual();
        break;
    case BinaryOperator::NotEqual:
        hostOp = ops.getNotEqual();
        break;
    case BinaryOperator::BitAnd:
        hostOp = ops.getBitAnd();
        break;
    case BinaryOperator::BitXOr:
        hostOp = ops.getBitXOr();
        break;
    case BinaryOperator::BitOr:
        hostOp = ops.getBitOr();
        break;
    case BinaryOperator::And:
        hostOp = ops.getAnd();
        break;
    case BinaryOperator::Or:
        hostOp = ops.getOr();
        break;
    // Plain and compound assignments all set assignment, which makes createOperation push its
    // defaulted type and scaling onto the right side.
    case BinaryOperator::Assign:
        hostOp = ops.getAssign();
        assignment = true;
        break;
    case BinaryOperator::MultiplyAssign:
        hostOp = ops.getAssignMultiplication();
        assignment = true;
        break;
    case BinaryOperator::DivideAssign:
        hostOp = ops.getAssignDivision();
        assignment = true;
        break;
    case BinaryOperator::AddAssign:
        hostOp = ops.getAssignAddition();
        assignment = true;
        break;
    case BinaryOperator::SubtractAssign:
        hostOp = ops.getAssignSubtraction();
        assignment = true;
        break;
    case BinaryOperator::BitAndAssign:
        hostOp = ops.getAssignBitAnd();
        assignment = true;
        break;
    case BinaryOperator::BitOrAssign:
        hostOp = ops.getAssignBitOr();
        assignment = true;
        break;
    case BinaryOperator::Comma:
        hostOp = ops.getComma();
        break;
    // A cast is built as a binary operation; its type comes from the second side and its scaling
    // from the first, see defaultDataType and defaultScaling.
    case BinaryOperator::Cast:
        hostOp = ops.getCast();
        break;
    // The code model has no operator for these.
    case BinaryOperator::ModuloAssign:
        // These return before any check on the operands or the annotation.
        return reportUnsupported(position, "%=");
    case BinaryOperator::LeftShiftAssign:
        return reportUnsupported(position, "<<=");
    case BinaryOperator::RightShiftAssign:
        return reportUnsupported(position, ">>=");
    case BinaryOperator::BitXOrAssign:
        return reportUnsupported(position, "^=");
    }
    // second is checked only here, after the switch, so an unsupported compound assignment gets
    // its user message even with a null right side.
    if (!present(second, kSiteNoOperand))
        return false;
    return createOperation(hostOp, first, second, assignment, info, position, location);
}

bool KsCItfICodeFactory::createTernaryOperation(KS_ExprLocation* condition, KS_ExprLocation* second,
                                                KS_ExprLocation* third,
                                                KsCItfAdditionalInfo_OpInfo* node,
                                                const KsCItfSrcRef* position,
                                                KS_ExprLocation*& location) {
    // Handled apart from createOperation: the type comes from the two result operands, the scaling
    // from second, no range is built, and only code level is accepted.
    KsCItfOperationInfo info;
    if (!evaluator_->evaluateOperationInfo(node, &info))
        return false;
    KS_OpOperator* op = opOperatorServer_->getCondExpression();
    // The host conditional operator and all three operands must be present; the annotation was
    // already evaluated before these checks.
    if (!present(op, kSiteNoOperator) || !present(condition, kSiteNoOperand) ||
        !present(second, kSiteNoOperand) || !present(third, kSiteNoOperand))
        return false;
    const KsCItfSrcRef* at = annotationPosition(node, position);

    Result result;
    result.typeGiven = info.isDataTypeDefined();
    result.scalingGiven = info.isScalingDefined();
    if (result.typeGiven)
        result.type = info.getDataType();
    else if (!usualType(second, third, at, result.type))
        return false;
    // Without its own scaling the result scales like second; third's scaling is not consulted.
    result.scaling = result.scalingGiven ? info.getScaling() : second->getScaling();
    // MIN and MAX only warn; result.range stays unset and is never passed to the factory.
    if (info.isMinValueDefined() || info.isMaxValueDefined())
        messages_->reportWarning(at, "Invalid operation info: MIN and MAX is not supported for "
                                     "ternary operations. Property will be ignored.");
    // The code model makes conditionals at code level only, whatever the option says.
    result.level = info.isOpLevelDefined() ? info.getOpLevel() : KS_ITF_OPLEVEL_CODE;
    result.flags = info.isFlagsDefined() ? info.getFlags() : 0u;
    // An explicit Scaled or Unscaled level fails with a user message; an unknown level is an
    // internal error.
    switch (result.level) {
    case KS_ITF_OPLEVEL_SCALED:
        return fail(at, "Conversion level 'Scaled' not supported for ternary operations");
    case KS_ITF_OPLEVEL_UNSCALED:
        return fail(at, "Conversion level 'Unscaled' not supported for ternary operations");
    case KS_ITF_OPLEVEL_CODE:
        break;
    default:
        reportInternalError(kPlace, kSiteNoLevel);
        return false;
    }
    // No range argument: the host builds ternaries from type, scaling and flags only.
    KS_Operation* operation =
        baseOpFactory_->createCodeLevelTernary(op, condition, second, third, result.type,
                                               result.scaling, result.flags, hostSrcRef(position));
    return present(operation, kSiteNoOperation) &&
           wrapOperation(operation, result, position, location);
}

// ---- Calls --------------------------------------------------------------------------------

bool KsCItfICodeFactory::parameterScaling(KsCUnparamSymbol* formal, const KsCItfSrcRef*,
                                          KS_Scaling*& scaling) {
    // The default scaling of an actual argument is the scaling of its formal parameter; a null
    // formal is an internal error.
    if (!present(formal, kSiteNoSymbol))
        return false;
    scaling = formal->getScaling();
    return true;
}

bool KsCItfICodeFactory::insertCall(KsCParamSymbol* function, int count,
                                    KS_ExprLocation* const* arguments,
                                    KS_ParamAccess* const* accesses, KS_DataType* const* types,
                                    KS_Scaling* const* scalings, int level,
                                    const KsCItfSrcRef* position, KS_ExprLocation*& location) {
    // A macro and a function go to different host inserters, each built on container_ and asked
    // for the call operation after insertion.
    KsCSmbClass* smbClass = functionClass(function);
    if (!present(smbClass, kSiteNoClass))
        return false;
    KS_Operation* call = nullptr;
    // Macros get no types or scalings, and the level chooses between two insertion calls;
    // functions get both arrays and the level as a flag.
    if (smbClass->isMacro()) {
        KS_MacroCallInserter inserter(container_);
        const bool inserted =
            level == KS_ITF_OPLEVEL_CODE
                ? inserter.insertCodeLevelMacroCall(function, count, arguments, accesses, nullptr,
                                                    nullptr, hostSrcRef(position))
                : inserter.insertMacroCall(function, count, arguments, accesses, nullptr, nullptr,
                                           hostSrcRef(position));
        // A refusal is an internal error, not a user message.
        if (!inserted) {
            reportInternalError(kPlace, kSiteCallRefused);
            return false;
        }
        call = inserter.getCallOperation();
    } else {
        KS_FunctionCallInserter inserter(container_);
        if (!inserter.insertFunctionCall(function, count, arguments, accesses, types, scalings,
                                         nullptr, nullptr, nullptr, hostSrcRef(position),
                                         level == KS_ITF_OPLEVEL_CODE)) {
            reportInternalError(kPlace, kSiteCallRefused);
            return false;
        }
        call = inserter.getCallOperation();
    }
    // Call results get a location but no defaulted flags, unlike operator results.
    return present(call, kSiteNoCall) && createOperationLocation(call, position, location);
}

bool KsCItfICodeFactory::createFunctionCall(KsCParamSymbol* function, const Arguments& arguments,
                                            const KsCItfSrcRef* position,
                                            KS_ExprLocation*& location) {
    // Collects location, access, type and scaling for each argument from its annotation and its
    // formal parameter, settles one level for the whole call, then inserts it.
    if (!present(function, kSiteNoSymbol))
        return false;
    const int count = function->getNrOfParameters();
    // A function with two formals called with three arguments fails with this message; a negative
    // parameter count fails too.
    if (count < 0 || static_cast<std::size_t>(count) != arguments.size())
        return fail(position,
                    "Number of actual parameters does not match number of formal parameters");

    // The four arrays stay in the order of the formals, because insertCall passes them on as
    // parallel arrays of count entries.
    std::vector<KS_ExprLocation*, KsCItfAllocator<KS_ExprLocation*>> locations;
    std::vector<KS_ParamAccess*, KsCItfAllocator<KS_ParamAccess*>> accesses;
    std::vector<KS_DataType*, KsCItfAllocator<KS_DataType*>> types;
    std::vector<KS_Scaling*, KsCItfAllocator<KS_Scaling*>> scalings;
    locations.reserve(arguments.size());
    accesses.reserve(arguments.size());
    types.reserve(arguments.size());
    scalings.reserve(arguments.size());
    // Remembers per argument whether the annotation gave a scaling, so that only the missing ones
    // are filled in after the loop.
    std::vector<char, KsCItfAllocator<char>> scalingGiven;
    scalingGiven.reserve(arguments.size());
    bool levelGiven = false;
    bool levelsDiffer = false;
    int givenLevel = 0;
    for (int i = 0; i < count; ++i) {
        const Argument& argument = arguments[static_cast<std::size_t>(i)];
        KsCItfArgumentInfo info;
        // An annotation that fails to evaluate stops the whole call.
        if (!evaluator_->evaluateArgumentInfo(argument.info, &info))
            return false;
        KsCUnparamSymbol* formal = function->getParameter(i);
        if (!present(formal, kSiteNoFormal) || !present(argument.location, kSiteNoOperand))
            return false;
        const KsCItfSrcRef* at = annotationPosition(argument.info, position);

        // The annotation's type, else the formal's.
        KS_DataType* type = info.isDataTypeDefined() ? info.getDataType() : formal->getDataType();
        // The formal's scaling is read once every check has passed: it costs a host object.
        KS_Scaling* scaling = info.isScalingDefined() ? info.getScaling() : nullptr;
        scalingGiven.push_back(info.isScalingDefined());

        // Access codes 1 to 5 from the annotation map to the host access kinds as listed; any
        // other code leaves access null, which the check below reports as an internal error.
        KS_ParamAccess* access = nullptr;
        if (info.isAccessDefined()) {
            switch (info.getAccess()) {
            case 1:
                access = KS_ParamAccess::createReadOnly();
                break;
            case 2:
                access = KS_ParamAccess::createReadWrite();
                break;
            case 3:
                access = KS_ParamAccess::createWriteOnly();
                break;
            case 4:
                access = KS_ParamAccess::createWriteOnlyOutput();
                break;
            case 5:
                access = KS_ParamAccess::createReadWriteOutput();
                break;
            default:
                break;
            }
        } else if (isPointer(formal->getDataType())) {
            // Only a pointer passed by value cannot write through to the caller's object.
            KsCVarClassId* classId = formal->getVarClassId();
            // A pointer formal with no access annotation is read-only when its variable class is
            // call-by-value, else read-write; a missing class is an internal error.
            KsCSmbClass* varClass = classId ? classId->getVarClass() : nullptr;
            if (!present(varClass, kSiteNoClass))
                return false;
            access = varClass->isScopeCallByVal() ? KS_ParamAccess::createReadOnly()
                                                  : KS_ParamAccess::createReadWrite();
        } else {
            // Any other formal without an access annotation is read-write.
            access = KS_ParamAccess::createReadWrite();
        }
        if (!present(access, kSiteNoAccess))
            return false;

        // MIN and MAX are accepted but only warned about; nothing from them reaches the call.
        if (info.isMinValueDefined())
            messages_->reportWarning(at, "Property MIN is currentlty not supported for actual "
                                         "parameter operations (limitation). The property is "
                                         "ignored.");
        if (info.isMaxValueDefined())
            messages_->reportWarning(at, "Property MAX is currentlty not supported for actual "
                                         "parameter operations (limitation). The property is "
                                         "ignored.");
        // Only arguments with a level take part: the first sets givenLevel, any later different
        // one sets levelsDiffer. Levels code, code and none pass; code and scaled fail below.
        if (info.isOpLevelDefined()) {
            if (levelGiven && info.getOpLevel() != givenLevel)
                levelsDiffer = true;
            if (!levelGiven)
                givenLevel = info.getOpLevel();
            levelGiven = true;
        }
        // Pushed only after every check, so all four arrays grow together.
        locations.push_back(argument.location);
        accesses.push_back(access);
        types.push_back(type);
        scalings.push_back(scaling);
    }

    // The code model makes one call at one level for all its arguments.
    int level = givenLevel;
    // Order of checks: differing levels, then an explicit unscaled level, both user errors; a
    // defaulted unscaled level only warns and becomes scaled.
    if (levelsDiffer)
        return fail(position, "OP_LEVEL values must be equal for all actual parameters of the "
                              "function call (limitation).");
    if (levelGiven && level == KS_ITF_OPLEVEL_UNSCALED)
        return fail(position, "OP_LEVEL UNSCALED is not available for actual parameter operations "
                              "(limitation).");
    if (!levelGiven) {
        level = defaultLevel();
        if (level == KS_ITF_OPLEVEL_UNSCALED) {
            messages_->reportWarning(position,
                                     "OP_LEVEL UNSCALED is not available for actual parameter "
                                     "operations (limitation). OP_LEVEL SCALED is taken instead.");
            level = KS_ITF_OPLEVEL_SCALED;
        }
    }
    // Only scaled and code level reach the inserters; anything else, from an annotation or the
    // option, is an internal error.
    if (level != KS_ITF_OPLEVEL_SCALED && level != KS_ITF_OPLEVEL_CODE) {
        reportInternalError(kPlace, kSiteNoLevel);
        return false;
    }
    // A macro call takes no argument scalings.
    KsCSmbClass* smbClass = functionClass(function);
    if (!present(smbClass, kSiteNoClass))
        return false;
    // For functions each missing scaling is read from its formal now; for macros the missing
    // entries stay null, as insertCall passes no scalings to the macro inserter.
    for (int i = 0; i < count && !smbClass->isMacro(); ++i)
        if (!scalingGiven[static_cast<std::size_t>(i)] &&
            !parameterScaling(function->getParameter(i), position,
                              scalings[static_cast<std::size_t>(i)]))
            return false;
    return insertCall(function, count, locations.data(), accesses.data(), types.data(),
                      scalings.data(), level, position, location);
}

bool KsCItfICodeFactory::createCallWithoutArguments(KsCParamSymbol* function,
                                                    const KsCItfSrcRef* position,
                                                    KS_ExprLocation*& location) {
    // Skips annotations, access and scaling entirely: a zero-count call with null arrays, always
    // at scaled level, whatever the option says.
    if (!present(function, kSiteNoSymbol))
        return false;
    return insertCall(function, 0, nullptr, nullptr, nullptr, nullptr, KS_ITF_OPLEVEL_SCALED,
                      position, location);
}

// ---- Accesses -----------------------------------------------------------------------------

bool KsCItfICodeFactory::createSizeOf(KS_ExprLocation* operand, const KsCItfSrcRef* position,
                                      KS_ExprLocation*& location) {
    // Each access builder below checks its input, asks one host factory and wraps the operation
    // with createOperationLocation, so no defaulted flags are set.
    if (!present(operand, kSiteNoOperand))
        return false;
    KS_Operation* operation = stdCFunctionCallFactory_->callSizeOf(operand, hostSrcRef(position));
    return present(operation, kSiteNoAccessOperation) &&
           createOperationLocation(operation, position, location);
}

bool KsCItfICodeFactory::createDerefAccess(KS_ExprLocation* operand, const KsCItfSrcRef* position,
                                           KS_ExprLocation*& location) {
    if (!present(operand, kSiteNoOperand))
        return false;
    // The operand's type is not checked here; the host deref factory answers for it.
    KS_Operation* operation = qsoDerefFactory_->createScalar(operand, hostSrcRef(position));
    return present(operation, kSiteNoAccessOperation) &&
           createOperationLocation(operation, position, location);
}

bool KsCItfICodeFactory::createRefAccess(KS_ExprLocation* operand, const KsCItfSrcRef* position,
                                         KS_ExprLocation*& location) {
    if (!present(operand, kSiteNoOperand))
        return false;
    KS_Operation* operation = qsoRefFactory_->createScalar(operand, hostSrcRef(position));
    return present(operation, kSiteNoAccessOperation) &&
           createOperationLocation(operation, position, location);
}

bool KsCItfICodeFactory::createScalarAccess(KsCUnparamSymbol* symbol, const KsCItfSrcRef* position,
                                            KS_ExprLocation*& location) {
    if (!present(symbol, kSiteNoSymbol))
        return false;
    // Built from the symbol itself rather than from a location.
    KS_Operation* operation = qsoBaseFactory_->createScalar(symbol, hostSrcRef(position));
    return present(operation, kSiteNoAccessOperation) &&
           createOperationLocation(operation, position, location);
}

bool KsCItfICodeFactory::isEnclosingLoopSymbol(KS_ExprLocation* location,
                                               KS_StatementTable* scope) const {
    // Only a location that refers to a symbol can match; a null location or one without a symbol
    // gives false.
    KsCSymbol* symbol = location ? location->getSymbol() : nullptr;
    if (!symbol)
        return false;
    // Walks from scope outward through parent statement tables; a loop counts only when it has an
    // iteration context and a loop symbol, and the first match ends the walk. A null scope gives
    // false.
    for (KS_StatementTable* table = scope; table; table = table->getParentStatementTable()) {
        KsCLoopOperation* loop = table->getLoopOperation();
        if (loop && loop->getIterContext() && loop->getLoopSymbol() &&
            static_cast<KsCSymbol*>(loop->getLoopSymbol()) == symbol)
            return true;
    }
    return false;
}

// Without IDX_INFO an access counts as strictly within its loop when the index runs with the
// loop over its iteration context: the loop symbol itself, or the loop symbol combined by +, -
// or * with a constant, which moves or stretches the index but keeps it in step with the loop.
bool KsCItfICodeFactory::isStrictlyQualified(KS_ExprLocation* index, KS_StatementTable* scope) {
    // With i the loop symbol, the indexes i, i + 2, i - 1 and i * 4 qualify; 2 + i does not, since
    // only the first operand is checked for the loop symbol and only the second for a constant,
    // nor do i / 2 or i + j.
    if (isEnclosingLoopSymbol(index, scope))
        return true;
    KS_Operation* operation = index ? index->getOperation() : nullptr;
    // Anything but a two-operand operation, including a plain constant, stops here.
    if (!operation || operation->getNrOfOperands() != 2)
        return false;
    KS_OpOperator* op = operation->getOperator();
    // Operators are compared by identity with the host server's own objects.
    if (!op ||
        (op != opOperatorServer_->getAddition() && op != opOperatorServer_->getSubtraction() &&
         op != opOperatorServer_->getMultiplication()))
        return false;
    KS_ExprLocation* constant = operation->getOperand(1);
    return isEnclosingLoopSymbol(operation->getOperand(0), scope) && constant &&
           constant->isConstant();
}

bool KsCItfICodeFactory::createIndexedVectorAccess(KsCUnparamSymbol* vector,
                                                   KsCItfAdditionalInfo_IdxInfo* node,
                                                   KS_ExprLocation* index, KsCCodeStmTable* scope,
                                                   const KsCItfSrcRef* position,
                                                   KS_ExprLocation*& location) {
    KsCItfIndexInfo info;
    if (!evaluator_->evaluateIndexInfo(node, &info))
        return false;
    if (!present(vector, kSiteNoSymbol) || !present(index, kSiteNoOperand))
        return false;
    // The annotation's explicit answer wins; only without it does the shape of the index decide.
    const bool strict =
        info.isStrictlyDefined() ? info.getStrictly() : isStrictlyQualified(index, scope);
    KS_QualifiedSymbolOp* access =
        qsoBaseFactory_->createVector(vector, index, hostSrcRef(position));
    if (!present(access, kSiteNoAccessOperation))
        return false;
    // Both branches set the mark explicitly, so the access never keeps a mark given on creation.
    if (strict)
        access->markAsStrictlyQualifiedWithinParentLoop(0);
    else
        access->unmarkStrictlyQualifiedWithinParentLoop(0);
    return createOperationLocation(access, position, location);
}

bool KsCItfICodeFactory::createMatrixAccess(KsCUnparamSymbol* matrix,
                                            KsCItfAdditionalInfo_IdxInfo* rowInfo,
                                            KsCItfAdditionalInfo_IdxInfo* columnInfo,
                                            KS_ExprLocation* row, KS_ExprLocation* column,
                                            const KsCItfSrcRef* position,
                                            KS_ExprLocation*& location) {
    // Any index annotation on a matrix is refused before the other inputs are checked; matrix
    // accesses get no strict mark.
    if (rowInfo || columnInfo)
        return reportUnsupported(position, "'matrix with index info'");
    if (!present(matrix, kSiteNoSymbol) || !present(row, kSiteNoOperand) ||
        !present(column, kSiteNoOperand))
        return false;
    KS_Operation* access = qsoBaseFactory_->createMatrix(matrix, row, column, hostSrcRef(position));
    return present(access, kSiteNoAccessOperation) &&
           createOperationLocation(access, position, location);
}

bool KsCItfICodeFactory::createIterationContextAccess(KsCUnparamSymbol* vector,
                                                      KsCItfAdditionalInfo_IcInfo* node,
                                                      const KsCItfSrcRef* position,
                                                      KS_ExprLocation*& location) {
    KsCItfIterationContextInfo info;
    // Resolves the named iteration context; a failed lookup returns false with no message from
    // this method.
    if (!evaluator_->evaluateIterationContextInfo(node, &info))
        return false;
    if (!present(vector, kSiteNoSymbol))
        return false;
    KsCCvIterContext* context = nullptr;
    if (!iterationContextServer_->lookup(info.getName(), position, context))
        return false;
    // The code model's slice factory answers for itself: a refusal has no message of ours.
    auto* slices = dynamic_cast<KsCVSQSOFactoryInterface*>(vectorSliceFactory_);
    KS_QualifiedSymbolOp* access = nullptr;
    // A slice factory that is not a KsCVSQSOFactoryInterface also ends with false and no message.
    // The offset is 0 when the annotation gives none.
    if (!slices ||
        !slices->createVectorSlice(vector, context, info.isOffsetDefined() ? info.getOffset() : 0,
                                   hostSrcRef(position), &access))
        return false;
    if (!present(access, kSiteNoAccessOperation))
        return false;
    // Unlike indexed vector access, no index shape is examined: a slice is strict only when the
    // annotation says so.
    if (info.isStrictlyDefined() && info.getStrictly())
        access->markAsStrictlyQualifiedWithinParentLoop(0);
    else
        access->unmarkStrictlyQualifiedWithinParentLoop(0);
    return createOperationLocation(access, position, location);
}
