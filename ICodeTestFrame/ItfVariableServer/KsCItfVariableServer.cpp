/*
 * Builds host symbols for declared variables, macros and parameters, and finds declared variables
 * and their components again by name. Each public creating operation packs its arguments into a
 * Declared record and hands it to create. Names starting with "DD_" are routed to the data
 * dictionary path instead. Otherwise create resolves the annotation, the variable class and the
 * scaling, and createSymbol makes the host call. The structure tool made in init lives until exit,
 * and lookupVariable fills the globals_ cache as it resolves global names.
 */
#include "ItfVariableServer/KsCItfVariableServer.h"

#include "ItfAdditionalInfo/KsCItfAdditionalInfoEvaluator.h"
#include "ItfAdditionalInfo/KsCItfSymbolInfo.h"
#include "ItfBase/KsCItfDdPath.h"
#include "ItfDataType/KsCItfSymbolDbObjVisitor.h"
#include "ItfHostInterface/KS_CodeModel.h"
#include "ItfHostInterface/KS_DataDictionary.h"
#include "ItfHostInterface/KsCSrcRefServer.h"
#include "ItfMessages/KsCItfMessages.h"
#include "ItfSrcRef/KsCItfSrcRefServer.h"
#include "ItfSymbolClass/KsCItfSymbolClassServer.h"
#include "ItfSyntaxTree/KsCItfSyntaxTree.h"

#include <utility>

namespace {

// The flags of every symbol whose annotation gives none.
constexpr unsigned kDefaultFlags = 0x200000;

using Shape = KsCItfAdditionalInfoEvaluator::SymbolShape;
// The three shapes a declaration can have; create and createSymbol use them to choose a default
// scaling and the host call.
constexpr Shape kScalar = KsCItfAdditionalInfoEvaluator::SHAPE_SCALAR;
constexpr Shape kVector = KsCItfAdditionalInfoEvaluator::SHAPE_VECTOR;
constexpr Shape kMatrix = KsCItfAdditionalInfoEvaluator::SHAPE_MATRIX;

// Decides before anything else in create whether a declaration names a data dictionary variable
// instead of a new symbol.
bool isDataDictionaryName(const ZnCXString& name) {
    return name.startsWith("DD_");
}

} // namespace

// Everything a creating operation was given, and what its kind decides.
struct KsCItfVariableServer::Declared {
    ZnCXString name;
    // The declared data type; for a data dictionary variable it must be the very object the
    // dictionary symbol reports.
    KS_DataType* type;
    // Scalars carry rows and columns of 1, vectors 1 row and `width` columns, so a vector's length
    // is always read from columns.
    Shape shape;
    int rows;
    int columns;
    // Initialising kinds set this true; the parameter kinds always leave it false, so a parameter
    // symbol is never created with values.
    bool initialized;
    // Only read for scalars; the vector and matrix kinds pass 0.0 here.
    double value;         // initialised scalars
    const Values* values; // initialised vectors and matrices, rows x columns in order
    // May be null, in which case the evaluator supplies no overrides.
    KsCItfAdditionalInfo_SmbInfo* smbInfo;
    const KsCItfSrcRef* position;
    // Decides which scope test a class must pass and whether a parameter symbol is built.
    Scope scope;
    // Called on symbolClassServer_ only when the annotation names neither a class nor a default
    // class.
    KsCVarClassId* (KsCItfSymbolClassServer::*defaultClass)(const KsCItfSrcRef*);
};

// Releases the structure tool even when the owner never called exit.
KsCItfVariableServer::~KsCItfVariableServer() {
    exit();
}

