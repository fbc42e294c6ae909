/*
 * Gives the host's service interfaces their defaulted destructors and builds the code model. The
 * constructors choose an owned or a borrowed configuration and hand each service the members it
 * depends on. The constructor body then registers the configured types, installs this model's data
 * dictionary and symbol database as the current ones, and adds the configured model functions and
 * variables. The destructor uninstalls them only while they still belong to this model.
 */
#include "KsCHostCodeModel.h"

#include "KsCHostDataDictionary.h"

// Each service interface gets its defaulted destructor out of line, in this file.
#define KS_HOST_SERVICE_DESTRUCTOR(Name) Name::~Name() = default;
KS_HOST_SERVICE_DESTRUCTOR(KS_RangeServer)
KS_HOST_SERVICE_DESTRUCTOR(KS_ArithmeticOpFactory)
KS_HOST_SERVICE_DESTRUCTOR(KsCOpBaseFactory)
KS_HOST_SERVICE_DESTRUCTOR(KS_BitOpFactory)
KS_HOST_SERVICE_DESTRUCTOR(KS_ControlFlowOpFactory)
KS_HOST_SERVICE_DESTRUCTOR(KsCLoopOpFactory)
KS_HOST_SERVICE_DESTRUCTOR(KS_QSOBaseFactory)
KS_HOST_SERVICE_DESTRUCTOR(KS_QSORefFactory)
KS_HOST_SERVICE_DESTRUCTOR(KS_QSODerefFactory)
KS_HOST_SERVICE_DESTRUCTOR(KS_QSOVectorSliceBaseFactory)
KS_HOST_SERVICE_DESTRUCTOR(KS_StdCFunctionCallFactory)
KS_HOST_SERVICE_DESTRUCTOR(KsCStatementFactory)
KS_HOST_SERVICE_DESTRUCTOR(KS_OpOperatorServer)
KS_HOST_SERVICE_DESTRUCTOR(KS_ExprLocFactory)
KS_HOST_SERVICE_DESTRUCTOR(KsCStmTableFactory)
#undef KS_HOST_SERVICE_DESTRUCTOR

KS_SymbolServer::~KS_SymbolServer() = default;
KS_OpFactories::~KS_OpFactories() = default;
KS_QSOFactories::~KS_QSOFactories() = default;
KS_ICodeFactoryContainer::~KS_ICodeFactoryContainer() = default;
KsCCodeViewData::~KsCCodeViewData() = default;
KS_ExprDescrComponent::~KS_ExprDescrComponent() = default;

// The copy goes into `ownedConfig_`, and `config_` binds to that copy, so the caller's
// configuration may be destroyed once construction ends.
KsCHostCodeModel::KsCHostCodeModel(const KsCHostConfig& config)
    : KsCHostCodeModel(std::make_unique<const KsCHostConfig>(config), config) {}

// With no owned copy, `config_` binds to the caller's configuration, which must outlive the model.
KsCHostCodeModel::KsCHostCodeModel(Borrowed borrowed)
    : KsCHostCodeModel(nullptr, borrowed.config) {}

