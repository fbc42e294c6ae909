// A test file as the server sees it: its text as the module reads it, its tokens with the
// module's line and column of each, and the editor's positions (0-based lines, UTF-16 code units)
// of every offset. The module's columns are counted by ItfSourceCaret's rules, so a message's
// place and a source reference find the token the module meant.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ItfLspPosition {
    std::uint32_t line = 0;
    std::uint32_t character = 0;
};

struct ItfLspRange {
    ItfLspPosition start;
    ItfLspPosition end;
};

enum class ItfLspTokenKind : std::uint8_t { Identifier, Number, Literal, Punctuator };

struct ItfLspToken {
    std::uint32_t start = 0; // offsets into the module's text, [start, end)
    std::uint32_t end = 0;
    std::uint32_t line = 0;   // the module's line and column of the last character
    std::uint32_t column = 0; // (0 while uncounted)
    std::int32_t match = -1;  // the bracket that closes or opens this one
    std::int32_t depth = 0;   // braces open around it; a "}" has the depth of its "{"
    ItfLspTokenKind kind = ItfLspTokenKind::Punctuator;
};

class ItfLspSource {
public:
    // Texts longer than this are taken as empty: offsets are 32 bits.
    static constexpr std::size_t kMaxSize = std::size_t{1} << 31;

    ItfLspSource() = default;
    // `text` as the editor or the file holds it; CR LF is read as LF, as the module reads it.
    explicit ItfLspSource(std::string_view text);

    const std::string& text() const { return text_; }
    std::size_t lineCount() const { return lineStarts_.size(); }
    std::size_t lineStart(std::size_t line) const { return lineStarts_[line]; }
    // The offset of the line's "\n", or the end of the text.
    std::size_t lineEnd(std::size_t line) const;

    // The offset an editor position names; false when its line is past the last one. A
    // character past the end of its line stands for the line's end.
    bool offsetOf(ItfLspPosition position, std::size_t& offset) const;
    ItfLspPosition positionOf(std::size_t offset) const;
    ItfLspRange rangeOf(std::size_t start, std::size_t end) const;

    const std::vector<ItfLspToken>& tokens() const { return tokens_; }
    std::string_view tokenText(int token) const;
    ItfLspRange tokenRange(int token) const;
    bool isToken(int token, std::string_view text) const;
    // The token under `offset`, else the one ending right there (a cursor behind a word); -1.
    int tokenAt(std::size_t offset) const;
    // The last token that starts before `offset`; -1 for none.
    int tokenBefore(std::size_t offset) const;
    // The token whose last character the module names by `line` and `column`; -1 for none.
    int tokenAtPlace(long long line, long long column) const;
    // The last token of module line `line` whose column is at most `column`; -1 for none.
    int tokenNearPlace(long long line, long long column) const;

private:
    void scan();
    void count();
    void pair();

    std::string text_;
    std::vector<std::uint32_t> lineStarts_{0};
    bool ascii_ = true;
    std::vector<ItfLspToken> tokens_;
};

// The number of UTF-16 code units of `text` read as UTF-8; a byte that starts no valid sequence
// counts as one unit, as an editor shows it as one replacement character.
std::size_t itfLspUtf16Length(std::string_view text);
// The byte offset in `text` after `units` UTF-16 code units; the end of `text` when it is
// shorter. A position inside a character stands before it.
std::size_t itfLspUtf16Offset(std::string_view text, std::size_t units);