bool KsCItfVariableServer::init(
    KS_VariableSymbolServer* variableSymbolServer, KS_ScaleServer* scaleServer,
    KsCItfSymbolClassServer* symbolClassServer, KS_FunctionSymbolServer* functionSymbolServer,
    KS_ExprDescrTupelServer* tupelServer, KS_ExpressionFactory* expressionFactory,
    KsCItfMessages* messages, KS_PointerTypeServer* pointerTypeServer,
    KS_ExprDescrComponent* exprDescrComponent, KsCItfSrcRefServer* srcRefServer,
    KsCItfAdditionalInfoEvaluator* evaluator, KS_MacroSymbolServer* macroSymbolServer,
    KS_ICodeFactoryContainer* container) {
    // The servers are only stored, not checked; create, createSymbol and the lookups dereference
    // most of them without a null test, so init must run before any of them.
    variableSymbolServer_ = variableSymbolServer;
    scaleServer_ = scaleServer;
    symbolClassServer_ = symbolClassServer;
    functionSymbolServer_ = functionSymbolServer;
    tupelServer_ = tupelServer;
    expressionFactory_ = expressionFactory;
    messages_ = messages;
    pointerTypeServer_ = pointerTypeServer;
    exprDescrComponent_ = exprDescrComponent;
    srcRefServer_ = srcRefServer;
    evaluator_ = evaluator;
    macroSymbolServer_ = macroSymbolServer;
    container_ = container;
    // The tool is the host's class but the module's object: it comes through the module's
    // allocation pair, so a tool that is never released shows in the host's count.
    itf::destroy(structTool_);
    // Cleared before the new tool is made, so the field never names an object that was already
    // released.
    structTool_ = nullptr;
    structTool_ = itf::create<KsCExprDescrStructTool>(exprDescrComponent);
    return true;
}

bool KsCItfVariableServer::exit() {
    itf::destroy(structTool_);
    // Cleared so that a later exit, the destructor or a new init does not release the same tool a
    // second time.
    structTool_ = nullptr;
    return true;
}

// --- The sixteen kinds of declarations ---------------------------------------------------------

#define ITF_DECLARED(shape, rows, columns, initialized, value, values, scope, defaultClass)        \
    Declared {                                                                                     \
        name, type, shape, rows, columns, initialized, value, values, smbInfo, position,           \
            Scope::scope, &KsCItfSymbolClassServer::defaultClass                                   \
    }

// ITF_DECLARED reads name, type, smbInfo and position from the enclosing operation's parameters by
// name, so each creating operation must keep those parameter names; the macro's arguments fill the
// rest of the record in field order.
bool KsCItfVariableServer::createGlobalScalar(const ZnCXString& name, KS_DataType* type,
                                              KsCItfAdditionalInfo_SmbInfo* smbInfo,
                                              const KsCItfSrcRef* position,
                                              KsCUnparamSymbol*& symbol) {
    return create(ITF_DECLARED(kScalar, 1, 1, false, 0.0, nullptr, Global, getGlobalDefault),
                  symbol);
}

bool KsCItfVariableServer::createGlobalVector(const ZnCXString& name, KS_DataType* type, int width,
                                              KsCItfAdditionalInfo_SmbInfo* smbInfo,
                                              const KsCItfSrcRef* position,
                                              KsCUnparamSymbol*& symbol) {
    // A vector is declared as 1 row by `width` columns; for width 4 create later asks the scale
    // server for a vector scaling of 4 elements.
    return create(ITF_DECLARED(kVector, 1, width, false, 0.0, nullptr, Global, getGlobalDefault),
                  symbol);
}

bool KsCItfVariableServer::createGlobalMatrix(const ZnCXString& name, KS_DataType* type, int rows,
                                              int columns, KsCItfAdditionalInfo_SmbInfo* smbInfo,
                                              const KsCItfSrcRef* position,
                                              KsCUnparamSymbol*& symbol) {
    return create(
        ITF_DECLARED(kMatrix, rows, columns, false, 0.0, nullptr, Global, getGlobalDefault),
        symbol);
}

bool KsCItfVariableServer::createInitializedGlobalScalar(const ZnCXString& name, KS_DataType* type,
                                                         double value,
                                                         KsCItfAdditionalInfo_SmbInfo* smbInfo,
                                                         const KsCItfSrcRef* position,
                                                         KsCUnparamSymbol*& symbol) {
    // The value travels in `value`; `values` stays null because a scalar has no list.
    return create(ITF_DECLARED(kScalar, 1, 1, true, value, nullptr, Global, getGlobalInitDefault),
                  symbol);
}

