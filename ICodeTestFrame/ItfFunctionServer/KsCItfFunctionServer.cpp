/*
 * Creates the host function symbols for functions declared or defined in a test file, and keeps a
 * table of them so that repeats reuse the first symbol. declareFunction and defineFunction both go
 * through declareOrDefine. It evaluates SMB_INFO, looks for an earlier entry by name and file
 * scope, and otherwise creates the symbol through createFunction, or takeModelFunction for MDL_
 * names. It then records a KsCItfFunctionDeclaration in declarations_, indexed by name in byName_.
 * init must come first, since the other methods call the servers it stores. addParameter and
 * lookupFunction work on the host symbols directly, and dump writes the table as an HTML page.
 */
#include "ItfFunctionServer/KsCItfFunctionServer.h"

#include "ItfAdditionalInfo/KsCItfAdditionalInfoEvaluator.h"
#include "ItfAdditionalInfo/KsCItfSymbolInfo.h"
#include "ItfBase/KsCItfRoom.h"
#include "ItfDataType/KsCItfSymbolDbObjVisitor.h"
#include "ItfFunctionServer/KsCItfFunctionDeclaration.h"
#include "ItfHostInterface/KS_CodeModel.h"
#include "ItfHostInterface/KsCSrcRefServer.h"
#include "ItfMessages/KsCItfMessages.h"
#include "ItfSrcRef/KsCItfSrcRefServer.h"
#include "ItfSymbolClass/KsCItfSymbolClassServer.h"
#include "ItfSyntaxTree/KsCItfSyntaxTree.h"

namespace {

// The flags a function gets when SMB_INFO gives none.
constexpr unsigned kDefaultFlags = 0x200000;

// Such names are not created. They are taken from the model and moved into the test file's header.
bool isModelFunctionName(const ZnCXString& name) {
    return name.startsWith("MDL_");
}

// Gives an empty name when the file or its host file is missing, so error texts can still be
// built.
ZnCXString baseNameOf(KsCIcFileId* file) {
    KsCIcFile* hostFile = file ? file->getFile() : nullptr;
    return hostFile ? hostFile->getBaseName() : ZnCXString("");
}

KsCSmbClass* classOf(KsCFcnClassId* fcnClass) {
    return fcnClass ? fcnClass->getFcnClass() : nullptr;
}

// The page of the function server's table.
class DeclarationListPage : public KS_Dumpable {
public:
    // The page keeps only a reference to the table. It is built on the stack in dump() and must
    // not outlive the server's vector.
    explicit DeclarationListPage(const KsCItfFunctionServer::Declarations& declarations)
        : declarations_(declarations) {}
    KS_Dump* dumpContents(KS_Dump* dump, bool) override {
        dumpStart(dump, "KsCItfFunctionServer");
        dump->writeHeadline(1, "KsCItfFunctionServer", "");
        for (KsCItfFunctionDeclaration* declaration : declarations_)
            dump->addProperty("FunctionDeclaration", declaration, true);
        dumpFinish(dump);
        return nullptr;
    }

private:
    const KsCItfFunctionServer::Declarations& declarations_;
};

} // namespace

// A missing symbol or file is written as "---".
KS_Dump* KsCItfFunctionDeclaration::dumpContents(KS_Dump* dump, bool) {
    dumpStart(dump, "KsCItfFunctionDeclaration");
    dump->writeHeadline(1, "KsCItfFunctionDeclaration", "");
    dump->addProperty("Symbol", symbol_ ? symbol_->getName() : ZnCXString("---"), false);
    dump->addProperty("Name", name_, false);
    dump->addProperty("File", file_ ? baseNameOf(file_) : ZnCXString("---"), false);
    dumpFinish(dump);
    return nullptr;
}

// exit leaves empty containers behind, so an explicit exit before destruction only repeats a
// no-op.
KsCItfFunctionServer::~KsCItfFunctionServer() {
    exit();
}

// Only stores the pointers. declareOrDefine, createFunction, addParameter and lookupFunction call
// them directly, so init must precede them.
bool KsCItfFunctionServer::init(KS_FunctionSymbolServer* functionSymbolServer,
                                KS_ScaleServer* scaleServer,
                                KsCItfSymbolClassServer* symbolClassServer,
                                KsCItfMessages* messages, KsCItfSrcRefServer* srcRefServer,
                                KsCItfAdditionalInfoEvaluator* evaluator,
                                KsCCodeBlockDB* codeBlockDB,
                                KS_ParamMacroSymbolServer* paramMacroServer) {
    functionSymbolServer_ = functionSymbolServer;
    scaleServer_ = scaleServer;
    symbolClassServer_ = symbolClassServer;
    messages_ = messages;
    srcRefServer_ = srcRefServer;
    evaluator_ = evaluator;
    codeBlockDB_ = codeBlockDB;
    paramMacroServer_ = paramMacroServer;
    return true;
}

