// Reading the place out of the module's message texts, and the lines editors jump from.
#include "ItfDiagnostics.h"
#include "ItfTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Warnings get number 38001 and every other severity gets 38000; the tests below check only the
// severity and the text.
KsCHostMessage message(int severity, const std::string& text) {
    KsCHostMessage m;
    m.severity = severity;
    m.number = severity == ERR_WARNING ? 38001 : 38000;
    m.text = text;
    return m;
}

// Each case gives the file's base name and the line and column after it. 2147483647 must be read
// in full, and when the text after the first place looks like a place, the first place wins.
TEST(ItfDiagnosticsTest, FindsThePlaceOfEveryPositionedForm) {
    struct Case {
        const char* text;
        const char* base;
        long long line, column;
    } cases[] = {
        {"ICode test frame error: Syntax error in file abc, line 12, column 5: Syntax error", "abc",
         12, 5},
        {"ICode test frame error: Error traversing syntax tree in file m_1, line 3, column 27: "
         "Unsupported language element",
         "m_1", 3, 27},
        {"ICode test frame warning: File w, line 2147483647, column 1: SMB_INFO is not supported",
         "w", 2147483647, 1},
        // The text after the place may itself look like a place.
        {"ICode test frame error: Syntax error in file a, line 1, column 2: in file b, line 3, "
         "column 4: x",
         "a", 1, 2},
    };
    // The empty braces pass no known test file names, so the place is taken from the wording
    // alone.
    for (const Case& c : cases) {
        ItfMessagePlace place;
        ASSERT_TRUE(findMessagePlace(c.text, {}, place)) << c.text;
        EXPECT_EQ(place.baseName, c.base) << c.text;
        EXPECT_EQ(place.line, c.line) << c.text;
        EXPECT_EQ(place.column, c.column) << c.text;
    }
}

// These texts have no place: a number is missing, the colon after the column is missing, the line
// number is too large to read, the test-frame prefix is missing, a place follows another phrase,
// or the text is empty.
TEST(ItfDiagnosticsTest, MessagesWithoutAPlaceHaveNone) {
    const char* texts[] = {
        "ICode test frame error: Error when opening file x.itf",
        "ICode test frame error: Undeclared identifier of datatype: foo",
        "Internal error. Error code: KsCItfControl 104. Contact Zandor's technical support team.",
        "ICode test frame error: Syntax error in file a, line , column 3: x",
        "ICode test frame error: Syntax error in file a, line 3, column 4 x",
        "ICode test frame error: Syntax error in file a, line 3, column : x",
        "ICode test frame error: Syntax error in file a, line 99999999999999999999, column 1: x",
        // The place belongs to the test frame's own wording, not to a quoted text.
        "Syntax error in file a, line 1, column 2: x",
        "ICode test frame error: Variable class not found: File a, line 1, column 2: x",
        "",
    };
    for (const char* text : texts) {
        ItfMessagePlace place;
        EXPECT_FALSE(findMessagePlace(text, {}, place)) << text;
    }
}

// When a known test file's name contains text that looks like a place, the place after that whole
// name is used (7, 8); with no matching name, the first place is used.
TEST(ItfDiagnosticsTest, AFileNameThatLooksLikeAPlaceIsReadAsTheTestFileItNames) {
    std::string text = "ICode test frame error: Syntax error in file odd, line 1, column 2: x, "
                       "line 7, column 8: Syntax error";
    ItfMessagePlace place;
    ASSERT_TRUE(findMessagePlace(text, {"odd, line 1, column 2: x"}, place));
    EXPECT_EQ(place.baseName, "odd, line 1, column 2: x");
    EXPECT_EQ(place.line, 7);
    EXPECT_EQ(place.column, 8);
    ASSERT_TRUE(findMessagePlace(text, {"other"}, place));
    EXPECT_EQ(place.baseName, "odd");
    EXPECT_EQ(place.line, 1);
}

TEST(ItfDiagnosticsTest, LinesNameThePathUnderTheFolderAsTheUserNamedIt) {
    std::vector<KsCHostMessage> messages = {
        message(ERR_ERROR,
                "ICode test frame error: Syntax error in file controller, line 4, column 9: "
                "Syntax error"),
        message(ERR_WARNING, "ICode test frame warning: File lib, line 2, column 1: careful"),
        message(ERR_ERROR, "ICode test frame error: Error when opening file x.itf"),
        message(ERR_INTERNAL_ERROR, "Internal error. Error code: KsCItfControl 104. Contact "
                                    "Zandor's technical support team."),
    };
    // The file names as found in the folder; the messages name them without ".itf".
    std::vector<std::string> files = {"controller.itf", "lib.itf"};
    // Messages with a place become "folder/file:line:column: severity: text". Those without one
    // get the "itf-run: " prefix, and an internal error is printed as an error.
    EXPECT_EQ(gccDiagnosticLines(messages, "examples-copy", files),
              "examples-copy/controller.itf:4:9: error: ICode test frame error: Syntax error in "
              "file controller, line 4, column 9: Syntax error\n"
              "examples-copy/lib.itf:2:1: warning: ICode test frame warning: File lib, line 2, "
              "column 1: careful\n"
              "itf-run: error: ICode test frame error: Error when opening file x.itf\n"
              "itf-run: error: Internal error. Error code: KsCItfControl 104. Contact Zandor's "
              "technical support team.\n");
    // The current folder adds nothing before the name; a trailing slash is not doubled.
    std::vector<KsCHostMessage> one = {messages[0]};
    // rfind at position 0 is a prefix test.
    EXPECT_EQ(gccDiagnosticLines(one, "", files).rfind("controller.itf:4:9: error: ", 0), 0u);
    EXPECT_EQ(gccDiagnosticLines(one, "suite/", files).rfind("suite/controller.itf:4:9: ", 0), 0u);
    // A file named by the message but not found in the folder still gets its usual name.
    EXPECT_EQ(gccDiagnosticLines(one, "s", {}).rfind("s/controller.itf:4:9: ", 0), 0u);
    // The test file's real name: the module takes every name ending in "itf".
    EXPECT_EQ(gccDiagnosticLines(one, "s", {"controller_itf"}).rfind("s/controller_itf:4:9: ", 0),
              0u);
}

