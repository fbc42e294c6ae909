// Expression locations and accesses of the stand-in code model where no test file reaches: the
// type of the largest int and strictness set again. The operators, ranges, operations and
// accesses the module makes are pinned by the suites.
#include "KsCHostCodeModel.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

class KsCHostOperationTest : public ::testing::Test {
protected:
    KS_DataType* type(const char* name) { return model.dataTypeServer().find(name); }
    KsCVarClassId* varClass() {
        return model.classServer().demandVariableClass("GlobalVar", nullptr, nullptr);
    }
    KsCUnparamSymbol* variable(const char* name, const char* typeName,
                               KS_Scaling* scaling = nullptr) {
        return model.getVariable()->create(name, 0, type(typeName),
                                           scaling ? scaling : scales()->getDefaultScaling(),
                                           varClass(), nullptr);
    }
    KS_ScaleServer* scales() { return model.getScaleServer(); }
    KS_ExprLocFactory* locations() { return model.getExprLocFactory(); }
    KS_ExprLocation* integer(std::int64_t value) {
        return locations()->createIntegerConstant(value, nullptr);
    }
    KS_ExprLocation* access(KsCSymbol* symbol) {
        return locations()->createSymbolAccess(symbol, nullptr);
    }
    static const KsCHostAccess& hostAccess(KS_Operation* operation) {
        return dynamic_cast<const KsCHostAccess&>(*operation);
    }

    KsCHostCodeModel model{KsCHostConfig::embeddedDefault()};
};

TEST_F(KsCHostOperationTest, IntegerConstantsTakeIntUntilTheyLeaveItsRange) {
    struct Case {
        std::int64_t value;
        const char* type;
    } cases[] = {
        {0, "int"},
        {2147483647, "int"},
        {-2147483648LL, "int"},
        {2147483648LL, "int64"},
        {-2147483649LL, "int64"},
        {INT64_MAX, "int64"},
    };
    for (const Case& c : cases) {
        KS_ExprLocation* constant = integer(c.value);
        EXPECT_EQ(constant->getDataType()->getName(), c.type) << c.value;
        EXPECT_EQ(constant->getScaling(), scales()->getDefaultScaling());
        EXPECT_EQ(KsCHostExprLocation::of(constant)->integerValue(), c.value);
    }
    KS_ExprLocation* real = locations()->createFloatConstant(2.5, nullptr);
    EXPECT_EQ(real->getDataType(), model.getBaseTypeServer()->getDouble());
    EXPECT_EQ(real->getScaling(), scales()->getDefaultFloatScaling());
    EXPECT_EQ(KsCHostExprLocation::of(real)->floatValue(), 2.5);
}

TEST_F(KsCHostOperationTest, StrictnessIsUnsetUntilMarkedOrUnmarkedPerLoopLevel) {
    KsCUnparamSymbol* v = variable("v", "sint16[4]");
    KS_QualifiedSymbolOp* element = model.getBaseFactory()->createVector(v, integer(0), nullptr);
    const KsCHostAccess& a = hostAccess(element);
    EXPECT_EQ(a.strictness(), KsEHostMarkState::Unset);
    element->markAsStrictlyQualifiedWithinParentLoop(0);
    EXPECT_EQ(a.strictness(), KsEHostMarkState::Marked);
    element->unmarkStrictlyQualifiedWithinParentLoop(1);
    EXPECT_EQ(a.strictness(0), KsEHostMarkState::Marked);
    EXPECT_EQ(a.strictness(1), KsEHostMarkState::Unmarked);
    element->unmarkStrictlyQualifiedWithinParentLoop(0);
    EXPECT_EQ(a.strictness(0), KsEHostMarkState::Unmarked);
    EXPECT_EQ(a.strictnessMarks().size(), 2u);
}

} // namespace
