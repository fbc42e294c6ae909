/*
 * Generates the front-end suite from one block template that covers the whole language. Each block
 * is written either as a test file or as a plain-C twin by choosing one side of every backquoted
 * spot. generateSuite stamps numbered blocks into files until each reaches a line count.
 * generateSideBySide writes each block to both a test file and one shared C twin, using the same
 * number for both. The twin starts with typedefs for whichever base type names the block uses, so
 * the twin compiles by itself.
 */
#include "ItfSuiteGenerator.h"

#include <array>
#include <string_view>
#include <utility>

namespace {

// One block of the language. "@" stands for a number that makes the block's names its own.
// Each annotated spot is written `test file text`C text`: the test file gets the first part,
// the plain-C twin the second, so both come from this one text and cannot drift apart.
constexpr std::string_view kBlock = R"(/* block @: globals of every form */
`SMB_INFO(VAR_CLASS = GlobalVar, MIN = -100, MAX = 100, SCALE = LSB_1) ``sint16 g_level@;
uint8 g_table@[4] = {1, 2, 3, 4};
`SMB_INFO(LSB = "1, 2, 3, 4", OFFSET = "0, 0, 0, 0") ``sint32 g_matrix@[2][2];
sint16 g_grid@[2][4] = {{1, 2, 3, 4}, {-4, 5, 6, 0x7}};
`SMB_INFO(VAR_CLASS = MacroVar) ``sint16 LIMIT@ = 100;
`SMB_INFO(VAR_CLASS = StaticGlobalVar) ``uint16 g_count@ = 0x1F;
`SMB_INFO(DEFAULT_VAR_CLASS = GLOBAL, FLAGS = -1, IsSfEntryVar = TRUE) ``sint32 g_entry@;
`SMB_INFO(SMB_KIND = SMB_VARIABLE, IsRootInterface = TRUE) ``sint32 g_root@ = -5;
`SMB_INFO(MIN = "0, 0, 0", MAX = "10, 20, 30") ``uint8 g_limits@[3];
float32 g_gain@ = 1.5e3f;
float64 g_ratio@ = .5;
boolean g_flag@;
sint16 *g_pointer@;
char *g_text@;
char g_letter@ = 'a';
char g_newline@ = '\n';
short g_short@ = 012;
unsigned short g_ushort@;
int g_int@ = 10;
unsigned int g_uint@ = 10u;
long g_long@ = 100000L;
unsigned long g_ulong@;
float g_float@ = 0.25f;
double g_double@ = 2.5;
sint8 g_small@ = -1;
uint32 g_wide@;
UNDEFINED_TYPE g_undefined@;
`DEFINE_ITERATION_CONTEXT(NAME = ic@, SLICE = 0:3)
``
/* prototypes */
sint16 shift@(sint16 value, uint8 bits);
`SMB_INFO(FCN_CLASS = MacroFunction) ``sint16 SQUARE@(sint16 v);
`SMB_INFO(DEFAULT_FCN_CLASS = STANDARD, IsRtosGetCounterValueFcn = TRUE) ``void tick@();
sint16 twice@(sint16 v, sint16 *result);

`SMB_INFO(FCN_CLASS = StaticFunction, IsSideEffectFreeFunction = TRUE)
``sint16 shift@(`SMB_INFO(MIN = 0, MAX = 100) ``sint16 value, `SMB_INFO(VAR_CLASS = InputParam) ``uint8 bits)
{
    return value `LEFT(OPLEVEL = CODE)`<<` bits;
}