TEST(ItfDiagnosticsTest, ControlCharactersCannotStartALineOfTheirOwn) {
    std::vector<KsCHostMessage> messages = {
        message(ERR_ERROR, "ICode test frame error: Syntax error in file a\nb, line 1, column 1: "
                           "Syntax error")};
    // The newline inside the file name is written as the two characters "\n" in both the path and
    // the text.
    std::string lines = gccDiagnosticLines(messages, "d", {"a\nb.itf"});
    EXPECT_EQ(lines, "d/a\\nb.itf:1:1: error: ICode test frame error: Syntax error in file "
                     "a\\nb, line 1, column 1: Syntax error\n");
}

// The caret stands under the character the module's count of a line ends at: its columns skip
// comment bodies and bytes that start no token, and go on across a comment's newlines.
TEST(ItfDiagnosticsTest, CaretsFindTheCharacterTheModuleCountedTo) {
    // Columns start at 1 and tabs jump to the next stop of 8: "\tint z;" puts 'z' at column 13,
    // and in "ab\tc" 'c' is at column 9. In "a @$ b", "@$" starts no token and adds nothing, so
    // 'b' is column 4 at offset 5.
    const struct {
        const char* what;
        std::string text;
        long long line;
        long long column;
        std::size_t offset; // in the text; npos: no character ends there
    } cases[] = {
        {"plain", "int y z;", 1, 7, 6},
        {"a comment before", "/* x */int y z;", 1, 9, 13},
        {"a tab", "\tint z;", 1, 13, 5},
        {"a tab after text", "ab\tc", 1, 9, 3},
        {"on the second line", "int a;\nint b c;", 2, 7, 13},
        {"a comment across lines", "a /* one\ntwo */ b c", 2, 8, 18},
        {"bytes of no token", "a @$ b", 1, 4, 5},
        {"a byte from 0x80", "a \xc3\xa9 b", 1, 4, 5},
        {"a literal with a comment opener", "s = \"/*\"; t u", 1, 13, 12},
        {"a quote that opens no literal", "a ' b", 1, 4, 4},
        {"a literal across lines", "x = \"a\nbc\" y", 2, 5, 11},
        {"no character ends there", "int y;", 1, 4, std::string::npos},
        {"a line past the end", "int y;", 3, 1, std::string::npos},
    };
    for (const auto& c : cases) {
        // The per-line starting states are computed once for the whole text; itfColumnOffset then
        // counts within the requested line.
        std::vector<ItfCountState> lines = itfLineStarts(c.text);
        EXPECT_EQ(itfColumnOffset(lines, c.text, c.line, c.column), c.offset) << c.what;
    }
}

TEST(ItfDiagnosticsTest, CaretLinesShowTheLineAsItReads) {
    ItfTempDir dir;
    dir.write("t.itf", "int a;\n\tint b /* why */ c;\r\n");
    ItfSourceCaret carets(dir.path());
    // Tabs become blanks, CR LF reads as LF, and the caret stands under "c".
    EXPECT_EQ(carets.lines("t.itf", 2, 18), "    2 |         int b /* why */ c;\n"
                                            "      |                         ^\n");
    // A file that is not there, or a line past the end, gives an empty string.
    EXPECT_EQ(carets.lines("gone.itf", 1, 1), "");
    EXPECT_EQ(carets.lines("t.itf", 9, 1), "");
}

TEST(ItfDiagnosticsTest, SummaryCountsFilesFunctionsAndMessagesByKind) {
    std::vector<KsCHostMessage> none;
    // Singular words when a count is 1; no parentheses when there are no messages.
    EXPECT_EQ(summaryLine(true, 1, 1, none), "itf-run: 1 test file, 1 function, 0 messages\n");
    std::vector<KsCHostMessage> mixed = {message(ERR_ERROR, "e"), message(ERR_WARNING, "w"),
                                         message(ERR_WARNING, "w"),
                                         message(ERR_INTERNAL_ERROR, "i")};
    // false adds "failed: "; the internal error counts among the errors, which makes 2 errors.
    EXPECT_EQ(summaryLine(false, 3, 0, mixed),
              "itf-run: failed: 3 test files, 0 functions, 4 messages (2 errors, 2 warnings)\n");
    std::vector<KsCHostMessage> warning = {message(ERR_WARNING, "w")};
    EXPECT_EQ(summaryLine(true, 2, 5, warning),
              "itf-run: 2 test files, 5 functions, 1 message (1 warning)\n");
}

} // namespace
