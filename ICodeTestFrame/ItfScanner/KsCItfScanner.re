// The scanner's rules. re2c turns this file into KsCItfScannerRules.cpp in the build tree; the
// rest of the scanner lives in KsCItfScanner.cpp.
//
// The automaton reads the text in place through re2c's generic input interface, so that every
// character it looks at passes one check: the token buffer holds kTokenBufferSize characters,
// and a token that makes the automaton read the character at that index from its start is
// refused, even when the token finally taken is shorter. Such a read yields the end-of-text
// sentinel, which no rule continues on, and raises a flag; the rule that is then taken sees the
// flag and reports the overflow instead of its token. Rules that cannot read that far
// (operators, white space, comment start) skip the check.
//
// White space and words (keywords, identifiers, type names) are taken ahead of the automaton
// by loops of their own: they are most of a file, and a word's length alone decides whether
// the automaton would have read that far. Keywords are found in a table by a hash.
#include "ItfScanner/KsCItfScanner.h"

#include "ItfBase/KsCItfDecimal.h"
#include "ItfFactory/KsCItfFactory.h"
#include "ItfHostInterface/KsCMessageServer.h"
#include "ItfSrcRef/KsCItfParseInfo.h"
#include "ItfTypeNameRegistry/KsCItfTypeNameRegistry.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

using Byte = unsigned char;

std::string_view textOf(const Byte* begin, const Byte* end) {
    return {reinterpret_cast<const char*>(begin), static_cast<std::size_t>(end - begin)};
}

void writeOut(std::FILE* out, const Byte* begin, const Byte* end) {
    if (out && begin != end)
        std::fwrite(begin, 1, static_cast<std::size_t>(end - begin), out);
}

