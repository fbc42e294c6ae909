/*
 * Drives the scanner directly and checks what the parser would see of each token: its code, its
 * text, its line and end column, and the number or string node it carries. The fixture wires up a
 * source reference server, the message reporter, the type name registry and a parse session before
 * every test, and TearDown takes them down in the reverse order. `start` gives the scanner an
 * exact-length copy of the text. `scan` calls `lex()` until the end of input or a LEX_ERROR, and
 * fails the test if the calls run past a bound. Scanner output can be captured in a temporary file
 * registered with the host message server, so comment bodies and high bytes can be compared.
 */
#include "ItfScanner/KsCItfScanner.h"
#include "ItfFactory/KsCItfFactory.h"
#include "ItfMessages/KsCItfMessages.h"
#include "ItfParser/KsCItfParseSession.h"
#include "ItfSrcRef/KsCItfParseInfo.h"
#include "ItfSrcRef/KsCItfSrcRefServer.h"
#include "ItfTestSupport.h"
#include "ItfTypeNameRegistry/KsCItfTypeNameRegistry.h"
#include "KsCHostSrcRefServer.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

namespace T = KsEItfToken;

// One row of the token table: the enumerator's name, its code, and the spelling the scanner must
// turn into that code.
struct NamedToken {
    const char* name;
    int code;
    const char* spelling;
};

// Each ITF_TOKEN entry of the definition file expands into one row, so the keyword test follows
// the table whenever the table changes.
const NamedToken kNamedTokens[] = {
#define ITF_TOKEN(Name, Code, Spelling) {#Name, Code, Spelling},
#include "ItfScanner/KsCItfTokens.def"
#undef ITF_TOKEN
};

// What the parser can see of one token.
struct Token {
    int code = 0;
    std::string text; // getTokenText()
    int line = 0;
    int column = 0;
    double number = 0.0;              // CONSTANT
    std::optional<std::string> value; // string node of IDENTIFIER, TYPE_NAME, STRING_LITERAL
    // The string node from theTokenValue; `value` is filled only when this is non-null, so a
    // missing node shows as an empty optional.
    const KsCItfString* node = nullptr;
};

// Holds the collaborators a scanner reports through, plus helpers that turn a text into tokens or
// token codes.
class KsCItfScannerTest : public ItfHostTest {
protected:
    // Each collaborator is initialised only after the ones it receives: the source reference
    // server before the reporter, the reporter before the registry, and all three before the
    // session. The file name "unit" is what messages show as "in file unit".
    void SetUp() override {
        ItfHostTest::SetUp();
        srcRefServer.init(&hostSrcRefs);
        reporter.init(&srcRefServer, &factory);
        registry.init(nullptr, &reporter);
        session.emplace(&factory, &reporter, &registry);
        session->info().setFileName("unit");
    }
    // The session goes first and the scanner output is unregistered before its file is closed, so
    // nothing is left pointing at a closed stream; the rest is torn down in the reverse of SetUp.
    void TearDown() override {
        session.reset();
        KsCHostMessageServer::setScannerOutput(nullptr);
        if (output_)
            std::fclose(output_);
        scanner_.reset();
        registry.exit();
        factory.exit();
        srcRefServer.exit();
        ItfHostTest::TearDown();
    }

    // A new scanner over `text`. The copy is exactly as long as the text and its NUL, so that
    // the sanitizer build catches any read beyond it.
    KsCItfScanner& start(const std::string& text) {
        input_ = std::make_unique<char[]>(text.size() + 1);
        std::memcpy(input_.get(), text.data(), text.size());
        input_[text.size()] = '\0';
        scanner_.emplace();
        // The view leaves out the NUL, so the scanner gets its length from the view; the NUL only
        // marks the byte after the end for the sanitizer.
        scanner_->setInput(std::string_view(input_.get(), text.size()));
        return *scanner_;
    }