bool KsCItfFunctionServer::exit() {
    // Each entry was made with new in declareOrDefine and is owned only by this table.
    for (KsCItfFunctionDeclaration* declaration : declarations_)
        delete declaration;
    Declarations().swap(declarations_);
    // byName_ holds indices into declarations_, so it is emptied together with it. Swapping also
    // returns the capacity.
    decltype(byName_)().swap(byName_);
    return true;
}

bool KsCItfFunctionServer::declareFunction(const ZnCXString& name, KS_DataType* type,
                                           KsCIcFileId* file, KsCItfAdditionalInfo_SmbInfo* smbInfo,
                                           const KsCItfSrcRef* position, KsCParamSymbol*& symbol,
                                           bool& created) {
    return declareOrDefine(name, type, file, smbInfo, position, false, symbol, created);
}

bool KsCItfFunctionServer::defineFunction(const ZnCXString& name, KS_DataType* type,
                                          KsCIcFileId* file, KsCItfAdditionalInfo_SmbInfo* smbInfo,
                                          const KsCItfSrcRef* position, KsCParamSymbol*& symbol,
                                          bool& created) {
    return declareOrDefine(name, type, file, smbInfo, position, true, symbol, created);
}

// byName_ maps a name to indices into declarations_, in creation order, and the first match wins.
// A static lookup matches only an entry whose home is this file. A non-static one matches an entry
// with no home, or a static one of this same file. Example: f defined static in file A is found
// from A but not from B, so B gets its own f.
KsCItfFunctionDeclaration* KsCItfFunctionServer::find(const ZnCXString& name, KsCIcFileId* file,
                                                      bool isStatic) const {
    auto found = byName_.find(name.str());
    if (found == byName_.end())
        return nullptr;
    for (std::size_t index : found->second) {
        KsCItfFunctionDeclaration* declaration = declarations_[index];
        // A static function of another file is never found: each file may have its own.
        KsCIcFileId* home = declaration->getFile();
        if (isStatic ? home == file : (!home || home == file))
            return declaration;
    }
    return nullptr;
}

bool KsCItfFunctionServer::declareOrDefine(const ZnCXString& name, KS_DataType* type,
                                           KsCIcFileId* file, KsCItfAdditionalInfo_SmbInfo* smbInfo,
                                           const KsCItfSrcRef* position, bool definition,
                                           KsCParamSymbol*& symbol, bool& created) {
    // The outputs are cleared first, so every failure leaves a null symbol and created false.
    symbol = nullptr;
    created = false;
    KsCItfSymbolInfo info;
    if (!evaluator_->evaluateSymbolInfo(smbInfo, KsCItfAdditionalInfoEvaluator::SHAPE_SCALAR, 1, 1,
                                        &info))
        return false;

    // Scope is judged from the class given in SMB_INFO, explicit before default. createFunction's
    // fallback to the class server's default is not considered here.
    KsCFcnClassId* fcnClass = info.isFcnClassDefined()          ? info.getFcnClass()
                              : info.isDefaultFcnClassDefined() ? info.getDefaultFcnClass()
                                                                : nullptr;
    KsCSmbClass* smbClass = classOf(fcnClass);
    const bool isStatic = smbClass && smbClass->isStorageStatic();
    if (KsCItfFunctionDeclaration* earlier = find(name, file, isStatic)) {
        // A second body, or another return type, would silently change the function that the
        // first construct made.
        if (definition && earlier->isDefined()) {
            messages_->reportTraversalError(position, "Redefinition of function: " + name);
            return false;
        }
        // Types compare by pointer, so only the same host type object counts as equal.
        KsCParamSymbol* made = earlier->getSymbol();
        if (made && made->getDataType() != type) {
            messages_->reportTraversalError(position,
                                            "Conflicting return type of function: " + name);
            return false;
        }
        // A declaration after a definition, or a definition after declarations, returns the
        // existing symbol with created left false.
        if (definition)
            earlier->setDefined();
        symbol = made;
        return true;
    }

    KsCParamSymbol* made = nullptr;
    if (!createFunction(name, type, file, info, definition, position, made))
        return false;
    // Room first, so that the table never misses a function the host made.
    itfRoomForOneMore(declarations_);
    // operator[] adds an empty index list on first use of the name.
    auto& positions = byName_[name.str()];
    itfRoomForOneMore(positions);
    // Non-static entries get no file, which makes find see them from every file.
    auto* declaration = new KsCItfFunctionDeclaration(made, name, isStatic ? file : nullptr);
    if (definition)
        declaration->setDefined();
    // The current size is the index the new entry takes in the next line.
    positions.push_back(declarations_.size());
    declarations_.push_back(declaration);
    symbol = made;
    created = true;
    return true;
}