bool KsCItfVariableServer::createInitializedGlobalVector(const ZnCXString& name, KS_DataType* type,
                                                         int width, const Values& values,
                                                         KsCItfAdditionalInfo_SmbInfo* smbInfo,
                                                         const KsCItfSrcRef* position,
                                                         KsCUnparamSymbol*& symbol) {
    // The record holds the caller's list by address; create finishes with it before returning, so
    // the list only has to outlive this call.
    return create(ITF_DECLARED(kVector, 1, width, true, 0.0, &values, Global, getGlobalInitDefault),
                  symbol);
}

bool KsCItfVariableServer::createInitializedGlobalMatrix(const ZnCXString& name, KS_DataType* type,
                                                         int rows, int columns,
                                                         const Values& values,
                                                         KsCItfAdditionalInfo_SmbInfo* smbInfo,
                                                         const KsCItfSrcRef* position,
                                                         KsCUnparamSymbol*& symbol) {
    return create(
        ITF_DECLARED(kMatrix, rows, columns, true, 0.0, &values, Global, getGlobalInitDefault),
        symbol);
}

bool KsCItfVariableServer::createLocalScalar(const ZnCXString& name, KS_DataType* type,
                                             KsCItfAdditionalInfo_SmbInfo* smbInfo,
                                             const KsCItfSrcRef* position,
                                             KsCUnparamSymbol*& symbol) {
    // Same shape as the global scalar, but the class must be local and the default class comes
    // from getLocalDefault.
    return create(ITF_DECLARED(kScalar, 1, 1, false, 0.0, nullptr, Local, getLocalDefault), symbol);
}

bool KsCItfVariableServer::createLocalVector(const ZnCXString& name, KS_DataType* type, int width,
                                             KsCItfAdditionalInfo_SmbInfo* smbInfo,
                                             const KsCItfSrcRef* position,
                                             KsCUnparamSymbol*& symbol) {
    return create(ITF_DECLARED(kVector, 1, width, false, 0.0, nullptr, Local, getLocalDefault),
                  symbol);
}

bool KsCItfVariableServer::createLocalMatrix(const ZnCXString& name, KS_DataType* type, int rows,
                                             int columns, KsCItfAdditionalInfo_SmbInfo* smbInfo,
                                             const KsCItfSrcRef* position,
                                             KsCUnparamSymbol*& symbol) {
    return create(ITF_DECLARED(kMatrix, rows, columns, false, 0.0, nullptr, Local, getLocalDefault),
                  symbol);
}

bool KsCItfVariableServer::createInitializedLocalScalar(const ZnCXString& name, KS_DataType* type,
                                                        double value,
                                                        KsCItfAdditionalInfo_SmbInfo* smbInfo,
                                                        const KsCItfSrcRef* position,
                                                        KsCUnparamSymbol*& symbol) {
    return create(ITF_DECLARED(kScalar, 1, 1, true, value, nullptr, Local, getLocalInitDefault),
                  symbol);
}

bool KsCItfVariableServer::createInitializedLocalVector(const ZnCXString& name, KS_DataType* type,
                                                        int width, const Values& values,
                                                        KsCItfAdditionalInfo_SmbInfo* smbInfo,
                                                        const KsCItfSrcRef* position,
                                                        KsCUnparamSymbol*& symbol) {
    return create(ITF_DECLARED(kVector, 1, width, true, 0.0, &values, Local, getLocalInitDefault),
                  symbol);
}

bool KsCItfVariableServer::createInitializedLocalMatrix(const ZnCXString& name, KS_DataType* type,
                                                        int rows, int columns, const Values& values,
                                                        KsCItfAdditionalInfo_SmbInfo* smbInfo,
                                                        const KsCItfSrcRef* position,
                                                        KsCUnparamSymbol*& symbol) {
    return create(
        ITF_DECLARED(kMatrix, rows, columns, true, 0.0, &values, Local, getLocalInitDefault),
        symbol);
}

bool KsCItfVariableServer::createInputParameterScalar(const ZnCXString& name, KS_DataType* type,
                                                      KsCItfAdditionalInfo_SmbInfo* smbInfo,
                                                      const KsCItfSrcRef* position,
                                                      KsCUnparamSymbol*& symbol) {
    // Input parameters accept a class passed by value, and for vectors and matrices also one
    // passed by reference.
    return create(
        ITF_DECLARED(kScalar, 1, 1, false, 0.0, nullptr, InputParameter, getInputParameterDefault),
        symbol);
}