    // Collects everything for one token right after its `lex()` call, reading the global column
    // and token value before the next call.
    Token next() {
        Token t;
        t.code = scanner_->lex();
        t.text = scanner_->getTokenText();
        t.line = scanner_->getLine();
        t.column = theColumn;
        // The number is read only for CONSTANT, so other tokens keep 0.0; this lets the random
        // test compare numbers of any token code.
        if (t.code == T::CONSTANT)
            t.number = theTokenValue.number;
        if (t.code == T::IDENTIFIER || t.code == T::TYPE_NAME || t.code == T::STRING_LITERAL) {
            t.node = theTokenValue.string;
            if (t.node)
                t.value = t.node->getText().str();
        }
        return t;
    }

    // All tokens up to the end of the input (not included) or up to and including LEX_ERROR.
    std::vector<Token> scan(std::string text) {
        // Every token that does not end the scan takes at least one call, so a text of n
        // characters gets n + 2 calls. For "" the bound is 2 and the first call must already
        // return END_OF_INPUT. A scanner that stops consuming its input fails here instead of
        // looping forever.
        std::size_t bound = text.size() + 2;
        start(std::move(text));
        std::vector<Token> tokens;
        for (std::size_t i = 0; i < bound; ++i) {
            Token t = next();
            // END_OF_INPUT is never stored, while LEX_ERROR is kept as the last token, because the
            // scanner abandons the file after it.
            if (t.code == T::END_OF_INPUT)
                return tokens;
            tokens.push_back(t);
            if (t.code == T::LEX_ERROR)
                return tokens;
        }
        ADD_FAILURE() << "the scanner did not reach the end of its input";
        return tokens;
    }

    std::vector<int> codes(std::string text) {
        std::vector<int> out;
        for (const Token& t : scan(std::move(text)))
            out.push_back(t.code);
        return out;
    }

    // Makes a temporary file the scanner output; outputText() reads what reached it.
    void captureOutput() {
        // A new file replaces `output_` and becomes the scanner output; whatever is written later
        // goes there until it is unregistered.
        output_ = std::tmpfile();
        ASSERT_NE(output_, nullptr);
        KsCHostMessageServer::setScannerOutput(output_);
    }
    std::string outputText() {
        // Reads the file back from its start, so the result holds everything written since
        // `captureOutput`.
        std::fflush(output_);
        std::rewind(output_);
        std::string out;
        for (int c; (c = std::fgetc(output_)) != EOF;)
            out += static_cast<char>(c);
        return out;
    }

    KsCHostSrcRefServer hostSrcRefs;
    KsCItfSrcRefServer srcRefServer;
    KsCItfFactory factory;
    KsCItfMessages reporter;
    KsCItfTypeNameRegistry registry;
    std::optional<KsCItfParseSession> session;

private:
    std::unique_ptr<char[]> input_;
    std::optional<KsCItfScanner> scanner_;
    std::FILE* output_ = nullptr;
};

// --- Keywords, identifiers, type names -----------------------------------------------------

TEST_F(KsCItfScannerTest, EveryNamedTokenScansFromItsSpelling) {
    // Counts how many spellings were checked, so the final expectation catches rows that were
    // skipped or added.
    int checked = 0;
    for (const NamedToken& named : kNamedTokens) {
        if (named.code < T::SIZEOF)
            continue; // IDENTIFIER ... TYPE_NAME are classes, not spellings
        std::vector<Token> tokens = scan(named.spelling);
        ASSERT_EQ(tokens.size(), 1u) << named.name;
        EXPECT_EQ(tokens[0].code, named.code) << named.name;
        EXPECT_EQ(tokens[0].text, named.spelling) << named.name;
        // A token that starts at column 0 ends at the column equal to its length; this is the end
        // column that `next` records.
        EXPECT_EQ(tokens[0].column, static_cast<int>(std::string(named.spelling).size()));
        ++checked;
    }
    // Every code from 261 through 361 must have a spelling that scans back to it: 101 rows.
    EXPECT_EQ(checked, 361 - 261 + 1);
}

// --- Operators ---------------------------------------------------------------------------------

struct Sequence {
    const char* text;
    std::vector<int> codes;
};

