/*
 * Reproduces the scanner's line and column count so that a message's line and column can be turned
 * back into a byte of a test file and drawn with a caret under it. walk is the one counter.
 * itfLineStarts records the count state at each line start. itfColumnOffset restarts the count
 * from such a state and finds the character the column names. itfCountColumns counts a whole text
 * for other tools. ItfSourceCaret reads each file once, keeps its content and line starts, and
 * lines() renders the line through displayLine with a gutter and a caret.
 */
#include "ItfSourceCaret.h"

#include "KsCHostLineText.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string_view>

namespace {

using Byte = unsigned char;

// Every other byte outside literals and comments moves no column in walk, for example '#', '$', a
// lone '\r' or any byte of 0x80 and above.
bool isTokenCharacter(Byte c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')
        return true;
    return std::string_view(";{},:=()[].&!~-+*/%<>^|?").find(static_cast<char>(c)) !=
           std::string_view::npos;
}

// Scans from the byte after the opening quote to the same quote, taking two bytes at each
// backslash. It returns `at` (no literal) on a NUL, a byte of 0x80 and above, a backslash before a
// newline, NUL, high byte or the end, or no closing quote; an unescaped newline inside is
// accepted. Example: "'a'" from 0 gives 3, and "''" gives 0.
std::size_t literalEnd(const std::string& text, std::size_t at) {
    const Byte quote = static_cast<Byte>(text[at]);
    std::size_t count = 0;
    for (std::size_t i = at + 1; i < text.size();) {
        Byte c = static_cast<Byte>(text[i]);
        if (c == quote)
            return quote == '\'' && count == 0 ? at : i + 1;
        if (c == 0 || c >= 0x80)
            return at;
        if (c == '\\') {
            if (i + 1 >= text.size())
                return at;
            Byte escaped = static_cast<Byte>(text[i + 1]);
            if (escaped == '\n' || escaped == 0 || escaped >= 0x80)
                return at;
            i += 2;
        } else {
            ++i;
        }
        ++count;
    }
    return at;
}

// Counts columns as the scanner does from `state` up to `stop`, calling `visit(offset, line,
// column)` for every character that moves the column, with the column after it, and
// `lineStart(state)` at the start of every further line.
template <class Visit, class LineStart>
void walk(const std::string& text, ItfCountState state, std::size_t stop, Visit visit,
          LineStart lineStart) {
    // i and column alias this by-value copy of the state, so each step updates the state that
    // newLine hands to lineStart, and the caller's state stays as passed.
    std::size_t& i = state.offset;
    long long& column = state.column;
    stop = std::min(stop, text.size());
    auto newLine = [&](bool resetColumn) {
        ++state.line;
        if (resetColumn)
            column = 0;
        // The next line's recorded state starts at the byte after the newline. It keeps an open
        // comment or literal, and inside a comment it keeps the column carried over.
        ItfCountState next = state;
        ++next.offset;
        lineStart(next);
    };
    while (i < stop) {
        Byte c = static_cast<Byte>(text[i]);
        if (state.inComment) {
            // The body does not move the column, not even across its newlines.
            if (c == '*' && i + 1 < text.size() && text[i + 1] == '/') {
                state.inComment = false;
                i += 2;
                continue;
            }
            if (c == '\n')
                newLine(false);
            ++i;
            continue;
        }
        // Inside a literal every byte but a newline moves the column and is visited, blanks and
        // quotes included; a newline there does start the count again.
        if (state.literalEnd != 0) {
            if (c == '\n') {
                newLine(true);
            } else {
                // Tabs go to the next multiple of 8: column 3 becomes (3+8)&~7 = 8, and column 8
                // becomes 16.
                column = c == '\t' ? (column + 8) & ~7LL : column + 1;
                visit(i, state.line, column);
            }
            if (++i == state.literalEnd)
                state.literalEnd = 0;
            continue;
        }
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            column += 2;
            state.inComment = true;
            i += 2;
            continue;
        }
        if (c == '"' || c == '\'') {
            std::size_t end = literalEnd(text, i);
            // The quote is not consumed: the loop sees the same byte again with literalEnd set, so
            // the opening quote is counted and visited like the rest of the literal. A quote with
            // no complete literal falls through and moves nothing.
            if (end != i) {
                state.literalEnd = end;
                continue;
            }
        } else if (c == ' ' || c == '\v' || c == '\f') {
            // Blanks move the column but are not visited, so a column that ends on a blank finds
            // no character.
            ++column;
        } else if (c == '\t') {
            column = (column + 8) & ~7LL;
        } else if (c == '\n') {
            newLine(true);
        } else if (isTokenCharacter(c)) {
            // Example "ab c": a is column 1 at offset 0, b is 2 at offset 1, the blank makes 3
            // unvisited, and c is 4 at offset 3.
            ++column;
            visit(i, state.line, column);
        }
        ++i;
    }
}