bool KsCItfVariableServer::createInputParameterVector(const ZnCXString& name, KS_DataType* type,
                                                      int width,
                                                      KsCItfAdditionalInfo_SmbInfo* smbInfo,
                                                      const KsCItfSrcRef* position,
                                                      KsCUnparamSymbol*& symbol) {
    return create(ITF_DECLARED(kVector, 1, width, false, 0.0, nullptr, InputParameter,
                               getInputParameterDefault),
                  symbol);
}

bool KsCItfVariableServer::createInputParameterMatrix(const ZnCXString& name, KS_DataType* type,
                                                      int rows, int columns,
                                                      KsCItfAdditionalInfo_SmbInfo* smbInfo,
                                                      const KsCItfSrcRef* position,
                                                      KsCUnparamSymbol*& symbol) {
    return create(ITF_DECLARED(kMatrix, rows, columns, false, 0.0, nullptr, InputParameter,
                               getInputParameterDefault),
                  symbol);
}

bool KsCItfVariableServer::createOutputParameterScalar(const ZnCXString& name, KS_DataType* type,
                                                       KsCItfAdditionalInfo_SmbInfo* smbInfo,
                                                       const KsCItfSrcRef* position,
                                                       KsCUnparamSymbol*& symbol) {
    // Output parameters have a single scalar kind, and its class must be passed by reference.
    return create(ITF_DECLARED(kScalar, 1, 1, false, 0.0, nullptr, OutputParameter,
                               getOutputParameterDefault),
                  symbol);
}

#undef ITF_DECLARED

// --- Creating a declared variable ------------------------------------------------------------

bool KsCItfVariableServer::passesScopeTest(const Declared& declared, KsCSmbClass* smbClass) const {
    // A missing class fails every scope; takeDataDictionaryVariable relies on this when the
    // dictionary symbol has no class.
    if (!smbClass)
        return false;
    switch (declared.scope) {
    case Scope::Global:
        return smbClass->isScopeGlobal();
    case Scope::Local:
        return smbClass->isScopeLocal();
    // For example an input vector whose class is passed by reference passes, while an input scalar
    // with the same class fails.
    case Scope::InputParameter:
        // Vectors and matrices may be passed by reference as well.
        return smbClass->isScopeCallByVal() ||
               (declared.shape != kScalar && smbClass->isScopeCallByRef());
    case Scope::OutputParameter:
        return smbClass->isScopeCallByRef();
    }
    // Reached only for a value outside the four listed scopes.
    return false;
}

