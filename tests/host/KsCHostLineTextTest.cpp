#include "KsCHostLineText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Whatever a text holds, it stays on one line, and different texts stay different.
TEST(KsCHostLineTextTest, EscapesControlCharactersAndBackslashOnly) {
    struct Case {
        std::string text;
        std::string line;
    } cases[] = {
        {"", ""},
        {"Syntax error in file a, line 1", "Syntax error in file a, line 1"},
        {"a\nerror 38000: forged", "a\\nerror 38000: forged"},
        {"tab\there\r\n", "tab\\there\\r\\n"},
        {"back\\slash", "back\\\\slash"},
        {"\\n", "\\\\n"}, // a backslash and an n, not a newline
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"\x01\x1b[31m\x1f\x7f", "\\x01\\x1b[31m\\x1f\\x7f"},
        {"\x80\xc3\xa9\xff~ ", "\x80\xc3\xa9\xff~ "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lineText(c.text), c.line);
        std::string appended = "kept: ";
        appendLineText(appended, c.text);
        EXPECT_EQ(appended, "kept: " + c.line);
    }
}

TEST(KsCHostLineTextTest, NoByteBelowSpaceSurvives) {
    std::string every;
    for (int c = 0; c < 256; ++c)
        every += static_cast<char>(c);
    std::string line = lineText(every);
    for (char c : line)
        EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7f) << int(c);
    // The bytes from 0x80 up are kept, in their order, at the end.
    EXPECT_EQ(line.substr(line.size() - 128), every.substr(128));
}

} // namespace