// The suite scanner pins the longest matches and digraphs that test files can hold; these are
// the sequences no statement holds.
TEST_F(KsCItfScannerTest, OperatorsTakeTheLongestMatch) {
    // Each case shows the greedy choice. In "%=%>%", "%=" is MOD_ASSIGN, "%>" is the digraph for
    // '}', and the last '%' stands alone. In "x--->y" the scanner takes "--" before "->". In
    // "!===" it takes "!=" before "==".
    const Sequence cases[] = {
        {"<%%>", {'{', '}'}},
        {"%=%>%", {T::MOD_ASSIGN, '}', '%'}},
        {"...", {T::ELLIPSIS}},
        {"..", {'.', '.'}},
        {"....", {T::ELLIPSIS, '.'}},
        {"x--->y", {T::IDENTIFIER, T::DEC_OP, T::PTR_OP, T::IDENTIFIER}},
        {"&&&|||", {T::AND_OP, '&', T::OR_OP, '|'}},
        {"!===", {T::NE_OP, T::EQ_OP}},
        {";{},:=()[].&!~-+*/%<>^|?", {';', '{', '}', ',', ':', '=', '(', ')', '[', ']', '.', '&',
                                      '!', '~', '-', '+', '*', '/', '%', '<', '>', '^', '|', '?'}},
    };
    for (const Sequence& c : cases)
        EXPECT_EQ(codes(c.text), c.codes) << c.text;
}

// --- Constants -------------------------------------------------------------------------------

// The value of every form of constant is pinned by the suite constants.

TEST_F(KsCItfScannerTest, ConstantValuesStopAtTheTokenEnd) {
    // "0x" without a hex digit is the constant 0; its value must not be read as a hex float.
    std::vector<Token> tokens = scan("0x.8p1");
    // The four tokens of "0x.8p1" are the constant "0", the identifier "x", the constant ".8" with
    // value 0.8, and the identifier "p1".
    ASSERT_EQ(tokens.size(), 4u);
    EXPECT_EQ(tokens[0].code, T::CONSTANT);
    EXPECT_EQ(tokens[0].text, "0");
    EXPECT_EQ(tokens[0].number, 0.0);
    EXPECT_EQ(tokens[1].value, "x");
    EXPECT_EQ(tokens[2].text, ".8");
    EXPECT_DOUBLE_EQ(tokens[2].number, 0.8);
    EXPECT_EQ(tokens[3].value, "p1");

    // An exponent with no digits is given back: "1e+x" yields the constant 1, then "e", '+' and
    // "x" as separate tokens.
    EXPECT_EQ(codes("1e+x"), (std::vector<int>{T::CONSTANT, T::IDENTIFIER, '+', T::IDENTIFIER}));
    // "1..2" splits into "1." with value 1.0 and ".2" with value 0.2.
    tokens = scan("1..2");
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[0].number, 1.0);
    EXPECT_DOUBLE_EQ(tokens[1].number, 0.2);
}

// Integers of up to 15 digits are summed by the scanner itself; longer ones are rounded as the C
// library reads them (a plain sum rounds the 17-digit one below differently).
TEST_F(KsCItfScannerTest, IntegerConstantsHaveTheValueTheCLibraryReads) {
    // Leading zeros and the u, U, l and L suffixes do not change the value. 9007199254740993 is
    // 2^53 + 1, which a double cannot hold, so the C library rounds it to 9007199254740992.
    const struct {
        const char* text;
        double number;
    } cases[] = {
        {"0019", 19.0},
        {"12uL", 12.0},
        {"7l", 7.0},
        {"999999999999999", 999999999999999.0},
        {"9007199254740993", 9007199254740992.0},
        {"51898640301996188", 51898640301996188.0},
        {"8765130134078358579", 8765130134078358579.0},
    };
    for (const auto& c : cases) {
        std::vector<Token> tokens = scan(c.text);
        ASSERT_EQ(tokens.size(), 1u) << c.text;
        EXPECT_EQ(tokens[0].code, T::CONSTANT) << c.text;
        EXPECT_EQ(tokens[0].number, c.number) << c.text;
    }
}

// --- Positions (the suite scanner pins the lines and columns of tokens) -----------------------