bool KsCItfVariableServer::create(const Declared& declared, KsCUnparamSymbol*& symbol) {
    // Cleared first, so a failure before a symbol is made leaves the caller with null.
    symbol = nullptr;
    // Tested before the annotation is evaluated, so a data dictionary variable's annotation is
    // never evaluated, only warned about.
    if (isDataDictionaryName(declared.name))
        return takeDataDictionaryVariable(declared, symbol);

    KsCItfSymbolInfo info;
    // The evaluator checks the annotation against the declared shape and size; when it refuses,
    // false is returned without a message of its own here.
    if (!evaluator_->evaluateSymbolInfo(declared.smbInfo, declared.shape, declared.rows,
                                        declared.columns, &info))
        return false;

    KsCVarClassId* varClass = nullptr;
    // An explicit class wins over the annotation's default class, and either wins over the kind's
    // own default.
    if (info.isVarClassDefined())
        varClass = info.getVarClass();
    else if (info.isDefaultVarClassDefined())
        varClass = info.getDefaultVarClass();
    if (varClass) {
        // The annotation's class is used even when its scope does not fit the declaration.
        if (!passesScopeTest(declared, varClass->getVarClass()))
            messages_->reportWarning(
                declared.position,
                "Scope of variable class in symbol info does not match scope of variable in file");
    } else {
        // The kind's default class, chosen by the member pointer in the record; a global scalar
        // without annotation calls getGlobalDefault with its position.
        varClass = (symbolClassServer_->*declared.defaultClass)(declared.position);
        if (!varClass)
            return false; // reported by the class server
    }

    KS_Scaling* scaling = nullptr;
    // The annotation's scaling wins; otherwise scalars get the server's default and vectors and
    // matrices get one sized by their columns, or rows and columns, built with the same 1.0 and
    // 0.0.
    if (info.isScalingDefined())
        scaling = info.getScaling();
    else if (declared.shape == kScalar)
        scaling = scaleServer_->getDefaultScaling();
    else if (declared.shape == kVector)
        scaling = scaleServer_->getVector(declared.columns, 1.0, 0.0,
                                          srcRefServer_->getHostSrcRef(declared.position));
    else
        scaling = scaleServer_->getMatrix(declared.rows, declared.columns, 1.0, 0.0,
                                          srcRefServer_->getHostSrcRef(declared.position));

    // An annotation that defines flags replaces the default entirely; nothing is merged.
    unsigned flags = info.isFlagsDefined() ? info.getFlags() : kDefaultFlags;
    if (!createSymbol(declared, info, varClass, scaling, flags, symbol))
        return false;

    // Ranges are applied only when both minimum and maximum values are defined; either one alone
    // is ignored.
    if (info.isMinValuesDefined() && info.isMaxValuesDefined() &&
        !KsCSmbConstRangeBuilder::setUserDefinedRanges(symbol, info.getMinValues().view(),
                                                       info.getMaxValues().view())) {
        // The annotation was checked against the symbol's shape: the host disagrees with it.
        reportInternalError("KsCItfVariableServer", 3010);
        return false;
    }

    // Each property below is changed only when the annotation defines it, and a defined false
    // value actively unmarks it on the new symbol.
    if (info.isSmbKindDefined())
        symbol->setKind(info.getSmbKind());
    if (info.isIsRootInterfaceDefined())
        info.getIsRootInterface() ? symbol->markAsRootInterface() : symbol->unmarkRootInterface();
    if (info.isIsSfEntryVarDefined())
        info.getIsSfEntryVar() ? symbol->markAsSfEntryVar() : symbol->unmarkSfEntryVar();
    if (info.isIsSideEffectFreeFunctionDefined())
        info.getIsSideEffectFreeFunction() ? symbol->markAsSideEffectFreeFunction()
                                           : symbol->unmarkSideEffectFreeFunction();
    if (info.isIsRtosGetCounterValueFcnDefined())
        info.getIsRtosGetCounterValueFcn() ? symbol->markAsRtosGetCounterValueFcn()
                                           : symbol->unmarkRtosGetCounterValueFcn();
    if (info.isIsConversionTempVarDefined())
        info.getIsConversionTempVar() ? symbol->markAsConversionTempVar()
                                      : symbol->unmarkConversionTempVar();
    return true;
}

