// The scanner: cuts the text of one test file into the tokens of the test-file language.
// Longest match wins, and among matches of equal length the rule listed first; the automaton
// is generated from the rule file KsCItfScanner.re.
#pragma once

#include "ItfBase/KsCItfMemory.h"
#include "ItfScanner/KsCItfToken.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string_view>

class KsCItfSrcRef;

class KsCItfScanner : public KsCItfObject {
public:
    // Capacity of the token buffer of the original automaton: a token that needs the automaton
    // to read 100 characters or more from its start is refused ("Token buffer overflow").
    static constexpr int kTokenBufferSize = 100;

    // A new scanner starts at line 1 and column 0.
    KsCItfScanner();
    virtual ~KsCItfScanner() = default;

    // The file's text; the byte behind its end must be a NUL, which ends the scan. NULs inside
    // the text are ignored like other control characters. The text stays owned by the caller
    // during the parse.
    void setInput(std::string_view text);
    // A NUL-terminated text, which ends at its first NUL.
    void setInput(const char* text);

    // Lets the counting start elsewhere than at line 1, column 0: the counters' limits are
    // tested without scanning billions of characters.
    void setStartPosition(int line, int column);

    // The next token code, 0 at the end of the input; theTokenValue holds the value of
    // CONSTANT, IDENTIFIER, TYPE_NAME and STRING_LITERAL. After an error of its own (a token
    // buffer overflow) the scanner has reported it and answers LEX_ERROR; the rest of the file
    // is not scanned, later calls answer 0.
    int lex();
    // The next token code as lex() answers it, for a check of the file's syntax: no position,
    // text or value is kept, and a token buffer overflow is answered with LEX_ERROR without a
    // message. Before a message of the check, rescan() sets the position lex() would have.
    int lexCode();
    // Scans the text again from its start with lex(), `count` tokens, which reports a token
    // buffer overflow among them. Comments and other echoed text are not written again.
    void rescan(std::size_t count);

    // Reports `text` as a syntax error of the current file at the current line and column and
    // clears the parse info's success flag; the parse goes on until the parser stops it.
    virtual void error(const char* text);

    // The line of the current token's first character; it stops at the largest int.
    int getLine() const { return line_ < INT_MAX ? static_cast<int>(line_) : INT_MAX; }
    // The current token's text, pooled in the node factory of the parse info.
    const char* getTokenText();
    // Whether identifiers, type names and string literals get their text as a value made in the
    // node factory; a check of the file's syntax needs none.
    void setTextsKept(bool kept) { keepsTexts_ = kept; }
    // The position made for the current token, if the parser keeps one; none after the next
    // token or a new start.
    KsCItfSrcRef* tokenPosition() const { return tokenPosition_; }
    void setTokenPosition(KsCItfSrcRef* position) { tokenPosition_ = position; }

private:
    template <bool kPositions> int next();
    // Any token, from `cur` on.
    int lexAutomaton(const unsigned char* cur);
    int word(const unsigned char* tok, const unsigned char* cur);
    int accept(const unsigned char* tok, const unsigned char* cur, int code);
    int acceptLiteral(const unsigned char* tok, const unsigned char* cur, int code);
    int refuse(const unsigned char* tok);
    const unsigned char* skipComment(const unsigned char* cur);
    const unsigned char* skipWhitespace(const unsigned char* from);

    std::string_view text_; // the whole input, for a rescan
    std::int64_t startLine_ = 1;
    int startColumn_ = 0;
    bool quiet_ = false;           // whether an overflow goes unreported (lexCode)
    bool echoes_ = true;           // whether comments and other bytes go to the scanner output
    const char* cursor_ = nullptr; // first unread character
    const char* end_ = nullptr;    // the NUL behind the text
    const char* token_ = nullptr;  // start of the current token
    std::size_t tokenLength_ = 0;
    std::int64_t line_ = 1;
    int pendingNewlines_ = 0; // newlines of the current token, added at the next lex()
    const char* pooledToken_ = nullptr;
    KsCItfSrcRef* tokenPosition_ = nullptr;
    bool keepsTexts_ = true;
};