int hexDigit(Byte c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "0x" followed by hex digits and an ignored suffix. Accumulated in a double: exact up to 2^53,
// rounded beyond, where C would have no type wide enough anyway.
double hexValue(const Byte* begin, const Byte* end) {
    double value = 0.0;
    for (const Byte* p = begin + 2; p != end; ++p) {
        int digit = hexDigit(*p);
        if (digit < 0)
            break;
        value = value * 16.0 + digit;
    }
    return value;
}

double longDecimalValue(const Byte* begin, const Byte* end);

// Decimal integers and floating constants. The token is copied first: strtod must not read
// beyond it ("0x.8p1" scans as the constant 0 followed by other tokens, not as a hex float),
// and a refused token is never longer than the buffer.
double decimalValue(const Byte* begin, const Byte* end) {
    // An integer of up to 15 digits, with or without its suffix, is exact as a double at every
    // step of its sum: the common constant needs no strtod.
    double sum = 0.0;
    const Byte* p = begin;
    for (; p != end && p - begin < 15 && *p >= '0' && *p <= '9'; ++p)
        sum = sum * 10.0 + (*p - '0');
    if (p == end || *p == 'u' || *p == 'U' || *p == 'l' || *p == 'L')
        return sum;
    return longDecimalValue(begin, end);
}

// Any other decimal constant, read by the module's strtod.
[[gnu::noinline]] double longDecimalValue(const Byte* begin, const Byte* end) {
    char copy[KsCItfScanner::kTokenBufferSize + 1];
    std::size_t length = static_cast<std::size_t>(end - begin);
    if (length > KsCItfScanner::kTokenBufferSize)
        length = KsCItfScanner::kTokenBufferSize;
    std::memcpy(copy, begin, length);
    copy[length] = '\0';
    return itf::readDecimal(copy);
}

// One character of a character constant, escapes resolved; `p` moves past it.
std::uint32_t literalCharacter(const Byte*& p) {
    Byte c = *p++;
    if (c != '\\')
        return c;
    c = *p++;
    switch (c) {
    case 'n':
        return '\n';
    case 't':
        return '\t';
    case 'r':
        return '\r';
    case 'a':
        return '\a';
    case 'b':
        return '\b';
    case 'f':
        return '\f';
    case 'v':
        return '\v';
    case 'x': {
        std::uint32_t value = 0;
        for (int digit; (digit = hexDigit(*p)) >= 0; ++p)
            value = (value << 4) | static_cast<std::uint32_t>(digit);
        return value;
    }
    default:
        break;
    }
    if (c >= '0' && c <= '7') {
        std::uint32_t value = c - '0';
        for (int i = 1; i < 3 && *p >= '0' && *p <= '7'; ++i, ++p)
            value = (value << 3) | static_cast<std::uint32_t>(*p - '0');
        return value;
    }
    // \\ \' \" \? stand for the character itself, and so does an unknown escape.
    return c;
}

// The value a C compiler for the host's targets (signed 8-bit char, 32-bit int and wchar_t)
// gives the constant: a single character is sign-extended from 8 bits, several characters are
// packed into an int, first character highest; a wide constant has its last character's value.
double characterValue(const Byte* begin, const Byte* end) {
    bool wide = *begin == 'L';
    const Byte* p = begin + (wide ? 2 : 1);
    const Byte* last = end - 1; // the closing quote
    std::uint32_t packed = 0;
    std::uint32_t lastCharacter = 0;
    int count = 0;
    while (p < last) {
        std::uint32_t c = literalCharacter(p);
        lastCharacter = c;
        packed = (packed << 8) | (c & 0xFFu);
        ++count;
    }
    if (wide)
        return static_cast<std::int32_t>(lastCharacter);
    if (count == 1)
        return static_cast<std::int8_t>(packed & 0xFFu);
    return static_cast<std::int32_t>(packed);
}

KsCItfString* makeString(std::string_view text) {
    KsCItfFactory* factory = theParseInfo ? theParseInfo->getFactory() : nullptr;
    if (!factory)
        return nullptr;
    KsCItfString* string = factory->createString();
    string->setText(ZnCXString(text));
    return string;
}

[[gnu::always_inline]] inline bool isTypeName(std::string_view text) {
    KsCItfTypeNameRegistry* registry = theParseInfo ? theParseInfo->getTypeNameRegistry() : nullptr;
    return registry && registry->isTypeName(text);
}

// Lines and columns stop at the largest int instead of wrapping: a position stays plausible
// in files of billions of lines or characters. Counting is done in 64 bits and cut here.
int saturated(std::int64_t count) {
    return count < INT_MAX ? static_cast<int>(count) : INT_MAX;
}

int addToCount(int count, std::size_t added) {
    return saturated(static_cast<std::int64_t>(count) + static_cast<std::int64_t>(std::min<std::size_t>(added, INT_MAX)));
}

// Where the input goes after a refused token: nothing more is read from the file.
constexpr char kNoMoreInput[] = "";

// What the first character of a token makes of it ahead of the automaton: white space and
// words, most of a file, are taken by loops of their own.
// kAlone: punctuation that is a token of its own unless its one extension follows.
enum Lead : unsigned char { kOther, kSpace, kAlone, kWord, kDigit }; // words go on from kWord

constexpr std::array<unsigned char, 256> leadClasses() {
    std::array<unsigned char, 256> classes{};
    for (int c = 'a'; c <= 'z'; ++c)
        classes[c] = kWord;
    for (int c = 'A'; c <= 'Z'; ++c)
        classes[c] = kWord;
    classes['_'] = kWord;
    for (int c = '0'; c <= '9'; ++c)
        classes[c] = kDigit;
    for (unsigned char c : {' ', '\t', '\v', '\f', '\n'})
        classes[c] = kSpace;
    for (unsigned char c : {'(', ')', ',', ';', '{', '}', '[', ']', '?', '~', '=', ':', '!'})
        classes[c] = kAlone;
    return classes;
}
constexpr std::array<unsigned char, 256> kLead = leadClasses();

// The character that makes a longer token of a kAlone character ("==", ":>", "!="), or 0.
constexpr std::array<unsigned char, 256> aloneExtensions() {
    std::array<unsigned char, 256> extensions{};
    extensions['='] = '=';
    extensions[':'] = '>';
    extensions['!'] = '=';
    return extensions;
}
constexpr std::array<unsigned char, 256> kAloneExtension = aloneExtensions();

bool continuesWord(Byte c) {
    return kLead[c] >= kWord;
}

// The keywords of the language, found by a hash of a word's first two and last characters
// and its length, with one keyword per slot at most.
struct Keyword {
    std::string_view text;
    int token = 0;
};

constexpr int kKeywordBits = 9;
constexpr std::uint32_t kKeywordMultiplier = 0x13476d;

constexpr std::size_t keywordSlot(std::string_view word) {
    std::uint32_t shape = static_cast<Byte>(word[0]) | static_cast<Byte>(word[1]) << 8 |
                          static_cast<std::uint32_t>(static_cast<Byte>(word.back())) << 16 |
                          static_cast<std::uint32_t>(word.size()) << 24;
    return (shape * kKeywordMultiplier) >> (32 - kKeywordBits);
}

// The token names spelt as names (IDENTIFIER, ...) are no words of the language.
constexpr bool isKeyword(int code, std::string_view spelling) {
    return code != KsEItfToken::IDENTIFIER && code != KsEItfToken::CONSTANT &&
           code != KsEItfToken::STRING_LITERAL && code != KsEItfToken::TYPE_NAME &&
           kLead[static_cast<Byte>(spelling[0])] == kWord;
}

constexpr std::array<Keyword, 1 << kKeywordBits> keywordTable() {
    std::array<Keyword, 1 << kKeywordBits> table{};
    struct Entry {
        int code;
        std::string_view spelling;
    };
    constexpr Entry kTokens[] = {
#define ITF_TOKEN(Name, Code, Spelling) {Code, Spelling},
#include "ItfScanner/KsCItfTokens.def"
#undef ITF_TOKEN
    };
    for (const Entry& entry : kTokens) {
        if (!isKeyword(entry.code, entry.spelling))
            continue;
        Keyword& slot = table[keywordSlot(entry.spelling)];
        // Two keywords in one slot, or one the hash cannot take (its length must fit in a byte
        // and its second character exist): the table cannot be built, nor can the module.
        if (slot.token != 0 || entry.spelling.size() < 2 || entry.spelling.size() > 255)
            throw "the keyword hash needs another multiplier";
        slot = {entry.spelling, entry.code};
    }
    return table;
}
constexpr std::array<Keyword, 1 << kKeywordBits> kKeywords = keywordTable();

template <class Word> Word load(const char* text) {
    Word word;
    std::memcpy(&word, text, sizeof word);
    return word;
}

// Whether `a` and `b`, both of `length` characters and at least 2, are the same: compared in
// pieces that overlap at the end rather than character by character.
bool sameText(const char* a, const char* b, std::size_t length) {
    if (length >= 8) {
        for (std::size_t at = 0; at + 8 < length; at += 8)
            if (load<std::uint64_t>(a + at) != load<std::uint64_t>(b + at))
                return false;
        return load<std::uint64_t>(a + length - 8) == load<std::uint64_t>(b + length - 8);
    }
    if (length >= 4)
        return load<std::uint32_t>(a) == load<std::uint32_t>(b) &&
               load<std::uint32_t>(a + length - 4) == load<std::uint32_t>(b + length - 4);
    return load<std::uint16_t>(a) == load<std::uint16_t>(b) &&
           load<std::uint16_t>(a + length - 2) == load<std::uint16_t>(b + length - 2);
}

// The keyword `word` is, or 0. Most words are no keyword and differ from their slot's keyword
// in length already.
[[gnu::always_inline]] inline int keywordToken(std::string_view word) {
    if (word.size() < 2)
        return 0;
    const Keyword& slot = kKeywords[keywordSlot(word)];
    if (slot.text.size() != word.size() || !sameText(slot.text.data(), word.data(), word.size()))
        return 0;
    return slot.token;
}

// What a word is: a keyword, a type name or an identifier.
[[gnu::always_inline]] inline int wordCode(std::string_view word) {
    if (int keyword = keywordToken(word))
        return keyword;
    return isTypeName(word) ? KsEItfToken::TYPE_NAME : KsEItfToken::IDENTIFIER;
}

} // namespace

