// The source line a message points at, with a caret under its column, as compilers show it:
//      12 | sint16 y z;
//         |          ^
// The module counts columns its own way (a tab moves to the next multiple of 8, a comment's
// body and bytes that start no token do not count, a comment's newlines do not start the count
// again), so the caret goes under the character whose count the message names, found by
// counting the file the same way.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// Where the count stands at a byte: the line, the column, and whether a comment or a literal
// (up to its end) is open there.
struct ItfCountState {
    std::size_t offset = 0;
    long long line = 1;
    long long column = 0;
    bool inComment = false;
    std::size_t literalEnd = 0; // 0: no literal open
};

// The text as the module reads it: CR LF as LF.
std::string itfModuleText(std::string_view text);
// Whether the scanner takes `c` into a token outside literals; each such character moves the
// column by one.
bool itfIsTokenCharacter(unsigned char c);
// The end of the character or string literal opened by the quote at `at`, or `at` when no
// complete literal follows: the scanner then ignores the quote.
std::size_t itfLiteralEnd(const std::string& text, std::size_t at);
// Counts the whole of `content` as the scanner does and calls `visit(offset, line, column)` for
// every character that moves the column, with the column after it. Tools that place their own
// marks (an editor's ranges) count exactly as the caret does.
void itfCountColumns(const std::string& content,
                     const std::function<void(std::size_t, long long, long long)>& visit);

// The state at the start of every line of `content`, line 1 first.
std::vector<ItfCountState> itfLineStarts(const std::string& content);
// The offset in `content` of the character after which the count of line `line` is `column`;
// npos when no character of that line ends there.
std::size_t itfColumnOffset(const std::vector<ItfCountState>& lines, const std::string& content,
                            long long line, long long column);

class ItfSourceCaret {
public:
    // Test files are read from `folder`, once each, when a message first points into them.
    explicit ItfSourceCaret(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // The two lines for `line` and `column` of the test file `fileName`; empty when the file
    // cannot be read or has no such line.
    std::string lines(const std::string& fileName, long long line, long long column);

private:
    struct File {
        bool readable = false;
        std::string content; // CR LF read as LF
        std::vector<ItfCountState> lines;
    };
    const File* file(const std::string& fileName);

    std::filesystem::path folder_;
    std::map<std::string, File> files_;
};
