// The shape of parsed trees, read through their text form: which child stands in which slot.
// Children of the same class are told apart by their positions in the source.
#include "ItfParseFixture.h"
#include "KsCHostTreeText.h"

#include <sstream>

namespace {

class KsCItfTreeTextTest : public ItfParseTest {
protected:
    std::string tree(const std::string& text) {
        KsCItfTranslationUnit* unit = parse(text);
        if (!unit)
            return {};
        std::string out;
        KsCHostTreeText::write(unit, "TranslationUnit", out);
        return out;
    }

    // The lines of the direct children of the first node whose line contains `marker`, without
    // their indentation.
    static std::vector<std::string> children(const std::string& tree, const std::string& marker) {
        std::istringstream lines(tree);
        std::string line;
        std::size_t depth = std::string::npos;
        std::vector<std::string> found;
        while (std::getline(lines, line)) {
            std::size_t indent = line.find_first_not_of(' ');
            if (depth == std::string::npos) {
                if (line.find(marker) != std::string::npos)
                    depth = indent;
                continue;
            }
            if (indent <= depth)
                break;
            if (indent == depth + 2)
                found.push_back(line.substr(indent));
        }
        return found;
    }
};

TEST_F(KsCItfTreeTextTest, ChildrenOfTheSameClassStandInTheirOwnSlots) {
    struct Case {
        const char* source;
        const char* node;
        std::vector<std::string> children;
    } cases[] = {
        {"int f() {\n if (a) b; else c;\n}",
         "KsCItfSelectionStatement_IF_ELSE",
         {"Expression: KsCItfExpression_AssignmentExpression 2:7 \")\"",
          "IfStatement: KsCItfStatement_ExpressionStatement 2:10 \";\"",
          "ElseStatement: KsCItfStatement_ExpressionStatement 2:18 \";\""}},
        {"int f() {\n for (i = 0; i < n; i++) x;\n}",
         "KsCItfIterationStatement_FOR ",
         {"Statement: KsCItfStatement_ExpressionStatement 2:27 \";\"",
          "Expression: KsCItfExpression_AssignmentExpression 2:24 \")\"",
          "FirstExpressionStatement: KsCItfExpressionStatement_Expression 2:12 \";\"",
          "SecondExpressionStatement: KsCItfExpressionStatement_Expression 2:19 \";\""}},
        {"int f() {\n while (i) x;\n}",
         "KsCItfIterationStatement_WHILE ",
         {"Statement: KsCItfStatement_ExpressionStatement 2:13 \";\"",
          "Expression: KsCItfExpression_AssignmentExpression 2:10 \")\""}},
        {"int f() {\n switch (k) { case 7: x; }\n}",
         "KsCItfLabeledStatement_CASE",
         {"Statement: KsCItfStatement_ExpressionStatement 2:24 \";\"",
          "ConstantExpression: KsCItfConstantExpression_ConditionalExpression 2:21 \":\""}},
        // The right operand is the first field of an operator's node.
        {"int f() {\n x = a - b;\n}",
         "KsCItfAdditiveExpression_SubOp",
         {"MultiplicativeExpression: KsCItfMultiplicativeExpression_CastExpression 2:11 \";\"",
          "AdditiveExpression: KsCItfAdditiveExpression_MultiplicativeExpression 2:8 \"-\""}},
        {"int f() {\n x = c ? a : b;\n}",
         "KsCItfConditionalExpression_CondOp",
         {"LogicalOrExpression: KsCItfLogicalOrExpression_LogicalAndExpression 2:8 \"?\"",
          "Expression: KsCItfExpression_AssignmentExpression 2:12 \":\"",
          "ConditionalExpression: KsCItfConditionalExpression_LogicalOrExpression 2:15 \";\""}},
    };
    for (const Case& c : cases) {
        std::string text = tree(c.source);
        ASSERT_FALSE(text.empty()) << c.source;
        EXPECT_EQ(children(text, c.node), c.children) << c.source << "\n" << text;
    }
}

TEST_F(KsCItfTreeTextTest, TextChildrenAndTokensAreQuotedOnOneLine) {
    std::string text = tree("int f() {\n g(\"a\\\"b\");\n}");
    EXPECT_NE(text.find("StringLiteral = \"\\\"a\\\\\\\"b\\\"\""), std::string::npos) << text;
    EXPECT_EQ(text.rfind("TranslationUnit: KsCItfTranslationUnit 3:1 \"}\"\n", 0), 0u) << text;
    EXPECT_NE(text.find("\n  ModuleName = \"t\"\n"), std::string::npos) << text;
}

TEST_F(KsCItfTreeTextTest, DeepLinesCarryTheirLevelInsteadOfMoreBlanks) {
    std::string source =
        "int f() {\n x = " + std::string(120, '(') + "1" + std::string(120, ')') + ";\n}";
    std::string text = tree(source);
    ASSERT_FALSE(text.empty());
    std::istringstream lines(text);
    std::string line;
    std::size_t widest = 0;
    bool levelShown = false;
    while (std::getline(lines, line)) {
        std::size_t indent = line.find_first_not_of(' ');
        widest = std::max(widest, indent);
        if (indent == 200 && line.compare(200, 5, "[101]") == 0)
            levelShown = true;
    }
    EXPECT_EQ(widest, 200u);
    EXPECT_TRUE(levelShown);
}

} // namespace