sint16 twice@(sint16 v, `SMB_INFO(VAR_CLASS = OutputParam) ``sint16 *result)
{
    *result = v + v;
    return v;
}

/* loops, branches and accesses */
`SMB_INFO(FCN_CLASS = StdFunction, SMB_KIND = SMB_FUNCTION)
``sint16 compute@(`SMB_INFO(MIN = 0, MAX = 10) ``sint16 value, uint8 *bytes, float32 gain,
                 sint16 hist[4], sint16 grid[2][4])
{
    sint16 i;
    sint16 sum = 0;
    `SMB_INFO(LSB = 0.5, OFFSET = 0, MIN = -500, MAX = 500) ``sint32 acc = 0;
    uint8 win[4] = {1, 2, 3, 4};
    `SMB_INFO(SMB_KIND = SMB_TEMP_VAR, IsConversionTempVar = TRUE) ``sint16 temp;
    sint16 *cursor;
    for (i = 0; i < 4; i++`; LOOP_INFO(VAR = i); IC_INFO(NAME = ic@)``) {
        sum = sum `ADD(TYPE = sint16, SCALE = LSB_1, MIN = -10, MAX = 10)`+` win[i];
        hist[i] = hist[i + 1] - hist[i - 1] + hist[i * 2];
    }
    for (i = 0; i < 4; i++`; IC_INFO(NAME = ic@, STRICTLY = TRUE); LOOP_INFO(VAR = i)``) {
        acc += grid[1][i];
    }
    for (i = 0; i < value; i++) {
        win[1] = win[2] + 1;
    }
    while (sum > 100`; LOOP_INFO(VAR = sum)``) {
        sum -= (sint16) `CAST(TYPE = sint16) ``(gain * 2.5e1f);
        if (sum < 0) {
            break;
        }
        continue;
    }
    while (temp < 3) {
        temp++;
    }
    do {
        sum = sum >> 1;
    } while (sum != 0 && i < 0x1F);
    do {
        temp--;
    } while (temp > 0`; IC_INFO(NAME = ic@, STRICTLY = TRUE)``);
    `GENERIC_LOOP(IC_INFO(NAME = ic@))`for (i = 0; i <= 3; i++)` {
        win[`IC_INFO(NAME = ic@, OFFSET = 0)`i`] = 0;
    }
    `GENERIC_LOOP(IC_INFO(NAME = ic@, STRICTLY = TRUE); LOOP_INFO(VAR = i))`for (i = 0; i <= 3; i++)` {
        hist[`IC_INFO(NAME = ic@, STRICTLY = TRUE)`i`] = win[i];
    }
    `GENERIC_LOOP(LOOP_INFO(VAR = i); IC_INFO(NAME = ic@))`for (i = 0; i <= 3; i++)` {
        grid[0][i] = hist[`IDX_INFO(STRICTLY = FALSE) ``i];
    }
    if (sum == 0 || value <= 3) {
        sum = value ? value * 2 : -value;
    } else {
        sum = `NOT(OPLEVEL = CODE)`!` sum;
    }
    if (temp) {
        {
            sint16 inner;
            inner = sum;
            {
                uint8 deep = 1;
                deep += inner;
            }
        }
    }
    switch (value) {
    case 1: {
        sum += g_table@[`IDX_INFO(STRICTLY = TRUE) ``2];
        break;
    }
    case 2: {
        sint16 local;
        local = twice@(sum, &temp);
        sum = local;
    }
    default: {
        sum = compute@(`ARG_INFO(TYPE = sint16) ``sum, bytes, gain, hist, grid);
    }
    }
    cursor = &sum;
    *cursor = *cursor + 1;
    g_level@ = sum % 7 + (g_matrix@[0][1] << 2) - ~value;
    sum `MUL_ASSIGN(OPLEVEL = CODE)`*=` 3;
    *bytes = sizeof(sint16) + LIMIT@;
    return sum;
}

/* annotated throughout */
`SMB_INFO(FCN_CLASS = StdFunction, MIN = -1000, MAX = 1000)
``sint32 filter@(`SMB_INFO(LSB = 0.5, OFFSET = 0) ``sint16 input[4],
                `SMB_INFO(SCALE = LSB_2E_4, MIN = -2, MAX = 2) ``sint16 weight, sint32 *state)
{
    sint16 k;
    `SMB_INFO(MIN = -1000, MAX = 1000, SCALE = LSB_1) ``sint32 total = 0;
    `SMB_INFO(LSB = 2, OFFSET = 0) ``sint16 taps[4] = {1, -2, 3, -4};
    `SMB_INFO(VAR_CLASS = LocalVar) ``uint16 rounds = 0;
    `SMB_INFO(DEFAULT_VAR_CLASS = LOCAL) ``float32 decay = 0.75f;
    for (k = 0; k < 4; k++`; IC_INFO(NAME = ic@, STRICTLY = TRUE, OFFSET = 0); LOOP_INFO(VAR = k)``) {
        total = total `ADD(TYPE = sint32, MIN = -1000, MAX = 1000)`+`
                input[k] `MUL(TYPE = sint32, OPLEVEL = UNSCALED)`*` taps[k];
        taps[`IDX_INFO(STRICTLY = TRUE) ``k] = taps[k + 1] `SUB(SCALE = LSB_1, OPLEVEL = CODE)`-` weight;
    }
    while (rounds < 8`; LOOP_INFO(VAR = rounds); IC_INFO(NAME = ic@)``) {
        rounds `ADD_ASSIGN(OPLEVEL = CODE)`+=` 1;
        total = total `RIGHT(TYPE = sint32, OPLEVEL = CODE)`>>` 1;
    }
    do {
        rounds `DEC(OPLEVEL = CODE)`--`;
    } while (rounds > 0`; LOOP_INFO(VAR = rounds)``);
    if (total `GREATER(OPLEVEL = CODE)`>` 1000 `OR(OPLEVEL = CODE)`||` total `LESS(OPLEVEL = CODE)`<` -1000) {
        total = (sint32) `CAST(MIN = -1000, MAX = 1000) ``(total `DIV(OPLEVEL = CODE)`/` 2);
    } else {
        total = total `COND(TYPE = sint32, OPLEVEL = CODE)`?` total : `U_MINUS(OPLEVEL = CODE)`-` total;
    }
    *state = `DEREF(OPLEVEL = CODE)`*` state `ADD(OPLEVEL = CODE)`+` total;
    input[`IC_INFO(NAME = ic@, OFFSET = 0, STRICTLY = FALSE)`0`] = (sint16) decay;
    return total `MOD(TYPE = sint32, OPLEVEL = CODE)`%` 1000;
}

/* every operator, and calls */
void operators@(sint16 a, sint16 b, uint8 u, uint32 w, float32 f)
{
    `SMB_INFO(LSB = 0.5, OFFSET = 0) ``sint32 x;
    boolean flag;
    sint16 *p;
    sint16 out;
    sint16 hist[4];
    sint16 grid[2][4];
    x = a + b - a * b / 3 % 5;
    x = a `MUL(TYPE = sint32, LSB = 0.25, OFFSET = 0, MIN = -1000, MAX = 1000)`*` b;
    x = a `DIV(OPLEVEL = UNSCALED)`/` b;
    x = a `MOD(OPLEVEL = CODE, FLAGS = 4)`%` b;
    x = a `ADD(SCALE = LSB_2E_4, OPLEVEL = SCALED)`+` b `SUB(MIN = -100, MAX = 100)`-` 1;
    x = a * f + -u - -w;
    x = `U_MINUS(TYPE = sint16)`-` a;
    a++;
    b--;
    x = ++a - --b;
    a `INC(OPLEVEL = CODE)`++`;
    `DEC(OPLEVEL = CODE)`--` b;
    x = (a & b) | (a ^ b) | ~a;
    x = (a << 2) + (a >> 1);
    x = a `BITWISE_AND(TYPE = uint8)`&` b `XOR(OPLEVEL = CODE)`^` u `BITWISE_OR(OPLEVEL = CODE)`|` 1;
    x = `COMPL(OPLEVEL = CODE)`~` a `RIGHT(OPLEVEL = CODE)`>>` 1;
    flag = a < b && a > b || a <= b && a >= b;
    flag = a == b || a != b || !a;
    flag = a `LESS(OPLEVEL = CODE)`<` b `AND(OPLEVEL = CODE)`&&` a `GREATER(OPLEVEL = CODE)`>` b;
    flag = a `LE(OPLEVEL = CODE)`<=` b `OR(OPLEVEL = CODE)`||` a `GE(OPLEVEL = CODE)`>=` b;
    flag = a `EQ(OPLEVEL = CODE)`==` b `OR(OPLEVEL = CODE)`||` a `NE(OPLEVEL = CODE)`!=` b;
    a = b = 3;
    a += b;
    a -= b;
    a *= b;
    a /= b;
    a &= b;
    a |= b;
    a `ASSIGN(OPLEVEL = CODE)`=` b;
    a `ADD_ASSIGN(OPLEVEL = CODE)`+=` b;
    a `SUB_ASSIGN(OPLEVEL = CODE)`-=` b;
    a `DIV_ASSIGN(OPLEVEL = CODE)`/=` b;
    a `AND_ASSIGN(OPLEVEL = CODE)`&=` b;
    a `OR_ASSIGN(OPLEVEL = CODE)`|=` b;
    x = a ? a : b;
    x = a `COND(OPLEVEL = CODE)`?` a : b;
    x = (sint32) a + (uint8) `CAST(SCALE = LSB_1) ``b + (int) f;
    x = (float32) `CAST(TYPE = float32, OPLEVEL = CODE) ``w - (unsigned short) u;
    x = sizeof a + sizeof(unsigned long) + sizeof(sint16);
    x = (a, b);
    x = (a `COMMA(OPLEVEL = CODE)`,` b);
    p = &a;
    a = *p;
    p = `REF(OPLEVEL = CODE)`&` b;
    b = `DEREF(OPLEVEL = CODE)`*` p;
    x = 2.0 + 2.5 + 1e10 + 0x7f + 'c' + 012;
    g_text@ = `"two
lines"`"two"
"lines"`;
    out = SQUARE@(a) + SQUARE@(`ARG_INFO(SCALE = LSB_1, OPLEVEL = CODE) ``b);
    tick@();
    g_count@++;
    x = twice@(`ARG_INFO(TYPE = sint32, ACCESS = R, OPLEVEL = CODE) ``1, `ARG_INFO(ACCESS = W_OUTPUT, OPLEVEL = CODE) ``&out);
    x = twice@(`ARG_INFO(LSB = 0.5, OFFSET = 0, ACCESS = RW) ``a, `ARG_INFO(ACCESS = W) ``&out);
    x = shift@(a, u) + compute@(a, &u, f, hist, grid);
    x = filter@(hist, a, `ARG_INFO(ACCESS = RW_OUTPUT) ``&g_entry@);
    return;
}
)";

// Every annotated spot takes three backquotes; an odd one out would swap the two texts of
// every later spot.
constexpr bool wellFormed(std::string_view text) {
    // Counts backquotes only. The static_assert below runs it at compile time, so a template with
    // a count that is not a multiple of three does not build.
    int quotes = 0;
    for (char c : text)
        quotes += c == '`';
    return quotes % 3 == 0;
}
static_assert(wellFormed(kBlock), "every annotated spot is `test file text`C text`");

// Selects which text of each annotated spot appendBlock keeps.
enum class Side { TestFile, Twin };

// The block numbered `number`, as the test file or the twin has it.
void appendBlock(std::string& out, const std::string& number, Side side) {
    // part advances 0, 1, 2, 0 on each backquote, and the backquote itself is dropped. For
    // example, "a`X`Y`b" yields "aXb" for the test file and "aYb" for the twin.
    int part = 0; // 0: common text, 1: test file text of a spot, 2: its C text
    for (char c : kBlock) {
        if (c == '`') {
            part = (part + 1) % 3;
            continue;
        }
        const bool wanted =
            part == 0 || (part == 1 && side == Side::TestFile) || (part == 2 && side == Side::Twin);
        if (!wanted)
            continue;
        // Number substitution applies to every kept character, inside spots as well, so both sides
        // get the same names.
        if (c == '@')
            out += number;
        else
            out += c;
    }
}

// Counts newline characters only; a final line without a newline is not counted.
int linesOf(std::string_view text) {
    int lines = 0;
    for (char c : text)
        lines += c == '\n';
    return lines;
}

bool isWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Finds word only where it is not part of a longer identifier. "sint16" matches in "sint16 x" but
// not in "usint16" or "sint16_t". The search resumes one character past each rejected hit, so a
// later occurrence is still found.
bool hasWord(std::string_view text, std::string_view word) {
    for (std::size_t at = text.find(word); at != std::string_view::npos;
         at = text.find(word, at + 1)) {
        const bool startsWord = at == 0 || !isWordChar(text[at - 1]);
        const std::size_t end = at + word.size();
        if (startsWord && (end == text.size() || !isWordChar(text[end])))
            return true;
    }
    return false;
}

// The C types of the default host's typedefs (host/default_config.json), and of the type that
// stands for none of them.
constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kBaseTypes{{
    {"sint8", "signed char"},
    {"uint8", "unsigned char"},
    {"sint16", "short"},
    {"uint16", "unsigned short"},
    {"sint32", "int"},
    {"uint32", "unsigned int"},
    {"sint64", "long long"},
    {"uint64", "unsigned long long"},
    {"float32", "float"},
    {"float64", "double"},
    {"boolean", "unsigned char"},
    {"UNDEFINED_TYPE", "int"},
}};

// Typedefs for the base type names the twin's code uses, so that it compiles on its own.
std::string twinPrologue() {
    // Renders block 0 as the twin to find the base names in use. Blocks differ only in their
    // number, so one block shows the names of all of them.
    std::string code;
    appendBlock(code, "0", Side::Twin);
    std::string prologue = "/* Plain-C twin of the generated test suite. */\n";
    // Emits one typedef per name found, in table order; for example, "sint16" yields "typedef
    // short sint16;".
    for (const auto& [name, type] : kBaseTypes)
        if (hasWord(code, name))
            prologue += "typedef " + std::string(type) + " " + std::string(name) + ";\n";
    return prologue;
}

std::string fileName(int index) {
    return "module" + std::to_string(index) + ".itf";
}

} // namespace

// Whole blocks are appended until the file reaches at least linesPerFile lines, so a file can run
// past the target by most of a block. A count of zero or less leaves the file empty.
std::vector<ItfGeneratedFile> generateSuite(int files, int linesPerFile) {
    std::vector<ItfGeneratedFile> suite;
    // Block numbers continue across files, so every block name in the suite is unique.
    int number = 0;
    for (int f = 0; f < files; ++f) {
        ItfGeneratedFile file{fileName(f), {}};
        int lines = 0;
        while (lines < linesPerFile) {
            const std::size_t start = file.text.size();
            appendBlock(file.text, std::to_string(number++), Side::TestFile);
            // Counts only the lines of the block just appended, measured from where it started.
            lines += linesOf(std::string_view(file.text).substr(start));
        }
        suite.push_back(std::move(file));
    }
    return suite;
}

// The twin is a single C text holding every block of every file. The running number keeps its
// names from clashing, and each file starts with a comment naming it.
ItfSideBySide generateSideBySide(int files) {
    ItfSideBySide result;
    result.twin = twinPrologue();
    int number = 0;
    for (int f = 0; f < files; ++f) {
        ItfGeneratedFile file{fileName(f), {}};
        result.twin += "\n/* " + file.name + " */\n";
        for (int b = 0; b < kSideBySideBlocksPerFile; ++b) {
            // The same digits go to the test file and the twin, so the two texts declare matching
            // names.
            const std::string digits = std::to_string(number++);
            appendBlock(file.text, digits, Side::TestFile);
            appendBlock(result.twin, digits, Side::Twin);
        }
        result.files.push_back(std::move(file));
    }
    return result;
}