// White space, words, plain integers and the punctuation that stands alone, most of a file,
// are taken here; the automaton takes the rest. Without `kPositions` no position, text or
// value is kept.
template <bool kPositions> [[gnu::always_inline]] inline int KsCItfScanner::next() {
    const Byte* cur = reinterpret_cast<const Byte*>(cursor_);
    for (;;) {
        const Byte* tok = cur;
        switch (kLead[*cur]) {
        case kSpace:
            if constexpr (kPositions) {
                cur = skipWhitespace(cur);
            } else {
                do
                    ++cur;
                while (kLead[*cur] == kSpace);
            }
            continue;
        case kWord: {
            // "L" and a quote may begin a wide literal, which the automaton takes.
            if (*cur == 'L' && (cur[1] == '\'' || cur[1] == '"'))
                break;
            do
                ++cur;
            while (continuesWord(*cur));
            // The automaton would have read the character at index kTokenBufferSize.
            if (cur - tok >= kTokenBufferSize)
                return refuse(tok);
            if constexpr (kPositions)
                return word(tok, cur);
            cursor_ = reinterpret_cast<const char*>(cur);
            return wordCode(textOf(tok, cur));
        }
        case kDigit:
            do
                ++cur;
            while (kLead[*cur] == kDigit);
            // A suffix, an exponent, a fraction or a hex number: the automaton's.
            if (continuesWord(*cur) || *cur == '.' || cur - tok >= kTokenBufferSize) {
                cur = tok;
                break;
            }
            if constexpr (!kPositions) {
                cursor_ = reinterpret_cast<const char*>(cur);
                return KsEItfToken::CONSTANT;
            }
            theTokenValue.number = decimalValue(tok, cur);
            return accept(tok, cur, KsEItfToken::CONSTANT);
        case kAlone:
            if (kAloneExtension[*cur] != 0 && cur[1] == kAloneExtension[*cur])
                break;
            if constexpr (!kPositions) {
                cursor_ = reinterpret_cast<const char*>(cur + 1);
                return *cur;
            }
            return accept(tok, cur + 1, *cur);
        default:
            break;
        }
        return lexAutomaton(cur);
    }
}

