// The statement entries where no listing shows it: what a failing loop leaves behind, a generic
// loop without its context, and that every block the factory takes comes back. What each
// statement builds is pinned by the statements suite (tests/e2e/statements) and its report.
#include "ItfICodeFactoryFixture.h"
#include "KsCHostStatement.h"
#include "KsCHostStatementTable.h"

#include <gmock/gmock.h>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class KsCItfICodeFactoryStatementTest : public ItfICodeFactoryTest {
protected:
    void SetUp() override {
        f = function("f", "StdFunction", {});
        body = f->getBodySTT();
        counter = variable("i", "sint16");
        body->getSymbolTable()->addMember(counter);
    }
    static const KsCHostStatementTable* table(KsCCodeStmTable* stt) {
        return dynamic_cast<const KsCHostStatementTable*>(stt);
    }
    static std::vector<const KsCHostStatement*> statements(KsCCodeStmTable* stt) {
        std::vector<const KsCHostStatement*> out;
        for (const KsCHostStatement* s = table(stt)->firstStatement(); s; s = s->next())
            out.push_back(s);
        return out;
    }
    std::size_t everything() const {
        return model.icode().statements().size() + model.icode().loops().size() +
               model.icode().tables().size();
    }

    KsCParamSymbol* f = nullptr;
    KsCCodeStmTable* body = nullptr;
    KsCUnparamSymbol* counter = nullptr;
};

TEST_F(KsCItfICodeFactoryStatementTest, AnUndefinedContextMakesNoLoopAnUndeclaredVariableKeepsIt) {
    ASSERT_TRUE(contexts.define("ic", 0, 9, position));
    const std::size_t before = everything();
    KsCCodeStmTable* loopBody = nullptr;
    EXPECT_FALSE(icf.createWhileStatement(body, constant(1), icInfo("NAME = nope"), nullptr,
                                          position, loopBody));
    EXPECT_FALSE(
        icf.createGenericLoopStatement(body, icInfo("NAME = nope"), nullptr, position, loopBody));
    EXPECT_EQ(everything(), before);
    EXPECT_THAT(statements(body), IsEmpty());
    // LOOP_INFO is read once the loop exists: its failure leaves the loop, without loop symbol.
    EXPECT_FALSE(icf.createWhileStatement(body, constant(1), icInfo("NAME = ic"),
                                          loopInfo("VAR = k"), position, loopBody));
    EXPECT_FALSE(icf.createForStatement(body, constant(0), constant(1), constant(2), nullptr,
                                        loopInfo("VAR = k"), position, loopBody));
    EXPECT_THAT(texts(), ElementsAre(traversal("Undefined iteration context: nope"),
                                     traversal("Undefined iteration context: nope"),
                                     traversal("Undeclared identifier of variable: k"),
                                     traversal("Undeclared identifier of variable: k")));
    std::vector<const KsCHostStatement*> made = statements(body);
    ASSERT_EQ(made.size(), 2u);
    for (const KsCHostStatement* loop : made) {
        ASSERT_NE(loop->loop(), nullptr);
        EXPECT_EQ(loop->loop()->getLoopSymbol(), nullptr);
    }
}

TEST_F(KsCItfICodeFactoryStatementTest, AGenericLoopWithoutAContextIsAnInternalError) {
    KsCCodeStmTable* loopBody = nullptr;
    EXPECT_FALSE(icf.createGenericLoopStatement(body, nullptr, nullptr, position, loopBody));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].number, 10007);
    EXPECT_THAT(statements(body), IsEmpty());
}

TEST_F(KsCItfICodeFactoryStatementTest, EveryBlockTheFactoryTakesComesBack) {
    ASSERT_TRUE(contexts.define("ic", 0, 9, position));
    KsCParamSymbol* g = function("g", "StdFunction",
                                 {{"a", "sint16", "InputParam"}, {"b", "sint16*", "InputParam"}});
    KsCItfAdditionalInfo_OpInfo* info = opInfo("TYPE = sint32, MIN = 0.5, MAX = 9");
    KsCItfAdditionalInfo_ArgInfo* arg = argInfo("OPLEVEL = CODE, MIN = 1");
    KsCItfAdditionalInfo_IcInfo* ic = icInfo("NAME = ic");
    KsCItfAdditionalInfo_LoopInfo* loop = loopInfo("VAR = i");
    KS_ExprLocation* a = operand("uint8");
    KS_ExprLocation* b = operand("sint16*");
    srcRefServer.exit();
    const std::size_t before = memory.liveBlocks();

    KS_ExprLocation* sum = nullptr;
    KS_ExprLocation* assigned = nullptr;
    KS_ExprLocation* called = nullptr;
    KS_ExprLocation* failed = nullptr;
    KsCCodeStmTable* loopBody = nullptr;
    EXPECT_TRUE(icf.createBinaryOperation(Binary::Add, a, a, info, position, sum));
    EXPECT_TRUE(icf.createBinaryOperation(Binary::Assign, a, sum, nullptr, position, assigned));
    EXPECT_TRUE(icf.createFunctionCall(g, {{a, arg}, {b, nullptr}}, position, called));
    EXPECT_FALSE(icf.createFunctionCall(g, {{a, nullptr}}, position, failed));
    EXPECT_FALSE(icf.createBinaryOperation(Binary::ModuloAssign, a, a, nullptr, position, failed));
    EXPECT_TRUE(icf.createForStatement(body, a, a, a, ic, loop, position, loopBody));
    EXPECT_TRUE(icf.createExpressionStatement(loopBody, called, position));
    KsCItfICodeFactory::Tables cases;
    EXPECT_TRUE(icf.createSwitch(loopBody, a, {a, a}, position, cases));
    KsCItfICodeFactory::Tables().swap(cases);

    database.exit();
    srcRefServer.exit();
    EXPECT_EQ(memory.liveBlocks(), before);
}

} // namespace