TEST_F(KsCItfScannerTest, SyntaxErrorIsReportedAtTheTokenStartLineAndItsEndColumn) {
    KsCItfScanner& scanner = start("\n\n\n  \"abc\n0123456789abcdef\" next");
    ASSERT_EQ(scanner.lex(), T::STRING_LITERAL);
    scanner.error("Syntax error");
    ASSERT_EQ(texts(), (std::vector<std::string>{"ICode test frame error: Syntax error in file "
                                                 "unit, line 4, column 17: Syntax error"}));
    // An error reported through the scanner marks the whole parse as failed.
    EXPECT_FALSE(session->info().isSuccess());
    ASSERT_EQ(scanner.lex(), T::IDENTIFIER);
    EXPECT_EQ(scanner.getLine(), 5);
}

// --- The token buffer --------------------------------------------------------------------------

struct Boundary {
    std::string text;
    std::vector<int> codes;
};

// For identifiers and numbers, 99 characters make a token and 100 are refused, whether or not a
// space follows. For quoted literals the closing quote ends the token, so quote, 98 characters and
// quote (100 in all) still pass. In "0x" plus 97 hex digits the token is 99 characters long; with
// one more digit it reaches 100 and gives LEX_ERROR.
TEST_F(KsCItfScannerTest, TheAutomatonNeverReadsTheHundredthCharacterOfAToken) {
    const Boundary cases[] = {
        {std::string(99, 'a') + " ", {T::IDENTIFIER}},
        {std::string(99, 'a'), {T::IDENTIFIER}},
        {std::string(100, 'a'), {T::LEX_ERROR}},
        {std::string(100, 'a') + " ", {T::LEX_ERROR}},
        {"int " + std::string(99, 'b') + ";", {T::INT, T::IDENTIFIER, ';'}},
        {std::string(99, '7') + ";", {T::CONSTANT, ';'}},
        {std::string(100, '7'), {T::LEX_ERROR}},
        {"0x" + std::string(97, 'F') + " ", {T::CONSTANT}},
        {"0x" + std::string(98, 'F'), {T::LEX_ERROR}},
        {"1." + std::string(97, '5') + ";", {T::CONSTANT, ';'}},
        {"1." + std::string(98, '5') + ";", {T::LEX_ERROR}},
        // The read-ahead counts even where the token turns out shorter: after 97 digits the
        // automaton reads "e+" hoping for an exponent.
        {std::string(97, '1') + "e+x", {T::CONSTANT, T::IDENTIFIER, '+', T::IDENTIFIER}},
        {std::string(98, '1') + "e+x", {T::LEX_ERROR}},
        // A closed literal ends its token: the character after it is never read.
        {"\"" + std::string(98, 's') + "\"", {T::STRING_LITERAL}},
        {"\"" + std::string(99, 's') + "\"", {T::LEX_ERROR}},
        {"'" + std::string(98, 's') + "'", {T::CONSTANT}},
        {"L'" + std::string(98, 's') + "'", {T::LEX_ERROR}},
    };
    for (const Boundary& c : cases)
        EXPECT_EQ(codes(c.text), c.codes) << c.text.size() << ": " << c.text;
}

// A quote that is never closed is dropped and the text after it is scanned as ordinary tokens. The
// quoted text can be skipped only while it would have fit the buffer: quote plus 98 spaces passes,
// and quote plus 99 spaces is an overflow.
TEST_F(KsCItfScannerTest, UnterminatedQuoteIsSkippedWhileItsLiteralFitsTheBuffer) {
    const Boundary cases[] = {
        {"\"abc def", {T::IDENTIFIER, T::IDENTIFIER}},
        {"'abc", {T::IDENTIFIER}},
        {"L\"abc", {T::IDENTIFIER, T::IDENTIFIER}},
        {"\"" + std::string(98, ' '), {}},
        {"\"" + std::string(97, ' ') + "x", {T::IDENTIFIER}},
        {"\"" + std::string(99, ' '), {T::LEX_ERROR}},
        {"x \"" + std::string(120, ' ') + "\n", {T::IDENTIFIER, T::LEX_ERROR}},
        // A backslash takes any character but a newline, and nothing at the end of the text.
        {"\"a\\\nb\"", {T::IDENTIFIER, T::IDENTIFIER}},
        {"\"abc\\", {T::IDENTIFIER}},
        {"'\\", {}},
        {"''", {}},
        // Bytes of 128 or more end a literal's chance.
        {"\"\xe4\" x", {T::IDENTIFIER}},
    };
    for (const Boundary& c : cases)
        EXPECT_EQ(codes(c.text), c.codes) << c.text;

    std::vector<Token> tokens = scan("\"abc def");
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[0].value, "abc");
    // "abc" ends at column 3, not 4, because the dropped quote does not move the column.
    EXPECT_EQ(tokens[0].column, 3);
}