bool KsCItfVariableServer::createSymbol(const Declared& declared, KsCItfSymbolInfo&,
                                        KsCVarClassId* varClass, KS_Scaling* scaling,
                                        unsigned flags, KsCUnparamSymbol*& symbol) {
    // One host position serves every host call below, whichever branch runs.
    KsCSrcRef* srcRef = srcRefServer_->getHostSrcRef(declared.position);
    const bool parameter =
        declared.scope == Scope::InputParameter || declared.scope == Scope::OutputParameter;
    // The widest matrix (16777216 by 16777216) has more elements than an int counts. Only an
    // initialised one passes its count on, and its values were all read, so that count fits.
    const long long elements = static_cast<long long>(declared.rows) * declared.columns;
    // The callers pass exactly one value per element; anything else is refused, not read.
    if (declared.initialized && declared.shape != kScalar &&
        (!declared.values || static_cast<long long>(declared.values->size()) != elements)) {
        reportInternalError("KsCItfVariableServer", 3020);
        return false;
    }
    // Uninitialised declarations pass a count of 0; scalars never read it.
    const int count = declared.initialized ? static_cast<int>(elements) : 0;
    const double* values = declared.values ? declared.values->data() : nullptr;

    KsCSmbClass* smbClass = varClass->getVarClass();
    // The macro test comes before the parameter test, so a macro class on a parameter ends in the
    // traversal error instead of a parameter symbol.
    if (smbClass && smbClass->isMacro()) {
        if (parameter) {
            messages_->reportTraversalError(declared.position,
                                            "Macros are not allowed to be formal parameters");
            return false;
        }
        // Macros are created first and initialised afterwards, while variables get their values in
        // the same host call.
        symbol = macroSymbolServer_->create(declared.name, flags, "", "", declared.type, scaling,
                                            varClass, srcRef);
        // Initialisation is skipped when the macro server returned null; that case is reported by
        // the common check at the end.
        if (symbol && declared.initialized) {
            KsCSymbolInitializer initializer(container_);
            if (declared.shape == kScalar)
                initializer.initScalarWithValue(symbol, declared.value, true, 0);
            else if (declared.shape == kVector)
                initializer.initVectorWithValues(symbol, values, count, 1);
            else
                initializer.initMatrixWithValues(symbol, values, count, 1);
        }
    } else if (parameter) {
        // Parameter symbols take no values, since none of the parameter kinds is initialised.
        symbol = functionSymbolServer_->createParamSymbol(declared.name, flags, declared.type,
                                                          scaling, varClass, srcRef);
    } else if (!declared.initialized) {
        symbol = variableSymbolServer_->create(declared.name, flags, declared.type, scaling,
                                               varClass, srcRef);
    } else if (declared.shape == kScalar) {
        symbol = variableSymbolServer_->createAndInitScalar(
            declared.name, flags, declared.type, scaling, varClass, declared.value, srcRef);
    } else if (declared.shape == kVector) {
        symbol = variableSymbolServer_->createAndInitVector(
            declared.name, flags, declared.type, scaling, varClass, values, count, srcRef);
    } else {
        symbol = variableSymbolServer_->createAndInitMatrix(
            declared.name, flags, declared.type, scaling, varClass, values, count, srcRef);
    }
    // Catches a null result from whichever host call ran above.
    if (!symbol) {
        reportInternalError("KsCItfVariableServer", 3000);
        return false;
    }
    return true;
}

// --- Data dictionary variables ---------------------------------------------------------------

bool KsCItfVariableServer::takeDataDictionaryVariable(const Declared& declared,
                                                      KsCUnparamSymbol*& symbol) {
    // The annotation is only warned about, at the annotation's own position; it changes nothing.
    if (declared.smbInfo)
        messages_->reportWarning(
            declared.smbInfo->getSrcRef(),
            "SMB_INFO is not supported for data dictionary variables. It is ignored here.");
    // On failure the reason has already been reported by createDataDictionaryVariable.
    if (!createDataDictionaryVariable(declared.name, declared.position, symbol))
        return false;
    // Types are compared by object identity, so an equal but distinct type object counts as a
    // mismatch.
    if (symbol->getDataType() != declared.type) {
        messages_->reportTraversalError(
            declared.position,
            "Datatype of variable in data dictionary does not match datatype of variable in file");
        return false;
    }
    KsCVarClassId* varClass = symbol->getVarClassId();
    // A class that does not fit, or a missing class, only warns; the dictionary symbol is still
    // returned.
    if (!passesScopeTest(declared, varClass ? varClass->getVarClass() : nullptr))
        messages_->reportWarning(
            declared.position,
            "Scope of variable in data dictionary does not match scope of variable in file");
    return true;
}