int KsCItfScanner::lex() {
    line_ += pendingNewlines_;
    pendingNewlines_ = 0;
    pooledToken_ = nullptr;
    tokenPosition_ = nullptr;
    if (!cursor_) {
        token_ = nullptr;
        tokenLength_ = 0;
        return KsEItfToken::END_OF_INPUT;
    }
    return next<true>();
}

int KsCItfScanner::lexCode() {
    quiet_ = true;
    if (!cursor_)
        return KsEItfToken::END_OF_INPUT;
    return next<false>();
}

// A word: a keyword, or an identifier or type name with its text.
[[gnu::always_inline]] inline int KsCItfScanner::word(const unsigned char* tok, const unsigned char* cur) {
    std::string_view text = textOf(tok, cur);
    int code = wordCode(text);
    if (code == KsEItfToken::IDENTIFIER || code == KsEItfToken::TYPE_NAME)
        theTokenValue.string = keepsTexts_ ? makeString(text) : nullptr;
    return accept(tok, cur, code);
}

// A token without tab or newline: its length moves the column.
[[gnu::always_inline]] inline int KsCItfScanner::accept(const unsigned char* tok, const unsigned char* cur, int code) {
    token_ = reinterpret_cast<const char*>(tok);
    tokenLength_ = static_cast<std::size_t>(cur - tok);
    cursor_ = reinterpret_cast<const char*>(cur);
    theColumn = addToCount(theColumn, tokenLength_);
    return code;
}

// A literal, which may hold tabs and newlines; its newlines count at the next lex().
int KsCItfScanner::acceptLiteral(const unsigned char* tok, const unsigned char* cur, int code) {
    std::int64_t column = theColumn;
    for (const Byte* p = tok; p != cur; ++p) {
        if (*p == '\n') {
            column = 0;
            ++pendingNewlines_;
        } else if (*p == '\t') {
            column = (column + 8) & ~std::int64_t{7};
        } else {
            ++column;
        }
    }
    token_ = reinterpret_cast<const char*>(tok);
    tokenLength_ = static_cast<std::size_t>(cur - tok);
    cursor_ = reinterpret_cast<const char*>(cur);
    theColumn = saturated(column);
    return code;
}