TEST_F(KsCItfScannerTest, OverflowIsReportedOnceWhereTheRefusedTokenStarts) {
    KsCItfScanner& scanner = start("x\n  yy " + std::string(150, 'z') + " w");
    ASSERT_EQ(scanner.lex(), T::IDENTIFIER);
    ASSERT_EQ(scanner.lex(), T::IDENTIFIER);
    EXPECT_EQ(scanner.lex(), T::LEX_ERROR);
    EXPECT_EQ(texts(), (std::vector<std::string>{"ICode test frame error: Syntax error in file "
                                                 "unit, line 2, column 5: Token buffer overflow"}));
    EXPECT_FALSE(session->info().isSuccess());
    // The file is abandoned: the scanner has nothing more to give.
    EXPECT_EQ(scanner.lex(), T::END_OF_INPUT);
    EXPECT_EQ(scanner.lex(), T::END_OF_INPUT);
    EXPECT_EQ(messages().size(), 1u);
}

// --- Characters no token takes ----------------------------------------------------------------

TEST_F(KsCItfScannerTest, IgnoredCharactersVanishWithoutMovingTheColumn) {
    // The ignored set is '#', '$', '@', '`', backslash, DEL, CR, and every control character
    // except tab, newline, vertical tab and form feed.
    captureOutput();
    std::string ignored = "#$@`\\\x7f\r";
    for (char c = 1; c < 32; ++c)
        if (c != '\t' && c != '\n' && c != '\v' && c != '\f')
            ignored += c;
    std::vector<Token> tokens = scan(ignored + "a" + ignored + "b");
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[0].value, "a");
    // "a" ends at column 1 and "b" at column 2, so none of the ignored characters before either
    // one counts as a column, and none reaches the output.
    EXPECT_EQ(tokens[0].column, 1);
    EXPECT_EQ(tokens[1].value, "b");
    EXPECT_EQ(tokens[1].column, 2);
    EXPECT_EQ(outputText(), "");
}

// Bytes of 128 or more outside a literal are written to the scanner output and give no token.
// Between quotes they only cancel the literal, so the quotes vanish and the byte passes through.
TEST_F(KsCItfScannerTest, HighBytesPassThroughToTheOutput) {
    captureOutput();
    std::vector<Token> tokens = scan("\xe4"
                                     "a\xff\xff"
                                     "b\x80 '\xe9'");
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[0].value, "a");
    EXPECT_EQ(tokens[0].column, 1);
    EXPECT_EQ(tokens[1].value, "b");
    EXPECT_EQ(tokens[1].column, 2);
    EXPECT_EQ(outputText(), "\xe4\xff\xff\x80\xe9");
}

// With no scanner output registered, high bytes are simply dropped.
TEST_F(KsCItfScannerTest, HighBytesWithoutAnOutputAreSkipped) {
    EXPECT_EQ(codes("\xfe"
                    "a\xff"),
              (std::vector<int>{T::IDENTIFIER}));
}

// --- Comments ----------------------------------------------------------------------------------

struct Comment {
    const char* text;
    std::vector<int> codes;
    const char* output;
};

TEST_F(KsCItfScannerTest, CommentBodiesGoToTheOutputWithoutStars) {
    const Comment cases[] = {
        {"a/* x*y **/b", {T::IDENTIFIER, T::IDENTIFIER}, " xy /"},
        {"/**/", {}, "/"},
        {"/*/ x */;", {';'}, "/ x /"},
        {"/* a */ /* b */", {}, " a / b /"},
        {"/* line\n\tend */x", {T::IDENTIFIER}, " line\n\tend /"},
        {"/* open", {}, " open"},
        {"/* open *", {}, " open "},
        {"/*", {}, ""},
        {"x/", {T::IDENTIFIER, '/'}, ""},
        {"/* \xe4 */", {}, " \xe4 /"},
    };
    for (const Comment& c : cases) {
        captureOutput();
        EXPECT_EQ(codes(c.text), c.codes) << c.text;
        EXPECT_EQ(outputText(), c.output) << c.text;
        KsCHostMessageServer::setScannerOutput(nullptr);
    }
}

