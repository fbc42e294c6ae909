// Inputs that try to break a run: deep nesting, huge and many files, binary data, long lines.
// Whatever they hold, a run ends in a result and messages of its own, and every block the
// module took is back (the fixture checks it after each run).
#include "ItfGenerationFixture.h"

#include <random>
#include <string>

namespace {

class KsCItfHostileInputTest : public ItfGenerationTest {
protected:
    // Runs `text` as the only test file.
    bool runAlone(const std::string& text) {
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir.path());
        KsCHostMessageServer::instance().clear();
        return run(text);
    }
};

std::string repeated(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

TEST_F(KsCItfHostileInputTest, NestingUpToTheParsersDepthTranslatesAndDeeperIsAnOverflow) {
    struct Case {
        std::string text;
        const char* message; // null: the run succeeds without messages
    };
    auto parentheses = [](int n) {
        return "void f() { int x; x = " + std::string(n, '(') + "1" + std::string(n, ')') + "; }";
    };
    auto blocks = [](int n) { return "void f() " + std::string(n, '{') + std::string(n, '}'); };
    const Case cases[] = {
        {parentheses(141), nullptr},
        {parentheses(142), "line 1, column 166: Parser stack overflow"},
        {blocks(146), nullptr},
        {blocks(147), "line 1, column 157: Parser stack overflow"},
        {blocks(10000), "line 1, column 157: Parser stack overflow"},
    };
    for (const Case& c : cases) {
        bool result = runAlone(c.text);
        EXPECT_EQ(result, c.message == nullptr) << c.text.size();
        std::vector<std::string> expected;
        if (c.message)
            expected.push_back(std::string("ICode test frame error: Syntax error in file t, ") +
                               c.message);
        EXPECT_EQ(texts(), expected) << c.text.size();
    }
}

TEST_F(KsCItfHostileInputTest, ATenMegabyteFileIsScannedToItsEnd) {
    // The error on the last line shows that nothing before it was lost or miscounted.
    std::string text = "int a;\n";
    const std::string line = "/* " + std::string(60, '-') + " */ \t\n";
    const int lines = 10 * 1024 * 1024 / static_cast<int>(line.size());
    text += repeated(line, lines);
    text += "int b c;\n";
    EXPECT_FALSE(runAlone(text));
    EXPECT_EQ(texts(), (std::vector<std::string>{
                           "ICode test frame error: Syntax error in file t, line " +
                           std::to_string(lines + 2) + ", column 7: Syntax error"}));
}

TEST_F(KsCItfHostileInputTest, TwoThousandFilesAreAllTranslatedInOrder) {
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; i < 2000; ++i) {
        std::string n = std::to_string(i);
        files.emplace_back("f" + n + ".itf", "int g" + n + "(int a) { return a + " + n + "; }\n");
    }
    EXPECT_TRUE(run(files));
    EXPECT_TRUE(messages().empty());
    const std::string text = listing();
    std::size_t count = 0;
    for (std::size_t at = text.find("file "); at != std::string::npos;
         at = text.find("file ", at + 1))
        ++count;
    EXPECT_EQ(count, 2000u);
    // Ordered by base name, not by number.
    EXPECT_LT(text.find("file f0.c"), text.find("file f1.c"));
    EXPECT_LT(text.find("file f1.c"), text.find("file f10.c"));
    EXPECT_LT(text.find("file f1999.c"), text.find("file f2.c"));
}

TEST_F(KsCItfHostileInputTest, BinaryFilesEndInAtMostOneSyntaxError) {
    std::mt19937 random(20261207);
    for (int round = 0; round < 8; ++round) {
        std::string text(64 * 1024, '\0');
        for (char& c : text)
            c = static_cast<char>(random() % (round < 4 ? 256 : 128));
        runAlone(text);
        ASSERT_LE(messages().size(), 1u) << round;
        if (!messages().empty()) {
            EXPECT_TRUE(messages()[0].text.starts_with("ICode test frame error: "))
                << messages()[0].text;
        }
    }
}

TEST_F(KsCItfHostileInputTest, VeryLongLinesKeepTheirColumns) {
    const std::string statements = repeated("x = x + 1; ", 20000);
    EXPECT_TRUE(runAlone("void f() { int x; " + statements + "}"));
    EXPECT_TRUE(messages().empty());

    std::string broken = "void f() { int x; " + statements + "x x; }";
    EXPECT_FALSE(runAlone(broken));
    EXPECT_EQ(texts(), (std::vector<std::string>{
                           "ICode test frame error: Syntax error in file t, line 1, column " +
                           std::to_string(broken.size() - 3) + ": Syntax error"}));
}

TEST_F(KsCItfHostileInputTest, TextAroundOddBytesIsNotLost) {
    struct Case {
        std::string text;
        std::vector<std::string> messages;
    };
    using namespace std::string_literals;
    const Case cases[] = {
        // Only a comment: there is no declaration, which is a syntax error at the end.
        {"/* only a comment */", {"Syntax error in file t, line 1, column 2: Syntax error"}},
        // The text after a NUL is read: its error is reported.
        {"int a;\0 int b c;"s, {"Syntax error in file t, line 1, column 14: Syntax error"}},
        {"int a;\0int b;\x1a int c;"s, {}},
        // CR LF ends lines: the error is on line 3, counted from its start.
        {"int a;\r\nint b;\r\nint c d;\r\n", {"Syntax error in file t, line 3, column 7: Syntax error"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(runAlone(c.text), c.messages.empty()) << c.text;
        std::vector<std::string> expected;
        for (const std::string& m : c.messages)
            expected.push_back("ICode test frame error: " + m);
        EXPECT_EQ(texts(), expected) << c.text;
    }
    runAlone("int a;\0int b;\x1a int c;"s);
    EXPECT_NE(listing().find("int c;"), std::string::npos) << listing();
}

} // namespace
