/*
 * Checks how the host class server hands out classes from an inline configuration: found by name,
 * made under a new name from a template, or derived by the class mutator with another scope. Each
 * test gets its own model built from defaultConfigWith and the JSON below. classes refers to that
 * model's server, so it must stay declared after model. own maps an id to the host class behind
 * it, or to null for a null id or another kind of class, so that expectations compare classes
 * rather than ids.
 */
#include "KsCHostCodeModel.h"
#include "KsCHostTestConfig.h"

#include <gtest/gtest.h>

namespace {

class KsCHostClassServerTest : public ::testing::Test {
protected:
    static KsCHostSmbClass* own(KsCVarClassId* id) {
        return id ? dynamic_cast<KsCHostSmbClass*>(id->getVarClass()) : nullptr;
    }
    static KsCHostSmbClass* own(KsCFcnClassId* id) {
        return id ? dynamic_cast<KsCHostSmbClass*>(id->getFcnClass()) : nullptr;
    }

    // InByGlobal, the input parameter default, has global scope, and ByValue, the output parameter
    // default, has callByValue; the first test depends on both.
    KsCHostCodeModel model{defaultConfigWith(R"({
        "variableClasses": [
            {"name": "Global", "scope": "global", "file": "shared"},
            {"name": "Local", "scope": "local"},
            {"name": "ByValue", "scope": "callByValue"},
            {"name": "InByGlobal", "scope": "global"},
            {"name": "StaticMacro", "scope": "global", "static": true, "macro": true},
            {"name": "Lib", "scope": "global", "file": "znfxp_a"}],
        "defaultVariableClasses": {"global": "Global", "globalInit": "StaticMacro",
            "local": "Local", "localInit": "Local", "inputParameter": "InByGlobal",
            "outputParameter": "ByValue"},
        "variableClassKeys": {"G": "Global", "L": "Local"},
        "functionClasses": [{"name": "Std", "scope": "global"},
                            {"name": "Global", "scope": "local", "static": true}],
        "defaultFunctionClass": "Std",
        "functionClassKeys": {"S": "Global"}})")};
    KsCHostClassServer& classes = model.classServer();
};

TEST_F(KsCHostClassServerTest, TheMutatorDerivesAClassWithTheModifiersScopeOnce) {
    KsCSmbClassMutator* mutator = classes.getClassMutator();
    KsCVarClassId* input = classes.demandSlFunctionInputParameterDefault(nullptr);
    KsCSmbClassModifier* modifier = mutator->getInitializedModifier();
    // A modifier that changes nothing gives the template back.
    EXPECT_EQ(mutator->deriveDefaultClassByTemplate(input, modifier), input);
    modifier->setScope(KS_SC_SCOPE_CALL_BY_VAL);
    KsCHostSmbClass* derived = own(mutator->deriveDefaultClassByTemplate(input, modifier));
    ASSERT_NE(derived, nullptr);
    EXPECT_NE(derived, own(input));
    // A derived class is named after its template and the new scope.
    EXPECT_EQ(derived->name(), "InByGlobal/callByValue");
    EXPECT_TRUE(derived->isScopeCallByVal());
    EXPECT_FALSE(derived->isScopeGlobal());
    EXPECT_EQ(derived->templateClass(), own(input));
    EXPECT_FALSE(own(input)->isScopeCallByVal()) << "the template must stay as it is";
    // Derived twice alike: the same class; by name it is found as well.
    KsCSmbClassModifier* again = mutator->getInitializedModifier();
    again->setScope(KS_SC_SCOPE_CALL_BY_VAL);
    // A fresh modifier with the same scope finds the class already derived instead of making
    // another.
    EXPECT_EQ(own(mutator->deriveDefaultClassByTemplate(input, again)), derived);
    EXPECT_EQ(own(classes.demandVariableClass("InByGlobal/callByValue", nullptr, nullptr)),
              derived);
    // Another scope, another class; the template's own scope changes nothing.
    KsCSmbClassModifier* byRef = mutator->getInitializedModifier();
    byRef->setScope(KS_SC_SCOPE_CALL_BY_REF);
    KsCHostSmbClass* reference = own(mutator->deriveDefaultClassByTemplate(input, byRef));
    EXPECT_EQ(reference->name(), "InByGlobal/callByReference");
    EXPECT_TRUE(reference->isScopeCallByRef());
    // ByValue is already of scope callByValue, so the modifier below has nothing to change.
    KsCVarClassId* output = classes.demandSlFunctionOutputParameterDefault(nullptr);
    KsCSmbClassModifier* same = mutator->getInitializedModifier();
    same->setScope(KS_SC_SCOPE_CALL_BY_VAL);
    EXPECT_EQ(mutator->deriveDefaultClassByTemplate(output, same), output);
}

TEST_F(KsCHostClassServerTest, ATemplateMakesAnUnknownClass) {
    KsCVarClassId* local = classes.demandVariableClass("Local", nullptr, nullptr);
    // Scratch is not configured, so it is made and takes the local scope of its template; asked
    // for again without a template, it is found.
    KsCHostSmbClass* made = own(classes.demandVariableClass("Scratch", local, nullptr));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name(), "Scratch");
    EXPECT_TRUE(made->isScopeLocal());
    EXPECT_EQ(own(classes.demandVariableClass("Scratch", nullptr, nullptr)), made);
    // A function class is no template for a variable class.
    EXPECT_EQ(classes.demandVariableClass("Other", own(classes.getDefaultFunctionClass(nullptr)),
                                          nullptr),
              nullptr);
    KsCFcnClassId* standard = classes.demandFunctionClass("Std", nullptr, nullptr);
    EXPECT_EQ(own(classes.demandFunctionClass("Fast", standard, nullptr))->name(), "Fast");
}

} // namespace