// The refused token is reported where it starts; the file ends there for the parser.
int KsCItfScanner::refuse(const unsigned char* tok) {
    token_ = reinterpret_cast<const char*>(tok);
    tokenLength_ = 0;
    cursor_ = kNoMoreInput;
    end_ = kNoMoreInput;
    if (!quiet_)
        error("Token buffer overflow");
    return KsEItfToken::LEX_ERROR;
}

int KsCItfScanner::lexAutomaton(const unsigned char* cur) {
    const Byte* tok = cur;
    const Byte* mar = cur;
    // Set when the automaton asked for the character at index kTokenBufferSize of the token.
    bool overflow = false;


    for (;;) {
        tok = cur;
        // clang-format off
        /*!re2c
            re2c:api = custom;
            re2c:api:style = free-form;
            re2c:define:YYCTYPE = "Byte";
            re2c:define:YYPEEK = "(cur - tok < kTokenBufferSize ? *cur : (overflow = true, Byte(0)))";
            re2c:define:YYSKIP = "++cur;";
            re2c:define:YYBACKUP = "mar = cur;";
            re2c:define:YYRESTORE = "cur = mar;";
            re2c:yyfill:enable = 0;
            re2c:sentinel = 0;
            re2c:indent:string = "    ";

            D  = [0-9];
            L  = [a-zA-Z_];
            H  = [a-fA-F0-9];
            E  = [Ee] [+-]? D+;
            FS = [fFlL];
            IS = [uUlL]*;
            // Literals hold 7-bit characters only; the end of the text ends them too.
            CHAR_ESCAPE = "\\" [^\n\x00\x80-\xff];

            "/*" {
                theColumn = addToCount(theColumn, 2);
                cur = skipComment(cur);
                continue;
            }

            // Reached for the "L" ahead of a quote that begins no complete literal.
            L (L | D)* {
                if (overflow)
                    return refuse(tok);
                return word(tok, cur);
            }

            "0" [xX] H+ IS {
                if (overflow)
                    return refuse(tok);
                theTokenValue.number = hexValue(tok, cur);
                return accept(tok, cur, KsEItfToken::CONSTANT);
            }
            "0" D+ IS
            | D+ IS
            | D+ E FS?
            | D* "." D+ E? FS?
            | D+ "." D* E? FS? {
                if (overflow)
                    return refuse(tok);
                theTokenValue.number = decimalValue(tok, cur);
                return accept(tok, cur, KsEItfToken::CONSTANT);
            }
            "L"? "'" (CHAR_ESCAPE | [^\\'\x00\x80-\xff])+ "'" {
                if (overflow)
                    return refuse(tok);
                theTokenValue.number = characterValue(tok, cur);
                return acceptLiteral(tok, cur, KsEItfToken::CONSTANT);
            }

            "L"? "\"" (CHAR_ESCAPE | [^\\"\x00\x80-\xff])* "\"" {
                if (overflow)
                    return refuse(tok);
                theTokenValue.string = keepsTexts_ ? makeString(textOf(tok, cur)) : nullptr;
                return acceptLiteral(tok, cur, KsEItfToken::STRING_LITERAL);
            }

            "..." { return accept(tok, cur, KsEItfToken::ELLIPSIS); }
            ">>=" { return accept(tok, cur, KsEItfToken::RIGHT_ASSIGN); }
            "<<=" { return accept(tok, cur, KsEItfToken::LEFT_ASSIGN); }
            "+="  { return accept(tok, cur, KsEItfToken::ADD_ASSIGN); }
            "-="  { return accept(tok, cur, KsEItfToken::SUB_ASSIGN); }
            "*="  { return accept(tok, cur, KsEItfToken::MUL_ASSIGN); }
            "/="  { return accept(tok, cur, KsEItfToken::DIV_ASSIGN); }
            "%="  { return accept(tok, cur, KsEItfToken::MOD_ASSIGN); }
            "&="  { return accept(tok, cur, KsEItfToken::AND_ASSIGN); }
            "^="  { return accept(tok, cur, KsEItfToken::XOR_ASSIGN); }
            "|="  { return accept(tok, cur, KsEItfToken::OR_ASSIGN); }
            ">>"  { return accept(tok, cur, KsEItfToken::RIGHT_OP); }
            "<<"  { return accept(tok, cur, KsEItfToken::LEFT_OP); }
            "++"  { return accept(tok, cur, KsEItfToken::INC_OP); }
            "--"  { return accept(tok, cur, KsEItfToken::DEC_OP); }
            "->"  { return accept(tok, cur, KsEItfToken::PTR_OP); }
            "&&"  { return accept(tok, cur, KsEItfToken::AND_OP); }
            "||"  { return accept(tok, cur, KsEItfToken::OR_OP); }
            "<="  { return accept(tok, cur, KsEItfToken::LE_OP); }
            ">="  { return accept(tok, cur, KsEItfToken::GE_OP); }
            "=="  { return accept(tok, cur, KsEItfToken::EQ_OP); }
            "!="  { return accept(tok, cur, KsEItfToken::NE_OP); }

            [;{},:=()[\].&!~\-+*/%<>^|?] { return accept(tok, cur, *tok); }
            "<%" { return accept(tok, cur, '{'); }
            "%>" { return accept(tok, cur, '}'); }
            "<:" { return accept(tok, cur, '['); }
            ":>" { return accept(tok, cur, ']'); }

            [ \t\v\f\n] {
                cur = skipWhitespace(tok);
                continue;
            }

            "\x00" {
                // A NUL inside the text is ignored like any other control character; the one
                // that ends the text is final: the cursor stays on it.
                if (reinterpret_cast<const char*>(tok) != end_)
                    continue;
                cur = tok;
                return accept(tok, cur, KsEItfToken::END_OF_INPUT);
            }

            // No rule takes bytes of 128 or more; a run of them passes through to the output.
            [\x80-\xff] {
                while (*cur >= 0x80)
                    ++cur;
                writeOut(echoes_ ? KS_GetScannerOutput() : nullptr, tok, cur);
                continue;
            }

            // Any other character, and a quote that begins no complete literal, is ignored
            // without moving the column.
            * {
                if (overflow)
                    return refuse(tok);
                continue;
            }
        */
        // clang-format on
    }
}

