// The generator's top level over whole runs: which declarations and definitions it takes, and
// the one message, at the construct's position, of each it refuses.
#include "ItfGenerationFixture.h"

namespace {

// Prefix of every refusal met while walking the parsed tree; each case's error supplies the rest,
// "line L, column C: text". The file appears as "t", the name of "t.itf" without its extension.
constexpr const char* kTraversal =
    "ICode test frame error: Error traversing syntax tree in file t, ";
// Bare prefix for messages that carry no file or position, such as the unknown type names below.
constexpr const char* kError = "ICode test frame error: ";

// A source of one file "t.itf" and the one error it must end in ("" when the run succeeds).
struct Case {
    const char* source;
    // Only its first character is read to pick the branch, so it must never be null; the empty
    // string marks a run that must succeed.
    const char* error;
};

// Runs whole source files through the generator and compares the complete message list of each
// run.
class KsCItfICodeGeneratorTest : public ItfGenerationTest {
protected:
    // Runs each case on its own; the error is expected behind `prefix`.
    template <std::size_t N> void expectOutcomes(const Case (&cases)[N], const char* prefix) {
        // The message server is shared across runs, so it is cleared before each case; otherwise a
        // case would see the messages of the cases before it and its one-message check would fail.
        for (const Case& c : cases) {
            KsCHostMessageServer::instance().clear();
            bool ok = run(c.source);
            // A successful case must also leave no message at all, not even a warning; continue
            // skips the failure checks.
            if (*c.error == '\0') {
                EXPECT_TRUE(ok) << c.source;
                EXPECT_EQ(texts(), std::vector<std::string>{}) << c.source;
                continue;
            }
            EXPECT_FALSE(ok) << c.source;
            // Exactly one message, compared whole: prefix plus the case's error. Streaming the
            // source labels which case failed, since all cases share one test.
            EXPECT_EQ(texts(), std::vector<std::string>{std::string(prefix) + c.error}) << c.source;
        }
    }
};

// Refused declarations are placed at their end: "static int x;" has 13 characters and its
// semicolon, column 13, carries the error. Widths are checked as values, so zero, negative,
// fractional and non-constant widths are refused, as is 16777217, which is also 0x1000001. Initial
// values must fill every width exactly: too few, too many, or a short or missing inner row all
// fail.
TEST_F(KsCItfICodeGeneratorTest, DeclarationsOutsideTheSupportedFormsAreRefused) {
    const Case cases[] = {
        {"static int x;", "line 1, column 13: Unsupported language element"},
        {"const int x;", "line 1, column 12: Unsupported language element"},
        {"int x, y;", "line 1, column 9: Unsupported language element"},
        {"int;", "line 1, column 4: Unsupported language element"},
        {"int *p = 0;", "line 1, column 11: Unsupported language element"},
        {"int **p;", "line 1, column 8: Unsupported language element"},
        {"int (x);", "line 1, column 8: Unsupported language element"},
        {"int v[];", "line 1, column 8: Unsupported language element"},
        {"int v[2] = {1, 1+1};", "line 1, column 20: Unsupported language element"},
        {"int v[2] = {1, (2)};", "line 1, column 20: Unsupported language element"},
        {"int v[2] = {1, --2};", "line 1, column 20: Unsupported language element"},
        {"int v[2] = 5;", "line 1, column 13: Unsupported language element"},
        {"int x = {1};", "line 1, column 12: Unsupported language element"},
        {"int m[2][2] = {1, 2, 3, 4};", "line 1, column 27: Unsupported language element"},
        {"int v[n];", "line 1, column 9: Unsupported language element"},
        {"int v[0];", "line 1, column 9: Unsupported language element"},
        {"int v[-1];", "line 1, column 10: Unsupported language element"},
        {"int v[1.5];", "line 1, column 11: Unsupported language element"},
        {"int v[16777217];", "line 1, column 16: Unsupported language element"},
        {"int m[2][0x1000001];", "line 1, column 20: Unsupported language element"},
        {"int v[2][2][2];", "line 1, column 15: Unsupported language element"},
        {"int f(int a) = 1;", "line 1, column 17: Unsupported language element"},
        {"int v[3] = {1, 2};",
         "line 1, column 18: Number of initial values does not match width(s) of variable"},
        {"int v[1] = {1, 2,};",
         "line 1, column 19: Number of initial values does not match width(s) of variable"},
        {"int m[2][3] = {{1, 2, 3}, {4, 5}};",
         "line 1, column 34: Number of initial values does not match width(s) of variable"},
        {"int m[2][1] = {{1}};",
         "line 1, column 20: Number of initial values does not match width(s) of variable"},
        {"long unsigned x;", "line 1, column 16: Cannot assemble datatype identifier"},
        {"unsigned x;", "line 1, column 11: Cannot assemble datatype identifier"},
        {"long int x;", "line 1, column 11: Cannot assemble datatype identifier"},
        {"union u x;", "line 1, column 10: Cannot assemble datatype identifier"},
        {"struct s { int a; } x;", "line 1, column 22: Cannot assemble datatype identifier"},
        {"sint16 unsigned x;", "line 1, column 18: Cannot assemble datatype identifier"},
    };
    // Every declaration refusal comes from the tree traversal, so all of them carry the traversal
    // prefix.
    expectOutcomes(cases, kTraversal);
}

// Whole definitions are refused at their closing brace, as "f() { }" at column 7 shows, while
// refused parameters are placed inside the parameter list. Old-style parameter declarations, an
// implied int return type, static, pointer returns and unnamed, variadic, void, const,
// double-pointer, function or zero-width parameters are each refused.
TEST_F(KsCItfICodeGeneratorTest, FunctionDefinitionsOutsideTheSupportedFormsAreRefused) {
    const Case cases[] = {
        {"int f(a, b) int a; int b; { }", "line 1, column 29: Unsupported language element"},
        {"f() { }", "line 1, column 7: Unsupported language element"},
        {"f(a) int a; { }", "line 1, column 15: Unsupported language element"},
        {"static int f() { }", "line 1, column 18: Unsupported language element"},
        {"int *f() { }", "line 1, column 12: Unsupported language element"},
        {"int f(a, b) { }", "line 1, column 15: Unsupported language element"},
        {"long unsigned f() { }", "line 1, column 21: Cannot assemble datatype identifier"},
        // Parameters: each refused at its own position.
        {"void f(int a, ...) { }", "line 1, column 17: Unsupported language element"},
        {"void f(void) { }", "line 1, column 12: Unsupported language element"},
        {"void f(int) { }", "line 1, column 11: Unsupported language element"},
        {"void f(int *) { }", "line 1, column 13: Unsupported language element"},
        {"void f(const int a) { }", "line 1, column 19: Unsupported language element"},
        {"void f(int **a) { }", "line 1, column 15: Unsupported language element"},
        {"void f(int g()) { }", "line 1, column 15: Unsupported language element"},
        {"void f(int a[0]) { }", "line 1, column 16: Unsupported language element"},
    };
    expectOutcomes(cases, kTraversal);
}

// The first case lists names that resolve and so must succeed; "unsigned" combines with short, int
// and long but not with char, and no "signed" form, struct tag or enum tag is known. These
// messages carry no position, hence the bare prefix.
TEST_F(KsCItfICodeGeneratorTest, TypeNamesResolveThroughTheDataTypeServer) {
    const Case cases[] = {
        {"void v; char c; short s; unsigned short us; int i; unsigned int ui; long l; "
         "unsigned long ul; float f; double d; UNDEFINED_TYPE u; sint16 t; boolean b;",
         ""},
        {"unsigned char c;", "Undeclared identifier of datatype: unsigned char"},
        {"signed char c;", "Undeclared identifier of datatype: signed char"},
        {"signed short c;", "Undeclared identifier of datatype: signed short"},
        {"signed int c;", "Undeclared identifier of datatype: signed int"},
        {"signed long c;", "Undeclared identifier of datatype: signed long"},
        {"struct point p;", "Undeclared identifier of datatype: struct point"},
        {"enum colour c;", "Undeclared identifier of datatype: enum colour"},
    };
    expectOutcomes(cases, kError);
}

} // namespace