bool KsCItfFunctionServer::createFunction(const ZnCXString& name, KS_DataType* type,
                                          KsCIcFileId* file, KsCItfSymbolInfo& info,
                                          bool definition, const KsCItfSrcRef* position,
                                          KsCParamSymbol*& symbol) {
    if (isModelFunctionName(name))
        return takeModelFunction(name, type, file, info, definition, position, symbol);

    KsCFcnClassId* fcnClass = info.isFcnClassDefined()          ? info.getFcnClass()
                              : info.isDefaultFcnClassDefined() ? info.getDefaultFcnClass()
                                                                : nullptr;
    if (!fcnClass) {
        // A null class means the class server has already reported the problem.
        fcnClass = symbolClassServer_->getFunctionDefault(position);
        if (!fcnClass)
            return false; // reported by the class server
    }
    KsCSmbClass* smbClass = classOf(fcnClass);

    // A void function is recognised by its type's name. It always gets the default void scaling,
    // and a SCALE given for it only draws a warning.
    const bool isVoid = type && type->getName() == "void";
    KS_Scaling* scaling = nullptr;
    if (info.isScalingDefined()) {
        if (isVoid) {
            messages_->reportWarning(position, " SMB_INFO property SCALE is not supported for "
                                               "void functions. It is ignored here.");
            scaling = scaleServer_->getDefaultVoidScaling();
        } else {
            scaling = info.getScaling();
        }
    } else {
        scaling =
            isVoid ? scaleServer_->getDefaultVoidScaling() : scaleServer_->getDefaultScaling();
    }
    unsigned flags = info.isFlagsDefined() ? info.getFlags() : kDefaultFlags;

    // A class bound to a file decides where the function is created. A definition in another file
    // is an error, while a declaration there is created in the class's file.
    KsCIcFileId* classFile = smbClass ? smbClass->getFile() : nullptr;
    KsCIcFileId* targetFile = file;
    if (classFile) {
        if (definition && classFile != file) {
            messages_->reportTraversalError(position,
                                            "Module in function class (" + baseNameOf(classFile) +
                                                ") does not match module of function in file (" +
                                                baseNameOf(file) + ")");
            return false;
        }
        targetFile = classFile;
    }

    KsCSrcRef* srcRef = srcRefServer_->getHostSrcRef(position);
    // A macro class makes a parameter macro through the macro server; any other class makes a
    // function symbol.
    if (smbClass && smbClass->isMacro())
        symbol = paramMacroServer_->createParamMacroAndDepStt(name, flags, type, scaling, fcnClass,
                                                              targetFile, srcRef);
    else
        symbol = functionSymbolServer_->createFunctionAndDepStt(targetFile, name, flags, type,
                                                                scaling, fcnClass, srcRef);
    if (!symbol) {
        reportInternalError("KsCItfFunctionServer", 4000);
        return false;
    }

    // User ranges are set only when both minimum and maximum values are given.
    if (info.isMinValuesDefined() && info.isMaxValuesDefined() &&
        !KsCSmbConstRangeBuilder::setUserDefinedRanges(symbol, info.getMinValues().view(),
                                                       info.getMaxValues().view())) {
        reportInternalError("KsCItfFunctionServer", 4010);
        return false;
    }
    // Each optional property below is changed only when SMB_INFO defines it, and is then either
    // set or cleared to match its value.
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
    // Only a true value draws the warning; false is ignored silently.
    if (info.isIsConversionTempVarDefined() && info.getIsConversionTempVar())
        messages_->reportWarning(position, " SMB_INFO property IsConverionTempVar is not "
                                           "supported for functions. It is ignored here.");
    return true;
}

