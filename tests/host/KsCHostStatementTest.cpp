// Statements of the stand-in code model where no test file reaches: insertion behind an earlier
// statement, and a symbol table's answers by name as it grows past its indexes' threshold. The
// tables, loops and calls the module makes are pinned by the listings and reports of the suites.
#include "KsCHostCodeModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class KsCHostStatementTest : public ::testing::Test {
protected:
    KsCHostStatementTest() {
        KsCIcFileId* file = nullptr;
        model.getApplServer()->demandCgOwnedCFile(model.getApplServer()->demandUserSubAppl(),
                                                  KsCCIdentifier("ctl"), nullptr, file);
        function = model.getFunction()->createFunctionAndDepStt(
            file, "f", 0, type("void"), model.getScaleServer()->getDefaultVoidScaling(),
            model.classServer().demandFunctionClass("StdFunction", nullptr, nullptr), nullptr);
        body = function->getBodySTT();
    }

    KS_DataType* type(const char* name) { return model.dataTypeServer().find(name); }
    KS_ExprLocation* integer(long long value) {
        return model.getExprLocFactory()->createIntegerConstant(value, nullptr);
    }
    // An expression statement of the constant, behind the table's output tail.
    KS_Statement* append(KsCCodeStmTable* table, long long value) {
        KS_Statement* statement = model.getStatementFactory()->create(integer(value), nullptr);
        table->insertBehind(table->getOutputTail(), statement);
        return statement;
    }
    // The table's statements: the constant of an expression statement, the kind of others.
    static std::vector<std::string> contents(const KsCCodeStmTable* table) {
        std::vector<std::string> out;
        auto* host = dynamic_cast<const KsCHostStatementTable*>(table);
        for (const KsCHostStatement* s = host->firstStatement(); s; s = s->next()) {
            const KsCHostExprLocation* e = KsCHostExprLocation::of(s->expression());
            out.push_back(s->kind() == KsCHostStatement::Kind::Expression && e
                              ? std::to_string(e->integerValue())
                              : "kind " + std::to_string(static_cast<int>(s->kind())));
        }
        return out;
    }

    KsCHostCodeModel model{KsCHostConfig::embeddedDefault()};
    KsCParamSymbol* function = nullptr;
    KsCCodeStmTable* body = nullptr;
};

TEST_F(KsCHostStatementTest, InsertingBehindAnEarlierStatementKeepsTheTail) {
    KS_Statement* head = body->getOutputTail();
    KS_Statement* first = append(body, 1);
    KS_Statement* last = append(body, 3);
    body->insertBehind(first, model.getStatementFactory()->create(integer(2), nullptr));
    body->insertBehind(head, model.getStatementFactory()->create(integer(0), nullptr));
    EXPECT_EQ(contents(body), (std::vector<std::string>{"0", "1", "2", "3"}));
    EXPECT_EQ(body->getOutputTail(), last);
    EXPECT_EQ(dynamic_cast<KsCHostStatementTable*>(body)->statementCount(), 4u);
}

// A table is searched in order while small and through indexes once grown: both give the members
// of a name in the order they entered, and removal and membership agree.
TEST_F(KsCHostStatementTest, MembersOfANameKeepTheirOrderWhileTheTableGrows) {
    KsCSymbolTable* table = body->getSymbolTable();
    auto make = [&](const char* name) {
        return model.getMacro()->create(name, 0, "(1)", "", type("sint16"), nullptr, nullptr,
                                        nullptr);
    };
    std::vector<KsCSymbol*> named;
    for (const char* name : {"a", "b", "a", "c", "d", "e", "a", "f", "a"}) {
        KsCSymbol* symbol = make(name);
        table->addMember(symbol);
        table->addMember(symbol); // a second entry is no second member
        if (std::string(name) == "a")
            named.push_back(symbol);
        const std::vector<KsCSymbol*>* found = table->findMembers("a");
        ASSERT_NE(found, nullptr) << "after " << table->getMembers().size() << " members";
        EXPECT_EQ(*found, named) << "after " << table->getMembers().size() << " members";
    }
    EXPECT_EQ(table->getMembers().size(), 9u);
    EXPECT_EQ(table->findMembers("g"), nullptr);
    ASSERT_TRUE(table->removeMember(named[1]));
    EXPECT_FALSE(table->removeMember(named[1]));
    named.erase(named.begin() + 1);
    EXPECT_EQ(*table->findMembers("a"), named);
    EXPECT_EQ(table->getMembers().size(), 8u);
    EXPECT_EQ(table->findMembers("b")->size(), 1u);
}

} // namespace