TEST_F(KsCItfScannerTest, LongCommentsAreNotTokens) {
    std::string body(5000, 'c');
    std::vector<Token> tokens = scan("/*" + body + "\n*/ x");
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(tokens[0].line, 2);
    EXPECT_EQ(tokens[0].column, 4);
    EXPECT_TRUE(messages().empty());
}

// --- End of input ------------------------------------------------------------------------------

TEST_F(KsCItfScannerTest, NulInsideTheTextIsIgnoredAndTheTextGoesOn) {
    // The NUL between "a" and "b" is skipped without moving the column, so "b" ends at column 2.
    KsCItfScanner& scanner = start(std::string("a\0b", 3));
    EXPECT_EQ(scanner.lex(), T::IDENTIFIER);
    EXPECT_EQ(scanner.lex(), T::IDENTIFIER);
    EXPECT_STREQ(scanner.getTokenText(), "b");
    EXPECT_EQ(theColumn, 2);
    // The end of the text is final.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(scanner.lex(), T::END_OF_INPUT);
        EXPECT_STREQ(scanner.getTokenText(), "");
    }
    // No literal holds a NUL: its quote is ignored and what follows is scanned.
    EXPECT_EQ(codes(std::string("\"a\0b\"", 5)), (std::vector<int>{T::IDENTIFIER, T::IDENTIFIER}));
    // A comment goes on past a NUL.
    EXPECT_EQ(codes(std::string("/* a\0 */ x", 11)), (std::vector<int>{T::IDENTIFIER}));
    EXPECT_EQ(codes(std::string("\0\0;", 3)), (std::vector<int>{';'}));
    EXPECT_EQ(codes(""), (std::vector<int>{}));
}

// Each case starts at a given position with `setStartPosition`. Lines and columns stop at INT_MAX
// instead of wrapping. From line INT_MAX - 1, "b" lands on INT_MAX and "c", two newlines later,
// stays there. The same holds for newlines inside comments and literals, and for columns moved by
// characters, tabs or comments.
TEST_F(KsCItfScannerTest, LinesAndColumnsStopAtTheLargestInt) {
    struct Case {
        int line, column;
        const char* text;
        int lastLine, lastColumn;
    };
    const Case cases[] = {
        {INT_MAX - 1, 0, "a\nb\n\nc", INT_MAX, 1},
        {INT_MAX - 1, 0, "a /* \n\n */ b", INT_MAX, 6},
        {INT_MAX - 1, 0, "\"\n\n\n\" b", INT_MAX, 3},
        {1, INT_MAX - 2, "abcdef", 1, INT_MAX},
        {1, INT_MAX - 2, "   \t  x", 1, INT_MAX},
        {1, INT_MAX - 9, "\"\t\t\" x", 1, INT_MAX},
        {1, INT_MAX - 1, "/* */ ;", 1, INT_MAX},
    };
    for (const Case& c : cases) {
        KsCItfScanner& scanner = start(c.text);
        scanner.setStartPosition(c.line, c.column);
        Token last;
        for (Token t = next(); t.code != T::END_OF_INPUT; t = next())
            last = t;
        EXPECT_EQ(last.line, c.lastLine) << c.text;
        EXPECT_EQ(last.column, c.lastColumn) << c.text;
    }
}

// --- Token text ----------------------------------------------------------------------------------

// --- Without a parse info ----------------------------------------------------------------------

// --- Large inputs ------------------------------------------------------------------------------