bool KsCItfFunctionServer::takeModelFunction(const ZnCXString& name, KS_DataType* type,
                                             KsCIcFileId* file, KsCItfSymbolInfo& info,
                                             bool definition, const KsCItfSrcRef* position,
                                             KsCParamSymbol*& symbol) {
    // A model function is accepted only with a body.
    if (!definition) {
        messages_->reportTraversalError(position,
                                        "Declarations of model functions are not supported.");
        return false;
    }
    if (info.isAnyDefined())
        messages_->reportWarning(
            position, "SMB_INFO is not supported for model functions. It is ignored here.");

    KsCItfSymbolDbObjVisitor visitor;
    KS_SymbolDB::forallObjNamed(name, visitor);
    KsCParamSymbol* model = nullptr;
    // The first parameter symbol that is a function with exactly this name is taken.
    for (KsCSymbol* candidate : visitor.symbols()) {
        KsCParamSymbol* function = candidate->asParamSymbol();
        if (function && function->isFunction() && function->getName() == name) {
            model = function;
            break;
        }
    }
    if (!model) {
        messages_->reportTraversalError(position, "Function " + name + " not found in model");
        return false;
    }
    // Every check runs before the move below, so a rejected model function stays in its table
    // unchanged.
    if (model->getDataType() != type) {
        messages_->reportTraversalError(
            position, "Datatype of function in model does not match datatype of function in file");
        return false;
    }
    KsCSymbolTable* modelTable = model->getSymbolTable();
    KsCIcFileId* modelFile = modelTable ? modelTable->getFile() : nullptr;
    if (modelFile != file) {
        messages_->reportTraversalError(
            position, "Module of function in model (" + baseNameOf(modelFile) +
                          ") does not match module of function in file (" + baseNameOf(file) + ")");
        return false;
    }
    // A model function with parameters is refused.
    if (model->getNrOfParameters() != 0) {
        messages_->reportTraversalError(position, "Function in model must not have parameters");
        return false;
    }
    // The model function moves to the header of the test file's C file.
    KsCIcFile* hostFile = file ? file->getFile() : nullptr;
    KsCIcFileId* header = hostFile ? hostFile->getAssociatedCHeader() : nullptr;
    KS_StatementTable* headerTable =
        header && header->getFile() ? header->getFile()->getStt() : nullptr;
    // A missing model table, header statement table or header symbol table counts as an internal
    // error.
    if (!modelTable || !headerTable || !headerTable->getSymbolTable()) {
        reportInternalError("KsCItfFunctionServer", 4020);
        return false;
    }
    // The symbol leaves the model table before it joins the header's, so it is never a member of
    // both. Its external class is then cleared.
    modelTable->removeMember(model);
    headerTable->getSymbolTable()->addMember(model);
    model->setExternSmbClass(nullptr);
    model->setExtSmbClassState(0);
    symbol = model;
    return true;
}

bool KsCItfFunctionServer::addParameter(KsCParamSymbol* function, KsCUnparamSymbol* parameter,
                                        const KsCItfSrcRef* position) {
    // A function of a macro class takes its parameters through the macro server.
    KsCSmbClass* smbClass = function ? classOf(function->getFcnClassId()) : nullptr;
    if (smbClass && smbClass->isMacro()) {
        if (!paramMacroServer_->addToParameterList(function, parameter)) {
            messages_->reportTraversalError(
                position, "Internal error when adding parameter to macro parameter list");
            return false;
        }
        return true;
    }
    // A null function fails on the ordinary function path with the same internal-error message as
    // a failed add.
    if (!function || !functionSymbolServer_->addToParameterList(function, parameter)) {
        messages_->reportTraversalError(
            position, "Internal error when adding parameter to function parameter list");
        return false;
    }
    return true;
}

bool KsCItfFunctionServer::lookupFunction(const ZnCXString& name, KS_StatementTable* table,
                                          const KsCItfSrcRef* position, KsCParamSymbol*& symbol) {
    // Walks from the given statement table out through its parents. The first parameter symbol
    // among the members with this name wins, whether or not it is a function.
    for (; table; table = table->getParentStatementTable()) {
        KsCSymbolTable* symbols = table->getSymbolTable();
        const std::vector<KsCSymbol*>* members = symbols ? symbols->findMembers(name) : nullptr;
        if (!members)
            continue;
        for (KsCSymbol* member : *members)
            if (KsCParamSymbol* found = member->asParamSymbol()) {
                symbol = found;
                return true;
            }
    }
    // Outside the scopes, only a symbol whose class is of global scope and not static storage is
    // accepted, so statics of other files stay hidden.
    KsCItfSymbolDbObjVisitor visitor;
    KS_SymbolDB::forallObjNamed(name, visitor);
    for (KsCSymbol* candidate : visitor.symbols()) {
        KsCParamSymbol* found = candidate->asParamSymbol();
        KsCSmbClass* smbClass = found ? classOf(found->getFcnClassId()) : nullptr;
        if (smbClass && smbClass->isScopeGlobal() && !smbClass->isStorageStatic() &&
            found->getName() == name) {
            symbol = found;
            return true;
        }
    }
    messages_->reportTraversalError(position, "Undeclared identifier of function: " + name);
    return false;
}

void KsCItfFunctionServer::dump() {
    // The page and the writer live only in this call; closeAllFiles runs while the page still
    // exists.
    DeclarationListPage page(declarations_);
    KS_DumpTree writer(GLB_GetHtmlColorServer());
    writer.setMasterFile("KsCItfFunctionServer.html", "Title");
    writer.addProperty("FunctionServer", &page, KS_Dump::ConnectType(0));
    writer.closeAllFiles();
}
