#include "ItfParseFixture.h"
#include "ItfSrcRef/KsCItfSrcRef.h"

#include <string>

namespace {

class KsCItfParserTest : public ItfParseTest {};

// Source, then the one message it must produce (empty: accepted without messages).
struct ErrorCase {
    const char* source;
    const char* message;
};

TEST_F(KsCItfParserTest, SyntaxErrorsReportOneMessageAtTheOffendingToken) {
    const ErrorCase cases[] = {
        {"", "line 1, column 0: Syntax error"},
        {"   \n\n  ", "line 3, column 2: Syntax error"},
        {"DEFINE_ITERATION_CONTEXT(a = b)", ""},
        {"DEFINE_ITERATION_CONTEXT(a = b);", "line 1, column 32: Syntax error"},
        {"int x", "line 1, column 5: Syntax error"},
        {"int f() { a[IDX_INFO(x = 1)]; }", "line 1, column 28: Syntax error"},
        {"int f() { a[IC_INFO(x = 1)]; }", ""},
        {"int f() { a[IDX_INFO(x = 1) i]; }", ""},
        {"int f() { GENERIC_LOOP(LOOP_INFO(n = 1)) x; }", "line 1, column 40: Syntax error"},
        {"int f() { GENERIC_LOOP(IC_INFO(n = 1)) x; }", ""},
        {"int f() {\n  x = 1\n  y = 2;\n}", "line 3, column 3: Syntax error"},
        {"int f() {\n\tx = = 1;\n}", "line 2, column 13: Syntax error"},
        {"int f() { x = \"a\nb\" +; }", "line 2, column 5: Syntax error"},
        {"SMB_INFO(a = 1) int;", "line 1, column 20: Syntax error"},
        {"int f() { x = y ADD() z; }", "line 1, column 21: Syntax error"},
        {"int f(SMB_INFO(a = 1) int) { }", "line 1, column 26: Syntax error"},
        {"sint16 x; uint8 y = (sint16) x;", ""},
        {"int Int; int integer; smb_info x;", "line 1, column 32: Syntax error"},
    };
    for (const ErrorCase& c : cases) {
        KsCHostMessageServer::instance().clear();
        KsCItfTranslationUnit* root = parse(c.source);
        if (*c.message == '\0') {
            EXPECT_NE(root, nullptr) << c.source;
            EXPECT_TRUE(messages().empty()) << c.source << " -> " << messages()[0].text;
            continue;
        }
        EXPECT_EQ(root, nullptr) << c.source;
        ASSERT_EQ(messages().size(), 1u) << c.source;
        EXPECT_EQ(messages()[0].text,
                  std::string("ICode test frame error: Syntax error in file t, ") + c.message)
            << c.source;
    }
}

std::string nestedInitializer(int parentheses) {
    return "int x = " + std::string(parentheses, '(') + "1" + std::string(parentheses, ')') + ";";
}

TEST_F(KsCItfParserTest, TheStackHoldsAsManyStatesAsTheRunsDepth) {
    // At file level, 144 parentheses around the initializer need exactly 150 states.
    EXPECT_NE(parse(nestedInitializer(144)), nullptr);
    EXPECT_TRUE(messages().empty());

    EXPECT_EQ(parse(nestedInitializer(145)), nullptr);
    EXPECT_EQ(texts(), (std::vector<std::string>{"ICode test frame error: Syntax error in file t, "
                                                 "line 1, column 155: Parser stack overflow"}));
}

TEST_F(KsCItfParserTest, StacksThatCannotGrowAreReportedAsSuch) {
    RefusingMemory refusing(memory);
    pKSMemory = &refusing;
    // The first parse grows the stacks and leaves the pools and the arena with room for the
    // second, whose first new blocks are its stacks: the nesting comes before any list (no
    // declaration specifiers) and no node gets an ownership record of its own.
    factory.setRecordEveryObject(false);
    const std::string text =
        "f() { x = " + std::string(60, '(') + "1" + std::string(60, ')') + "; }";
    ASSERT_NE(parse(text), nullptr);
    refusing.refuseNext = true;
    EXPECT_EQ(parse(text), nullptr);
    pKSMemory = &memory;
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_TRUE(messages()[0].text.ends_with(": Not enough space for parser stacks"))
        << messages()[0].text;
}

// The shapes of the trees, lists in source order and every property value included, are pinned
// by the golden of grammar.trees (tests/data/grammar); which node holds which is not shown there.
TEST_F(KsCItfParserTest, EveryNodeOfTheTreeHasItsParent) {
    KsCItfTranslationUnit* root =
        parse("static const sint16 a, b = 2;\nint f(int p) { g(ARG_INFO(x = 1) y, z); a[IC_INFO(c "
              "= 1)];\n"
              "b ADD(k = -1, t = sint16, s = 0:3) c; while (i; IC_INFO(c = 1)) i--; }");
    ASSERT_NE(root, nullptr);
    int orphans = 0;
    for (KS_Dumpable* object : factory.dumpables())
        if (auto* node = dynamic_cast<KsCItfNonTerminal*>(object))
            orphans += node != root && node->getParent() == nullptr;
    EXPECT_EQ(orphans, 0);

    // A qualified assignment or unary operator becomes a plain one under its expression.
    ASSERT_NE(parse("int f() { x ASSIGN(k = 1) y; z MUL_ASSIGN(k = 2) NOT(k = 3) w; }"), nullptr);
    auto assignments = nodes<KsCItfAssignmentExpression_AssignOp_Qualified>();
    ASSERT_EQ(assignments.size(), 2u);
    for (auto* a : assignments) {
        EXPECT_EQ(a->AssignmentOperator->getParent(), a);
        EXPECT_EQ(a->AdditionalInfo_OpInfo->getParent(), a);
    }
    auto* unary = first<KsCItfUnaryExpression_UnaryOperator_CastExpression_Qualified>();
    ASSERT_NE(unary, nullptr);
    EXPECT_EQ(unary->UnaryOperator->getParent(), unary);
}

} // namespace