TEST_F(KsCItfScannerTest, MegabyteRunsOfOneCharacterClass) {
    // 1 << 20 is 1048576 characters for each run.
    constexpr std::size_t kSize = 1 << 20;
    struct Run {
        char c;
        std::size_t tokens; // up to the end or the LEX_ERROR
        int lastCode;
    };
    // Spaces, newlines, tabs, ignored characters and lone quote marks give no token. Pairs of
    // double quotes make empty literals and pairs of '+' make INC_OP, so each gives half as many
    // tokens as characters. Each ';' is one token. A megabyte of 'a' or '9' is a single token past
    // the buffer, so it gives one LEX_ERROR.
    const Run runs[] = {
        {' ', 0, 0},
        {'\n', 0, 0},
        {'\t', 0, 0},
        {'#', 0, 0},
        {'\r', 0, 0},
        {'\'', 0, 0},
        {'\\', 0, 0},
        {'"', kSize / 2, T::STRING_LITERAL},
        {'+', kSize / 2, T::INC_OP},
        {';', kSize, ';'},
        {'a', 1, T::LEX_ERROR},
        {'9', 1, T::LEX_ERROR},
    };
    for (const Run& run : runs) {
        KsCItfScanner& scanner = start(std::string(kSize, run.c));
        std::size_t count = 0;
        int last = 0;
        // The `count <= kSize` test stops a scanner that keeps returning tokens, so a failure
        // cannot hang the loop.
        for (int code; count <= kSize && (code = scanner.lex()) != T::END_OF_INPUT;) {
            ++count;
            last = code;
            if (code == T::LEX_ERROR)
                break;
        }
        EXPECT_EQ(count, run.tokens) << int(run.c);
        EXPECT_EQ(last, run.lastCode) << int(run.c);
    }

    KsCItfScanner& scanner = start(std::string(kSize, '\n') + "x");
    ASSERT_EQ(scanner.lex(), T::IDENTIFIER);
    EXPECT_EQ(scanner.getLine(), static_cast<int>(kSize) + 1);

    std::vector<Token> tokens = scan(std::string(kSize, '\t') + "x");
    ASSERT_EQ(tokens.size(), 1u);
    // Every tab here starts at a multiple of eight and moves the column by eight, so "x" ends at 8
    // * 2^20 + 1.
    EXPECT_EQ(tokens[0].column, static_cast<int>(kSize) * 8 + 1);

    captureOutput();
    // The high bytes reach the output one for one, while the stars of the unclosed comment are not
    // written, so exactly kSize bytes arrive.
    EXPECT_EQ(codes(std::string(kSize, '\xf0') + "/*" + std::string(kSize, '*')),
              (std::vector<int>{}));
    EXPECT_EQ(outputText().size(), kSize);
}

// Random text over the characters that start, continue or break tokens: every token the
// scanner cuts out must be found in the text in order, and must scan to itself when alone.
TEST_F(KsCItfScannerTest, RandomTextCutsIntoTokensThatStandAlone) {
    // The alphabet mixes characters that start, continue, break or cancel tokens, and the fixed
    // seed makes every run cut the same texts.
    const std::string alphabet = "aLx_0189.eEuU+-'\"\\/*\n\t <>=:%|&#\r\xe4";
    std::mt19937 random(20240611);
    for (int round = 0; round < 400; ++round) {
        std::string text;
        std::size_t length = random() % 300;
        for (std::size_t i = 0; i < length; ++i)
            text += alphabet[random() % alphabet.size()];
        std::vector<Token> tokens = scan(text);
        std::size_t from = 0;
        for (const Token& t : tokens) {
            if (t.code == T::LEX_ERROR)
                break;
            // Each token's text must be found after the end of the previous one, so the tokens
            // follow the text in order and none is made up.
            std::size_t at = text.find(t.text, from);
            ASSERT_NE(at, std::string::npos) << text;
            from = at + t.text.size();
            // A token scanned alone, with a space to end it, must give back the same code, text,
            // string and number; this shows that no token depends on what surrounded it.
            std::vector<Token> alone = scan(t.text + " ");
            ASSERT_EQ(alone.size(), 1u) << t.text;
            EXPECT_EQ(alone[0].code, t.code) << t.text;
            EXPECT_EQ(alone[0].text, t.text);
            EXPECT_EQ(alone[0].value, t.value);
            EXPECT_EQ(alone[0].number, t.number) << t.text;
        }
    }
}

} // namespace