// Members are initialised in their declaration order, not in the order written here:
// `ownedConfig_` is declared before `config_`, so it exists when `config_` binds, and each server
// receives only members declared before it.
KsCHostCodeModel::KsCHostCodeModel(std::unique_ptr<const KsCHostConfig> owned,
                                   const KsCHostConfig& config)
    : ownedConfig_(std::move(owned)), config_(ownedConfig_ ? *ownedConfig_ : config),
      scaleServer_(config_), classServer_(config_, applicationServer_),
      variableSymbols_(symbolDB_, scaleServer_), macroSymbols_(variableSymbols_),
      functionSymbols_(symbolDB_, variableSymbols_), paramMacroSymbols_(functionSymbols_),
      exprDescrServer_(config_, dataTypeServer_, classServer_, scaleServer_, symbolDB_,
                       applicationServer_),
      exprLocFactory_(icode_, dataTypeServer_, scaleServer_), stmTableFactory_(icode_),
      statementFactory_(icode_), loopOps_(icode_), baseOps_(icode_),
      accessMaker_(icode_, dataTypeServer_, scaleServer_), qsoBase_(accessMaker_),
      qsoRef_(accessMaker_), qsoDeref_(accessMaker_), qsoVectorSlice_(accessMaker_),
      stdCFcnCallFactory_(icode_, dataTypeServer_, scaleServer_),
      arithmetics_(std::make_unique<KS_ArithmeticOpFactory>()),
      bitOps_(std::make_unique<KS_BitOpFactory>()),
      controlFlowOps_(std::make_unique<KS_ControlFlowOpFactory>()) {
    // A configuration that parse accepted makes every type; one built by hand may leave some
    // out, and what needs them is skipped.
    std::string where, what;
    // Types are registered before addModelSymbols runs, because it looks every function, parameter
    // and variable type up by name.
    dataTypeServer_.addConfiguredTypes(config_, where, what);
    KsCHostDataDictionary::install(&config_);
    KsCHostSymbolDB::install(&symbolDB_);
    addModelSymbols();
}

// If a newer model has installed its own dictionary and database, they are left in place.
KsCHostCodeModel::~KsCHostCodeModel() {
    if (KsCHostDataDictionary::current() == &config_)
        KsCHostDataDictionary::install(nullptr);
    if (KsCHostSymbolDB::current() == &symbolDB_)
        KsCHostSymbolDB::install(nullptr);
}

// The model's functions and global variables, each in the C file of its module.
void KsCHostCodeModel::addModelSymbols() {
    // The module file is demanded before the type check, so a function whose type is unknown still
    // creates its module's file, but the function itself is skipped.
    for (const KsCHostModelSymbolConfig& f : config_.modelFunctions) {
        KsCHostDataType* type = dataTypeServer_.find(f.type);
        KsCHostSmbClass* fcnClass = f.className.empty()
                                        ? classServer_.functionClass(config_.defaultFunctionClass)
                                        : classServer_.functionClass(f.className);
        KsCHostFile* file = applicationServer_.demandModuleFile(f.module);
        if (!type || !file)
            continue;
        // A function returning void gets the void scaling; every other return type gets the
        // default scaling.
        KS_Scaling* scaling = type->kind() == KsCHostDataType::Kind::Void
                                  ? scaleServer_.getDefaultVoidScaling()
                                  : scaleServer_.getDefaultScaling();
        KsCHostParamSymbol* function =
            functionSymbols_.make(KsEHostListingKind::Function, file, f.name, kKsCHostDefaultFlags,
                                  type, scaling, fcnClass, nullptr);
        // A parameter of an unknown type is dropped, and the remaining parameters keep their
        // configured order.
        for (const KsCHostParameterConfig& p : f.parameters) {
            KsCHostDataType* parameterType = dataTypeServer_.find(p.type);
            if (!parameterType)
                continue;
            function->addParameter(variableSymbols_.make(
                KsEHostListingKind::Parameter, p.name, kKsCHostDefaultFlags, parameterType,
                scaleServer_.getDefaultScaling(), classServer_.inputParameterDefault(), nullptr));
        }
    }
    // Variables without a class name take the configured default class for globals.
    for (const KsCHostModelSymbolConfig& s : config_.modelSymbols) {
        KsCHostDataType* type = dataTypeServer_.find(s.type);
        KsCHostSmbClass* varClass =
            s.className.empty() ? classServer_.variableClass(config_.defaultVariableClasses.global)
                                : classServer_.variableClass(s.className);
        KsCHostFile* file = applicationServer_.demandModuleFile(s.module);
        if (!type || !file)
            continue;
        KsCHostUnparamSymbol* symbol =
            variableSymbols_.make(KsEHostListingKind::Variable, s.name, kKsCHostDefaultFlags, type,
                                  scaleServer_.getDefaultScaling(), varClass, nullptr);
        // Functions receive their file through make; a variable is attached here, as a member of
        // its file's symbol table.
        file->table().symbols().addMember(symbol);
    }
}