namespace {

// Follows a tuple to the descriptor of the variable it names.
KS_ExprDescr* namedDescriptor(KS_ExprDescrTupel* tupel) {
    // A null tuple yields null, so callers need no separate test of the tuple server's result.
    if (!tupel)
        return nullptr;
    // Descends to the innermost sub-tuple; its descriptor is the named variable's, and a sub-tuple
    // reported but not returned ends the walk with null.
    while (tupel->hasSubTupel()) {
        KS_ExprDescrTupel* sub = tupel->getSubTupel();
        if (!sub)
            return nullptr;
        tupel = sub;
    }
    return tupel->getExprDescr();
}

using Paths = std::vector<ZnCXString, KsCItfAllocator<ZnCXString>>;

// The paths of the objects below `path` and then `path` itself, children before their parent,
// in the dictionary's order; walked with an explicit stack, however deep the dictionary.
bool collectPaths(const ZnCXString& path, Paths& paths) {
    znddapi::ZNCDDObject start;
    start.ConnectToDDObject(path.cstring());
    if (!KS_DataDictionary::isValidDdHandle(start.GetHandle()))
        return false;
    struct Frame {
        znddapi::ZNCDDObject object;
        znddapi::ZNCDDObject child;
    };
    std::vector<Frame, KsCItfAllocator<Frame>> stack;
    // Each frame keeps the object and the next child still to visit, so a parent is written only
    // after its last child.
    stack.push_back({start, start.GetFirstChild()});
    while (!stack.empty()) {
        // The reference is not used after push_back, which may move the frames.
        Frame& top = stack.back();
        if (KS_DataDictionary::isValidDdHandle(top.child.GetHandle())) {
            znddapi::ZNCDDObject child = top.child;
            top.child = child.GetNextSibling();
            // For a variable A with children B (child C) and D, the loop writes C, B, D and then
            // A.
            stack.push_back({child, child.GetFirstChild()});
            continue;
        }
        const KsCItfDdPath objectPath(top.object);
        // A path that cannot be built ends the whole walk with false, even if some paths were
        // already collected.
        if (!objectPath.valid())
            return false;
        paths.push_back(ZnCXString(objectPath.text()));
        stack.pop_back();
    }
    return true;
}

} // namespace

bool KsCItfVariableServer::createDataDictionaryVariable(const ZnCXString& name,
                                                        const KsCItfSrcRef* position,
                                                        KsCUnparamSymbol*& symbol) {
    symbol = nullptr;
    KsCSrcRef* srcRef = srcRefServer_->getHostSrcRef(position);
    // Every failure below reports the same message naming the variable and returns false through
    // this helper.
    auto failed = [&] {
        messages_->reportTraversalError(position,
                                        "Creation of data dictionary variable " + name + " failed");
        return false;
    };

    // A missing tuple server leaves the descriptor null, which ends in the common failure.
    KS_ExprDescr* descr =
        tupelServer_ ? namedDescriptor(tupelServer_->createExprDescrTupel(name)) : nullptr;
    KsCDdSrcRef* ddSrcRef = descr ? descr->getDDSourceRef() : nullptr;
    if (!ddSrcRef)
        return failed();
    Paths paths;
    // Starting from the dictionary path of the variable's descriptor; an invalid start or no paths
    // fails.
    if (!collectPaths(ddSrcRef->getDdPath(), paths) || paths.empty())
        return failed();
    // Every object below the variable gets its tuple too; the last one is the variable's own.
    for (const ZnCXString& path : paths) {
        descr = namedDescriptor(tupelServer_->createExprDescrTupel(path));
        if (!descr)
            return failed();
    }

    // The class of the descriptor decides below whether the variable is reached through a pointer.
    KsCVarClassId* varClass = descr->getExprDescrVariableClass();
    KsCSmbClass* smbClass = varClass ? varClass->getVarClass() : nullptr;
    // Only scalar descriptors whose class is passed by reference are turned into pointers; vectors
    // and matrices keep their type.
    if (descr->isScalar() && smbClass && smbClass->isScopeCallByRef()) {
        // Reached through a pointer: the symbol is the pointer.
        if (descr->isSymbolKindStruct()) {
            // Structures are cloned as parameters so that all their leaf components can be given
            // the variable's host position.
            KsCExprDescrCloneData clone(descr, descr->getNameIdentifier(), varClass, srcRef,
                                        SMB_PARAMETER);
            std::vector<KS_ExprDescr*> leaves;
            if (structTool_ && structTool_->collectAllLeafComponents(clone, leaves)) {
                for (KS_ExprDescr* leaf : leaves)
                    if (leaf)
                        leaf->setSourceRef(srcRef);
            } else {
                // A missing tool or a failed collection is reported, but the pointer type is still
                // set below.
                reportInternalError("KsCItfVariableServer", 3030);
            }
        }
        // The pointer type is built from the descriptor's current type with the variable's host
        // position.
        KS_DataType* pointer =
            pointerTypeServer_ ? pointerTypeServer_->getScalarPointer(descr->getDataType(), srcRef)
                               : nullptr;
        if (!pointer)
            return failed();
        descr->setDataType(pointer);
    }
    // The symbol expression is made from the descriptor as left by the pointer step, so a pointer
    // variable yields a pointer symbol.
    if (!expressionFactory_ || !expressionFactory_->demandSymbolExpression(descr, symbol) ||
        !symbol)
        return failed();
    return true;
}

