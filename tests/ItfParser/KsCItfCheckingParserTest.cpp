// The checking parser (the grammar without its actions) that a large run uses before it builds
// a file's tree: it must accept and refuse exactly what the building parser does, with the same
// message at the same place, and build nothing but the places of its messages.
#include "ItfParseFixture.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

std::string sourceFile(const char* path) {
    std::ifstream in(std::string(ITF_SOURCE_DIR) + "/" + path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class KsCItfCheckingParserTest : public ItfParseTest {};

TEST_F(KsCItfCheckingParserTest, AcceptsAndRefusesAsTheBuildingParserDoes) {
    const std::string deep =
        "sint16 f() { return " + std::string(200, '(') + "1" + std::string(200, ')') + "; }\n";
    const struct {
        const char* name;
        std::string text;
        bool accepted;
    } cases[] = {
        {"every construct of the examples", sourceFile("examples/controller.itf"), true},
        {"an expression left open", "int f() { x = ; }\n", false},
        {"a missing semicolon at the end", "sint16 x", false},
        {"an empty file", "", false},
        {"an annotation without a value", "SMB_INFO(LSB = ) sint16 x;\n", false},
        {"a character of no token, passed over", "sint16 x @;\n", true},
        {"a comment never closed", "sint16 x; /* open\n", true},
        {"a word past the token buffer after a comment of two lines",
         "sint16 x;\n/* one\ntwo */\tsint16 " + std::string(100, 'y') + ";\n", false},
        {"a number past the token buffer", "sint16 x = " + std::string(100, '7') + ";", false},
        {"nesting past the parser's depth", deep, false},
        {"the dangling else", "void f() { if (a) if (b) a = 1; else a = 2; }\n", true},
    };
    for (const auto& c : cases) {
        KsCHostMessageServer::instance().clear();
        bool built = parse(c.text) != nullptr;
        std::vector<std::string> building = texts();
        KsCHostMessageServer::instance().clear();
        std::size_t objects = factory.objectCount();
        bool checked = session->checkFile("t", c.text);
        EXPECT_EQ(built, c.accepted) << c.name;
        EXPECT_EQ(checked, built) << c.name;
        EXPECT_EQ(texts(), building) << c.name;
        // Only the places of its messages.
        EXPECT_EQ(factory.objectCount() - objects, messages().size())
            << c.name << ": the check built objects";
    }
}

// The check finds the place of its message by scanning the file again; the comments it passed
// reach the scanner output once, as they do from the building parser.
TEST_F(KsCItfCheckingParserTest, WritesTheCommentsItPassesOnceEvenWhenItStops) {
    const std::string text = "/* a */ sint16 x; /* b\n*/ sint16 = 1; /* c */\n";
    auto outputOf = [](const std::function<void()>& run) {
        std::FILE* out = std::tmpfile();
        KsCHostMessageServer::setScannerOutput(out);
        run();
        KsCHostMessageServer::setScannerOutput(nullptr);
        std::rewind(out);
        std::string written;
        for (int c; (c = std::fgetc(out)) != EOF;)
            written += static_cast<char>(c);
        std::fclose(out);
        return written;
    };
    std::string building = outputOf([&] { EXPECT_EQ(parse(text), nullptr); });
    std::string checking = outputOf([&] { EXPECT_FALSE(session->checkFile("t", text)); });
    EXPECT_EQ(building, " a / b\n/");
    EXPECT_EQ(checking, building);
}

// Up to 256 states the check's stack stands on the native stack; a deeper parser depth grows it
// in blocks, and it must still overflow exactly where the building parser's does.
TEST_F(KsCItfCheckingParserTest, ADeepParserStackGrowsAndOverflowsWhereTheBuildingOneDoes) {
    const int depth = 700;
    for (int parentheses : {300, 694, 695, 1000}) {
        const std::string text =
            "int x = " + std::string(parentheses, '(') + "1" + std::string(parentheses, ')') + ";";
        KsCHostMessageServer::instance().clear();
        bool built = parse(text, "t", depth) != nullptr;
        std::vector<std::string> building = texts();
        KsCHostMessageServer::instance().clear();
        bool checked = session->checkFile("t", text, depth);
        EXPECT_EQ(checked, built) << parentheses;
        EXPECT_EQ(texts(), building) << parentheses;
        EXPECT_EQ(built, parentheses <= 694) << parentheses;
    }
}

TEST_F(KsCItfCheckingParserTest, AStackThatCannotGrowIsReportedAsSuch) {
    const std::string text = "int x = " + std::string(400, '(') + "1" + std::string(400, ')') + ";";
    RefusingMemory refusing(memory);
    pKSMemory = &refusing;
    // The first check pools the file name; the second one's first block is its grown stack.
    ASSERT_TRUE(session->checkFile("t", text, 700));
    refusing.refuseNext = true;
    bool checked = session->checkFile("t", text, 700);
    pKSMemory = &memory;
    EXPECT_FALSE(checked);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_TRUE(messages()[0].text.ends_with(": Not enough space for parser stacks"))
        << messages()[0].text;
}

// The check takes the chains of one-symbol reductions in one step, from what it remembers of
// earlier ones: a file cut short, or given a stray token, at many places must still stop where
// the building parser stops, with its message.
TEST_F(KsCItfCheckingParserTest, StopsWhereTheBuildingParserStopsWhereverTheTextBreaks) {
    int compared = 0, refused = 0;
    for (const char* path :
         {"tests/data/grammar/expressions.itf", "tests/data/grammar/statements.itf",
          "tests/data/grammar/declarations.itf", "examples/controller.itf"}) {
        const std::string text = sourceFile(path);
        ASSERT_FALSE(text.empty()) << path;
        for (std::size_t at = 0; at < text.size(); at += 13) {
            for (const std::string& variant :
                 {text.substr(0, at), text.substr(0, at) + ")" + text.substr(at),
                  text.substr(0, at) + " x " + text.substr(at),
                  text.substr(0, at) + " ; " + text.substr(at)}) {
                KsCHostMessageServer::instance().clear();
                bool built = parse(variant) != nullptr;
                std::vector<std::string> building = texts();
                KsCHostMessageServer::instance().clear();
                bool checked = session->checkFile("t", variant);
                ASSERT_EQ(checked, built) << path << " at " << at << ":\n" << variant;
                ASSERT_EQ(texts(), building) << path << " at " << at;
                ++compared;
                refused += !built;
            }
        }
    }
    // Most variants are refused somewhere inside an expression or a declaration.
    EXPECT_GT(refused, compared / 2);
}

} // namespace
