// What no test file reaches: an operator the host puts in no group, default levels the command
// line cannot give, and a slice factory without the module's interface. What test files
// show of operations, calls and accesses is pinned by the suites operation-defaults,
// operation-errors, index-strictness, call-arguments, level-option-*, expressions, calls,
// accesses and the user guide's.
#include "ItfICodeFactoryFixture.h"
#include "KsCHostExprLocation.h"
#include "KsCHostOperation.h"

#include <gmock/gmock.h>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Level = KsEHostOpLevel;

class KsCItfICodeFactoryOperationTest : public ItfICodeFactoryTest {
protected:
    static const KsCHostCall* hostCall(KS_ExprLocation* location) {
        return dynamic_cast<const KsCHostCall*>(operation(location));
    }
};

// An operator server whose addition belongs to no group.
class UngroupedAddition : public KsCHostOpOperatorServer {
public:
    KS_OpOperator* getAddition() override { return &ungrouped_; }

private:
    KsCHostOpOperator ungrouped_{"+", KS_OPGROUP_NONE};
};

TEST_F(KsCItfICodeFactoryOperationTest, AnOperatorOfNoGroupIsAnInternalErrorWithTheFallback) {
    UngroupedAddition operators;
    KsCItfICodeFactory other;
    KS_ICodeFactoryContainer* c = model.container();
    KS_OpFactories* ops = c->getOpFactories();
    KS_QSOFactories* qso = c->getQSOFactories();
    other.init(c->getStatementTableFactory(), c->getExprLocFactory(), ops->getArithmetics(),
               &operators, c->getStatementFactory(), c, c->getNumTypeServer(), c->getScaleServer(),
               qso->getBaseFactory(), &messages_, &types, c->getBaseTypeServer(),
               c->getStdCFcnCallFac(), qso->getDerefFactory(), qso->getRefFactory(),
               ops->getControlFlow(), ops->getBase(), ops->getBit(), &database, &srcRefServer,
               qso->getVectorSliceBaseFactory(), &contexts, ops->getLoop(), &evaluator, &options,
               &variables, c->getRangeServer());

    KS_ExprLocation* result = nullptr;
    ASSERT_TRUE(other.createBinaryOperation(Binary::Add, operand("uint8", lsb(2)),
                                            operand("sint32", lsb(4)), nullptr, position, result));
    EXPECT_THAT(texts(), ElementsAre("Internal error. Error code: KsCItfICodeFactory 1. Contact "
                                     "Zandor's technical support team."));
    EXPECT_EQ(name(operation(result)->dataType()), "sint32");
    EXPECT_EQ(operation(result)->scaling(), lsb(2));
}

// itf-run takes 0, 1 and 2 only; any other option value means code level.
TEST_F(KsCItfICodeFactoryOperationTest, OptionValuesBeyondTheLevelsMeanCodeLevel) {
    KsCParamSymbol* f = function("f", "StdFunction", {{"a", "sint16", "InputParam"}});
    for (int option : {3, -1}) {
        SCOPED_TRACE(option);
        options.defaultOperationLevel = option;
        KS_ExprLocation* result = nullptr;
        ASSERT_TRUE(icf.createBinaryOperation(Binary::Add, operand("uint8"), operand("uint8"),
                                              nullptr, position, result));
        EXPECT_EQ(operation(result)->level(), Level::Code);
        ASSERT_TRUE(icf.createFunctionCall(f, {{operand("sint16"), nullptr}}, position, result));
        EXPECT_EQ(hostCall(result)->level(), Level::Code);
    }
    EXPECT_THAT(messages(), IsEmpty());
}

// A vector-slice base factory that does not offer the module's interface.
class NoSliceInterface : public KS_QSOVectorSliceBaseFactory {};

TEST_F(KsCItfICodeFactoryOperationTest, ASliceFactoryWithoutTheInterfaceFailsSilently) {
    ASSERT_TRUE(contexts.define("ic", 0, 3, position));
    NoSliceInterface slices;
    KsCItfICodeFactory other;
    wire(other, &slices);
    KS_ExprLocation* result = nullptr;
    EXPECT_FALSE(other.createIterationContextAccess(variable("v", "sint16[4]"), icInfo("NAME = ic"),
                                                    position, result));
    EXPECT_THAT(messages(), IsEmpty());
}

} // namespace