// Comment bodies are not part of any token: their newlines count at once, their characters
// do not move the column. The body goes to the scanner output without its '*' characters,
// followed by the closing '/'. Answers where the scan goes on.
const unsigned char* KsCItfScanner::skipComment(const unsigned char* cur) {
    std::FILE* out = echoes_ ? KS_GetScannerOutput() : nullptr;
    const Byte* run = cur;
    for (;;) {
        Byte c = *cur;
        if (c == '*') {
            writeOut(out, run, cur);
            ++cur;
            if (*cur == '/') {
                writeOut(out, cur, cur + 1);
                return cur + 1;
            }
            run = cur;
        } else if (c == '\0' && reinterpret_cast<const char*>(cur) == end_) {
            // An unterminated comment ends with the text.
            writeOut(out, run, cur);
            return cur;
        } else {
            if (c == '\n')
                ++line_;
            ++cur;
        }
    }
}

// White space is a token of its own per character; a run of it is taken in one loop, which
// moves column and line exactly as the single-character tokens would. Answers its end.
[[gnu::always_inline]] inline const unsigned char* KsCItfScanner::skipWhitespace(
    const unsigned char* from) {
    std::int64_t column = theColumn;
    const Byte* p = from;
    for (;; ++p) {
        Byte c = *p;
        if (c == ' ' || c == '\v' || c == '\f') {
            ++column;
        } else if (c == '\t') {
            column = (column + 8) & ~std::int64_t{7};
        } else if (c == '\n') {
            column = 0;
            ++line_;
        } else {
            break;
        }
    }
    theColumn = saturated(column);
    return p;
}