// --- Lookups ---------------------------------------------------------------------------------

bool KsCItfVariableServer::lookupVariable(const ZnCXString& name, KS_StatementTable* table,
                                          const KsCItfSrcRef* position, KsCUnparamSymbol*& symbol) {
    // Tables are searched from the given one outwards, so a local declaration hides an outer or
    // global one of the same name.
    for (; table; table = table->getParentStatementTable()) {
        KsCSymbolTable* symbols = table->getSymbolTable();
        const std::vector<KsCSymbol*>* members = symbols ? symbols->findMembers(name) : nullptr;
        if (!members)
            continue;
        // Within a table the first member that is an unparameterised symbol is taken; other
        // members of that name are passed over.
        for (KsCSymbol* member : *members)
            if (KsCUnparamSymbol* found = member->asUnparamSymbol()) {
                symbol = found;
                return true;
            }
    }
    // The cache is consulted only after every statement table, so it never shadows a local.
    if (auto known = globals_.find(name.str()); known != globals_.end()) {
        symbol = known->second;
        return true;
    }
    // The visitor gathers every symbol of that name in the database, locals of every function
    // included.
    KsCItfSymbolDbObjVisitor visitor;
    KS_SymbolDB::forallObjNamed(name, visitor);
    for (KsCSymbol* candidate : visitor.symbols()) {
        KsCUnparamSymbol* found = candidate->asUnparamSymbol();
        KsCVarClassId* varClass = found ? found->getVarClassId() : nullptr;
        KsCSmbClass* smbClass = varClass ? varClass->getVarClass() : nullptr;
        // Only global, non-static classes qualify, and the symbol's own name must equal the name
        // exactly.
        if (smbClass && smbClass->isScopeGlobal() && !smbClass->isStorageStatic() &&
            found->getName() == name) {
            // Only successful finds are cached; an undeclared name is searched again on every
            // call.
            globals_.emplace(name.str(), found);
            symbol = found;
            return true;
        }
    }
    // Reached when no table, cached entry or database symbol matches.
    messages_->reportTraversalError(position, "Undeclared identifier of variable: " + name);
    return false;
}

bool KsCItfVariableServer::lookupComponent(const Names& names, KS_StatementTable* table,
                                           const KsCItfSrcRef* position,
                                           KsCUnparamSymbol*& symbol) {
    // An empty name list is an internal error, not an undeclared identifier.
    if (names.empty()) {
        reportInternalError("KsCItfVariableServer", 3040);
        return false;
    }
    KsCUnparamSymbol* variable = nullptr;
    // The first name is resolved like any variable, so a failure there has already been reported
    // by lookupVariable.
    if (!lookupVariable(names.front(), table, position, variable))
        return false;
    // Depth-first over the components: a path ends at every component that is no structure.
    // The path of the names is the first whose symbols carry the names in order and ends at a
    // leaf; walking the components by the names decides the same.
    KsCUnparamSymbol* current = variable;
    bool found = true;
    // Each further name must match a direct component of the symbol reached so far; for s, a, b
    // the walk finds s, then its component a, then a's component b.
    for (std::size_t i = 1; i < names.size() && found; ++i) {
        found = false;
        // Only the first component whose name matches is followed.
        KsCCompSymbolIterator components(current);
        while (components.hasNext()) {
            KsCUnparamSymbol* component = components.next();
            if (component && component->getName() == names[i]) {
                current = component;
                found = true;
                break;
            }
        }
    }
    // The walk succeeds only at a symbol without components, so a single name must denote a leaf
    // variable and a path ending at a structure fails.
    if (found && current->getNrOfComponents() == 0) {
        symbol = current;
        return true;
    }
    // The message names the whole path, for s, a, b as "/s/a/b", whichever step failed.
    ZnCXString path;
    for (const ZnCXString& name : names)
        path += "/" + name;
    messages_->reportTraversalError(position, "Undeclared identifier of variable: " + path);
    return false;
}
