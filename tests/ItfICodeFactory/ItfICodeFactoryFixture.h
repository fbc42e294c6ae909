// The operation factory wired to the real module servers over the stand-in host's embedded
// configuration, with helpers that make operands of given types and scalings, parse annotations
// from text and read back what the code model holds.
#pragma once

#include "ItfAdditionalInfo/KsCItfAdditionalInfoEvaluator.h"
#include "ItfDataType/KsCItfDataTypeServer.h"
#include "ItfExprLocation/KsCItfExprLocationDB.h"
#include "ItfICodeFactory/KsCItfICodeFactory.h"
#include "ItfIterationContext/KsCItfIterationContextServer.h"
#include "ItfParseFixture.h"
#include "ItfSrcRef/KsCItfSrcRef.h"
#include "ItfSymbolClass/KsCItfSymbolClassServer.h"
#include "ItfSyntaxTree/KsCItfSyntaxTree.h"
#include "ItfVariableServer/KsCItfVariableServer.h"
#include "KsCHostCodeModel.h"
#include "KsCHostOptions.h"

#include <string>
#include <vector>

// Test fixture that wires the operation factory `icf` to real module servers over the host code
// model's embedded default configuration; the helpers build operands and functions at one fixed
// source position, parse annotations and read back what the model holds.
class ItfICodeFactoryTest : public ItfParseTest {
protected:
    using Binary = KsCItfICodeFactory::BinaryOperator;

    // One parameter for `function`: each gets the type parsed by `type` and the class demanded by
    // name through `varClass`.
    struct Parameter {
        const char* name;
        const char* type; // "sint16", "sint16*"
        const char* varClass;
    };