// The line as the report shows it, and the display column of the byte at `target`: tabs become
// blanks up to the next multiple of 8, control characters their escapes, and a character of
// several UTF-8 bytes counts once.
std::string displayLine(std::string_view line, std::size_t target, std::size_t& caretColumn) {
    std::string shown;
    std::size_t column = 0;
    // npos marks that the target byte has not been reached; the caret column is the display column
    // before that byte.
    caretColumn = std::string::npos;
    for (std::size_t i = 0; i < line.size(); ++i) {
        Byte c = static_cast<Byte>(line[i]);
        if (i == target)
            caretColumn = column;
        if (c == '\t') {
            std::size_t next = (column + 8) & ~std::size_t{7};
            shown.append(next - column, ' ');
            column = next;
        } else if (c < 0x20 || c == 0x7f || c == '\\') {
            std::string escaped = lineText(std::string_view(line.data() + i, 1));
            shown += escaped;
            column += escaped.size();
        } else {
            shown += static_cast<char>(c);
            // UTF-8 continuation bytes (10xxxxxx) add no column, so a character of several bytes
            // counts once.
            if ((c & 0xc0) != 0x80)
                ++column;
        }
    }
    // A target at or past the line's end puts the caret right after the last shown column.
    if (caretColumn == std::string::npos)
        caretColumn = column;
    return shown;
}

} // namespace

std::string itfModuleText(std::string_view text) {
    std::string content;
    content.reserve(text.size());
    // Only a CR directly before an LF is dropped; a lone CR stays and moves no column.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            content += text[i];
    return content;
}

bool itfIsTokenCharacter(unsigned char c) {
    return isTokenCharacter(c);
}

std::size_t itfLiteralEnd(const std::string& text, std::size_t at) {
    return literalEnd(text, at);
}

void itfCountColumns(const std::string& content,
                     const std::function<void(std::size_t, long long, long long)>& visit) {
    walk(content, ItfCountState{}, content.size(), visit, [](const ItfCountState&) {});
}

std::size_t itfColumnOffset(const std::vector<ItfCountState>& lines, const std::string& content,
                            long long line, long long column) {
    // Lines are 1-based; 0, negative lines and lines past the last start give npos.
    if (line < 1 || static_cast<std::size_t>(line) > lines.size())
        return std::string::npos;
    const ItfCountState& start = lines[static_cast<std::size_t>(line - 1)];
    // The walk stops at this line's newline, and walk clamps npos to the text's end, so only
    // characters of this line can match. The first visited character whose column after it equals
    // `column` wins.
    std::size_t end = content.find('\n', start.offset);
    std::size_t found = std::string::npos;
    walk(
        content, start, end,
        [&](std::size_t at, long long, long long after) {
            if (after == column && found == std::string::npos)
                found = at;
        },
        [](const ItfCountState&) {});
    return found;
}

std::vector<ItfCountState> itfLineStarts(const std::string& content) {
    std::vector<ItfCountState> lines{ItfCountState{}};
    walk(
        content, ItfCountState{}, content.size(), [](std::size_t, long long, long long) {},
        [&lines](const ItfCountState& state) { lines.push_back(state); });
    return lines;
}

const ItfSourceCaret::File* ItfSourceCaret::file(const std::string& fileName) {
    // A file that failed before is remembered as unreadable and not read again.
    if (auto known = files_.find(fileName); known != files_.end())
        return known->second.readable ? &known->second : nullptr;
    // The entry is made, unreadable, before reading so that a failure stays cached; pointers into
    // the std::map stay valid as more files are added.
    File& made = files_[fileName];
    std::ifstream in(folder_ / fileName, std::ios::binary);
    std::ostringstream read;
    read << in.rdbuf();
    // A file that cannot be opened leaves `in` failed.
    if (!in || in.bad())
        return nullptr;
    // The module reads CR LF as LF; so do its lines and columns.
    made.content = itfModuleText(read.str());
    made.lines = itfLineStarts(made.content);
    made.readable = true;
    return &made;
}

std::string ItfSourceCaret::lines(const std::string& fileName, long long line, long long column) {
    const File* source = file(fileName);
    if (!source || line < 1 || static_cast<std::size_t>(line) > source->lines.size())
        return {};
    const std::string& text = source->content;
    std::size_t lineStart = source->lines[static_cast<std::size_t>(line - 1)].offset;
    // A last line without a newline gets npos from find, which is clamped to the text's end.
    std::size_t lineEnd = std::min(text.find('\n', lineStart), text.size());
    std::size_t target = itfColumnOffset(source->lines, text, line, column);
    std::string_view shownLine(text.data() + lineStart, lineEnd - lineStart);
    std::size_t caret = 0;
    // A place no character of the line ends at (a column past the text) points behind it.
    std::string shown = displayLine(
        shownLine, target == std::string::npos ? shownLine.size() : target - lineStart, caret);
    std::string number = std::to_string(line);
    std::string gutter(number.size() < 5 ? 5 - number.size() : 1, ' ');
    std::string blank(gutter.size() + number.size(), ' ');
    return gutter + number + " | " + shown + "\n" + blank + " | " + std::string(caret, ' ') + "^\n";
}