    // The servers are initialised in dependency order: the evaluator takes `classes` and `types`,
    // `variables` takes the evaluator, `contexts` takes `variables`, and `wire` hands all of them
    // to `icf`, so none of these calls can be moved above the ones it uses.
    ItfICodeFactoryTest() : model(KsCHostConfig::embeddedDefault()) {
        // These three names are added to the registry before any test parses.
        for (const char* name : {"sint64", "uint64", "float64"})
            registry.addTypeName(name);
        KS_ICodeFactoryContainer* c = model.container();
        classes.init(c->getVarClassServer(), c->getSmbClassServer()->getFcnClassServer(),
                     c->getSmbClassServer()->getClassMutator(), &srcRefServer, &messages_);
        types.init(c->getBaseTypeServer(), c->getDataTypeServer(), c->getNumTypeServer(),
                   c->getDataTypeServer()->getPointerServer(), &srcRefServer, &messages_);
        evaluator.init(&messages_, c->getScaleServer(), &classes, &srcRefServer, &types);
        database.init();
        variables.init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &messages_, nullptr,
                       nullptr, &srcRefServer, &evaluator, nullptr, c);
        contexts.init(&messages_, c->getCvIterContextFactory(), &variables);
        wire(icf, c->getQSOFactories()->getVectorSliceBaseFactory());
        // Every helper passes this one position, so any message the servers give points at place
        // "t"/"x" with 7 and 3.
        position = factory.createSrcRef();
        position->setPosition(factory.internPlace(factory.intern("t"), factory.intern("x")), 7, 3);
        // The module file "t", in which `function` creates every function.
        file = model.applicationServer().demandModuleFile("t");
    }
    // Exits run in the reverse of the init order, so `icf` is done before anything it was given,
    // and `classes`, which the others use, is finished last.
    ~ItfICodeFactoryTest() override {
        icf.exit();
        contexts.exit();
        variables.exit();
        database.exit();
        evaluator.exit();
        types.exit();
        classes.exit();
    }

    // Takes the target and the slice factory as parameters, so a test can wire another factory
    // with a different slice factory against the same servers.
    void wire(KsCItfICodeFactory& target, KS_QSOVectorSliceBaseFactory* slices) {
        KS_ICodeFactoryContainer* c = model.container();
        KS_OpFactories* ops = c->getOpFactories();
        KS_QSOFactories* qso = c->getQSOFactories();
        target.init(c->getStatementTableFactory(), c->getExprLocFactory(), ops->getArithmetics(),
                    c->getOpOperatorServer(), c->getStatementFactory(), c, c->getNumTypeServer(),
                    c->getScaleServer(), qso->getBaseFactory(), &messages_, &types,
                    c->getBaseTypeServer(), c->getStdCFcnCallFac(), qso->getDerefFactory(),
                    qso->getRefFactory(), ops->getControlFlow(), ops->getBase(), ops->getBit(),
                    &database, &srcRefServer, slices, &contexts, ops->getLoop(), &evaluator,
                    &options, &variables, c->getRangeServer());
    }

    // ---- Types, scalings, symbols, operands ----------------------------------------------
    // "sint16", "sint16*" for a pointer, "sint16[4]" for a vector.
    KS_DataType* type(const std::string& name) {
        // On a lookup failure, the EXPECT records the name and whatever `found` holds is returned,
        // null unless the server set it.
        KS_DataType* found = nullptr;
        bool ok = false;
        // The `*` suffix is checked first, so "sint16[4]*" asks for a pointer to "sint16[4]"; only
        // one `*` is stripped, so "sint16**" asks for a pointer to "sint16*".
        if (name.ends_with("*"))
            ok = types.getPointerType(name.substr(0, name.size() - 1).c_str(), position, &found);
        else if (auto open = name.find('['); open != std::string::npos)
            ok = types.getVectorType(name.substr(0, open).c_str(), std::stoi(name.substr(open + 1)),
                                     position, &found);
        else
            ok = types.getDataType(name.c_str(), position, &found);
        EXPECT_TRUE(ok) << name;
        return found;
    }
    // A scaling with this LSB and offset; `lsb(0.25)` has offset 0.
    KS_Scaling* lsb(double value, double offset = 0) {
        return model.getScaleServer()->getScaling(value, offset, nullptr);
    }
    KS_Scaling* defaultScaling() { return model.getScaleServer()->getDefaultScaling(); }

    KsCVarClassId* varClass(const char* name) {
        return model.getVarClassServer()->demandVariableClass(name, nullptr, nullptr);
    }
    // Creates a global-class variable; a null scaling falls back to the default scaling.
    KsCUnparamSymbol* variable(const std::string& name, const std::string& typeName,
                               KS_Scaling* scaling = nullptr) {
        return model.variableSymbols().create(name.c_str(), 0, type(typeName),
                                              scaling ? scaling : defaultScaling(),
                                              varClass("GlobalVar"), nullptr);
    }
    KS_ExprLocation* access(KsCUnparamSymbol* symbol) {
        KS_ExprLocation* location = nullptr;
        // The EXPECT fails the test on an error, and the location stays null unless the factory
        // set it.
        EXPECT_TRUE(icf.createVariableLocation(symbol, position, location));
        return location;
    }
    // An access to a fresh variable of that type and scaling.
    KS_ExprLocation* operand(const std::string& typeName, KS_Scaling* scaling = nullptr) {
        // `operands_` is pre-incremented, so the variables are named v1, v2, and so on, and are
        // distinct within one test.
        return access(variable("v" + std::to_string(++operands_), typeName, scaling));
    }

    // A function of the file "t" returning sint16.
    KsCParamSymbol* function(const char* name, const char* fcnClass,
                             const std::vector<Parameter>& parameters) {
        KS_SymbolServer* symbols = model.getSymbolServer();
        KsCFcnClassId* klass = model.getSmbClassServer()->getFcnClassServer()->demandFunctionClass(
            fcnClass, nullptr, nullptr);
        // The function returns sint16 with the default scaling, and its parameters are added in
        // vector order, each with an LSB of 0.25.
        KsCParamSymbol* made = symbols->getFunction()->createFunctionAndDepStt(
            file, name, 0, type("sint16"), defaultScaling(), klass, nullptr);
        for (const Parameter& p : parameters) {
            KsCUnparamSymbol* parameter = symbols->getFunction()->createParamSymbol(
                p.name, 0, type(p.type), lsb(0.25), varClass(p.varClass), nullptr);
            EXPECT_TRUE(symbols->getFunction()->addToParameterList(made, parameter));
        }
        return made;
    }

    // ---- Annotations parsed from text -----------------------------------------------------
    template <class Node> Node* annotation(const std::string& text) {
        // Counts the nodes of this kind before parsing, so the first one the parse added sits at
        // that index; for example, with 2 nodes before, it returns `all[2]`, and it returns null
        // if none was added.
        const std::size_t before = nodes<Node>().size();
        EXPECT_NE(parse(text), nullptr) << text;
        auto all = nodes<Node>();
        return all.size() > before ? all[before] : nullptr;
    }
    KsCItfAdditionalInfo_IcInfo* icInfo(const std::string& properties) {
        // The properties are placed inside an IC_INFO index in a function body, so the text parses
        // as one statement.
        return annotation<KsCItfAdditionalInfo_IcInfo>("void f() { r = p[IC_INFO(" + properties +
                                                       ")]; }");
    }

    // ---- Reading back ---------------------------------------------------------------------
    static const KsCHostOperationData* operation(const KS_ExprLocation* location) {
        // Null for a location the host model does not know, so callers can test it before reading
        // the operation.
        const KsCHostExprLocation* found = KsCHostExprLocation::of(location);
        return found ? found->hostOperation() : nullptr;
    }
    static std::string name(const KS_DataType* type) {
        // Gives "(none)" for a null type, so a failed lookup still prints in an assertion.
        return type ? type->getName().str() : "(none)";
    }

    // Declared first, so it is destroyed last and outlives the servers whose exits run in the
    // destructor body.
    KsCHostCodeModel model;
    KsCHostOptions options;
    KsCItfSymbolClassServer classes;
    KsCItfDataTypeServer types;
    KsCItfAdditionalInfoEvaluator evaluator;
    KsCItfExprLocationDB database;
    KsCItfVariableServer variables;
    KsCItfIterationContextServer contexts;
    KsCItfICodeFactory icf;
    // Null until the constructor sets it; only the constructor assigns it.
    KsCItfSrcRef* position = nullptr;
    KsCIcFileId* file = nullptr;

private:
    int operands_ = 0;
};
