// itf-run's check mode as a suite author meets it: passing and failing suites, the diff, the
// closing count, writing expectations, and the usage errors that stop before any run.
#include "ItfTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The exit status and standard output come from runCommand; the error text is read back from the
// file the shell redirected standard error into.
struct Outputs {
    int status;
    std::string out;
    std::string err;
};

// Reads in binary mode, so CR LF bytes reach the caller unchanged and expectation files can be
// compared byte for byte.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The message for an a.itf holding "int f() { x = ; }": counting from 1, the ';' after '=' is
// character 15, which gives "column 15".
const std::string kSyntaxErrorA = "error 38000: ICode test frame error: Syntax error in file a, "
                                  "line 1, column 15: Syntax error\n";

// Each test gets two fresh temporary folders: root holds the suites, and scratch holds the
// captured standard error.
class ItfCheckTest : public ::testing::Test {
protected:
    // itf-run with `args`, run from `root`, so that suites can be named relative to it.
    Outputs itfRun(const std::string& args) const {
        // Standard error goes to scratch rather than root, so the captured file never lands among
        // or inside the suites the run searches.
        fs::path errFile = scratch.path() / "stderr.txt";
        // The shell first changes into root, so suite names and the paths itf-run prints (such as
        // "column/expected/messages.txt") are relative to root. The arguments are passed unquoted.
        auto r = runCommand("cd " + root.path().string() + " && " + ITF_RUN_PATH + " " + args +
                            " 2>" + errFile.string());
        // The error file is read only after runCommand has returned, so it holds everything the
        // run wrote.
        return {r.status, r.out, readText(errFile)};
    }

    // A suite folder under `root` with test files and, when given, its expectation files.
    void suite(const std::string& name,
               const std::vector<std::pair<std::string, std::string>>& files,
               const std::string* messages = nullptr, const std::string* listing = nullptr) const {
        // The expected/ folder is always made, even when no expectation file is given; an
        // expected/ folder alone already makes a folder a suite.
        fs::create_directories(root.path() / name / "expected");
        for (const auto& [file, content] : files)
            root.write(name + "/" + file, content);
        // A null pointer writes no file, which makes a missing expectation; a pointer to an empty
        // string writes an empty file, which expects empty output.
        if (messages)
            root.write(name + "/expected/messages.txt", *messages);
        if (listing)
            root.write(name + "/expected/icode.txt", *listing);
    }
    // The usual shape: expected messages, no ICode (a syntax error stops the generation).
    void syntaxSuite(const std::string& name, const std::string& messages) const {
        // Expects an empty icode.txt, because the syntax error stops the generation.
        const std::string empty;
        suite(name, {{"a.itf", "int f() { x = ; }\n"}}, &messages, &empty);
    }

    // Every suite written by suite() and every path itf-run prints lies under this folder.
    ItfTempDir root;
    ItfTempDir scratch;
};

// Each of the three suites fails in a different file. The diff is printed in unified form with one
// hunk per differing file, in argument order, followed by the count.
TEST_F(ItfCheckTest, AMismatchShowsTheDiffOfEveryFileThatDiffers) {
    // A wrong column; the right messages but the wrong result line; a listing where none is made.
    const std::string wrongColumn = "error 38000: ICode test frame error: Syntax error in file a, "
                                    "line 1, column 14: Syntax error\n";
    // Column 14 against the real 15, so the first line differs and the second is context.
    syntaxSuite("column", wrongColumn + "result: false\n");
    // The message line matches and is shown as context (a leading blank); only the result line
    // differs.
    syntaxSuite("result", kSyntaxErrorA + "result: true\n");
    const std::string messages = kSyntaxErrorA + "result: false\n";
    const std::string listing = "file a\n";
    // The messages match, so only icode.txt is shown; its hunk "@@ -1 +0,0 @@" removes one
    // expected line and adds none.
    suite("listing", {{"a.itf", "int f() { x = ; }\n"}}, &messages, &listing);
    auto r = itfRun("--check column result listing");
    // Status 1 means at least one suite failed; usage errors use 2.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              "FAIL: column\n--- column/expected/messages.txt\n+++ actual\n@@ -1,2 +1,2 @@\n-" +
                  wrongColumn + "+" + kSyntaxErrorA +
                  " result: false\n"
                  "FAIL: result\n--- result/expected/messages.txt\n+++ actual\n"
                  "@@ -1,2 +1,2 @@\n " +
                  kSyntaxErrorA +
                  "-result: true\n+result: false\n"
                  "FAIL: listing\n--- listing/expected/icode.txt\n+++ actual\n"
                  "@@ -1 +0,0 @@\n-file a\n"
                  "0 passed, 3 failed\n");
}

// Four suites, each with its own folder, run in the order they are named.
TEST_F(ItfCheckTest, CountsSuitesEachWithItsOwnFilesAndMessages) {
    // Each suite sees only its own folder and a cleared message server: a run that stayed in
    // one folder or kept the previous suite's messages fails the others.
    syntaxSuite("one", kSyntaxErrorA + "result: false\n");
    // "int b b;": the second 'b' is character 7, where the parse stops.
    const std::string twoMessages = "error 38000: ICode test frame error: Syntax error in file b, "
                                    "line 1, column 7: Syntax error\nresult: false\n";
    const std::string empty;
    suite("two", {{"b.itf", "int b b;"}}, &twoMessages, &empty);
    const std::string threeMessages = "error 38000: ICode test frame error: Syntax error in "
                                      "file c, line 3, column 1: Syntax error\nresult: false\n";
    suite("three", {{"c.itf", "int g() {\n  return 1\n}\n"}}, &threeMessages, &empty);
    // This suite expects no message, so it fails. "three" runs after it and must still pass, which
    // it can only do if the failed run's messages are not carried over.
    syntaxSuite("stale", "result: false\n");

    // The arguments are in a different order from how the suites were written, so the verdicts
    // must follow the order of the arguments.
    auto r = itfRun("--check one two stale three");
    EXPECT_EQ(r.status, 1);
    // Keeps only the verdict lines and drops the diff printed under the failed suite.
    std::istringstream lines(r.out);
    std::vector<std::string> verdicts;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("PASS: ", 0) == 0 || line.rfind("FAIL: ", 0) == 0)
            verdicts.push_back(line);
    EXPECT_EQ(verdicts,
              (std::vector<std::string>{"PASS: one", "PASS: two", "FAIL: stale", "PASS: three"}));
    // The leading "\n" makes sure the count is a whole last line of its own.
    EXPECT_TRUE(r.out.ends_with("\n3 passed, 1 failed\n")) << r.out;
}

TEST_F(ItfCheckTest, UpdateWritesExpectationsThatThenPass) {
    // b.itf is valid, but the messages name only file a, as in kSyntaxErrorA.
    suite("s", {{"a.itf", "int f() { x = ; }\n"}, {"b.itf", "int ok;\n"}});
    // Removes the expected/ folder that suite() made, so the update has to create the folder
    // itself.
    fs::remove(root.path() / "s" / "expected");
    auto update = itfRun("--check --update s");
    EXPECT_EQ(update.status, 0) << update.err;
    // An update prints "updated NAME" instead of a verdict, and no count.
    EXPECT_EQ(update.out, "updated s\n");
    EXPECT_EQ(readText(root.path() / "s/expected/messages.txt"), kSyntaxErrorA + "result: false\n");
    // Only the listing's existence is checked here; its content is checked by the passing run
    // below.
    EXPECT_TRUE(fs::is_regular_file(root.path() / "s/expected/icode.txt"));

    auto check = itfRun("--check s");
    EXPECT_EQ(check.status, 0) << check.out;
    EXPECT_EQ(check.out, "PASS: s\n1 passed, 0 failed\n");
    // A passing check writes nothing to standard error.
    EXPECT_EQ(check.err, "");

    // Updating overwrites what a stale expectation said.
    root.write("s/expected/messages.txt", "result: true\n");
    // This update must replace the wrong "result: true" for the next check to pass.
    EXPECT_EQ(itfRun("--check --update s").status, 0);
    EXPECT_EQ(itfRun("--check s").status, 0);
}

// A suite's own host.json is used in place of the configuration given with --dd; a suite without
// one uses the --dd file.
TEST_F(ItfCheckTest, SuiteHostConfigurationWinsOverDd) {
    // "speed_t" is a type name only where a configuration makes it one; where it is not, the
    // parse stops at "v" instead of at the second line's error.
    auto config = [](const std::string& typedefName) {
        // Builds a configuration with a single typedef named typedefName under Pool/Typedefs. The
        // other fields are the same for every call.
        return R"({"dataDictionary": [{"name": "Pool", "children": [{"name": "Typedefs", )"
               R"("kind": "typedefGroup", "children": [{"name": ")" +
               typedefName + R"(", "kind": "typedef", "baseType": 3, "type": "int16"}]}]}]})";
    };
    const std::string file = "speed_t v;\nint f() { x = ; }\n";
    const std::string secondLine = "error 38000: ICode test frame error: Syntax error in file a, "
                                   "line 2, column 15: Syntax error\nresult: false\n";
    const std::string empty;
    // "own" carries its own configuration that makes speed_t a type; "shared" has none.
    suite("own", {{"a.itf", file}, {"host.json", config("speed_t")}}, &secondLine, &empty);
    suite("shared", {{"a.itf", file}}, &secondLine, &empty);
    root.write("other.json", config("other_t"));
    root.write("speed.json", config("speed_t"));

    auto withOther = itfRun("--dd other.json --check own shared");
    EXPECT_EQ(withOther.status, 1);
    EXPECT_NE(withOther.out.find("PASS: own\n"), std::string::npos) << withOther.out;
    EXPECT_NE(withOther.out.find("FAIL: shared\n"), std::string::npos) << withOther.out;
    EXPECT_NE(withOther.out.find("+error 38000: ICode test frame error: Syntax error in file a, "
                                 "line 1, column 9: Syntax error\n"),
              std::string::npos)
        << withOther.out;

    // When --dd also declares speed_t, both suites pass.
    auto withSpeed = itfRun("--dd speed.json --check own shared");
    EXPECT_EQ(withSpeed.status, 0) << withSpeed.out;
}

// A usage error runs nothing, prints nothing on standard output and says why in one line.
TEST_F(ItfCheckTest, UsageErrorsRunNothing) {
    // "good" has no expectation files, so any run that started with --update would write them; the
    // checks at the end rely on this.
    suite("good", {{"a.itf", "int f() { x = ; }\n"}});
    // Has a subfolder but no *.itf file and no expected/ folder, so no suite is found below it.
    fs::create_directories(root.path() / "bare/sub");
    root.write("bare/sub/notes.txt", "no test file");
    root.write("bad.json", "{ not json");
    // An empty err accepts any single line that begins with "itf-run: "; otherwise the exact text
    // is required.
    struct Case {
        std::string args;
        std::string err; // empty: any one-line reason
    };
    // Each case must be refused before anything runs, for example an unknown option, a value
    // outside its accepted set, an unreadable configuration, or a missing folder.
    const Case cases[] = {
        {"--check --update good nowhere", "itf-run: not a directory: nowhere\n"},
        {"--check --update good bare",
         "itf-run: no suite below bare (a suite is a folder holding *.itf files or an expected/ "
         "folder)\n"},
        {"--check", "itf-run: --check needs at least one DIR\n"},
        {"--update good", ""},
        {"--list good", ""},
        {"--check --format json good", ""},
        {"--check --dump-tree out good", ""},
        {"--check --default-level FAST good", ""},
        {"good bare", ""},
        {"--no-such-option good", "itf-run: The following argument was not expected: "
                                  "--no-such-option (itf-run --help lists the options)\n"},
        {"--dd /nonexistent/config.json good", "itf-run: /nonexistent/config.json: cannot read "
                                               "the host configuration: No such file or "
                                               "directory\n"},
        {"--dd bad.json good", ""},
        {"--format xml good", ""},
        {"--default-level 3 good", ""},
        {"not-a-dir", ""},
        {"--dump-tree-text --format json good", ""},
        {"--dump-tree-text --dump-tree out good", ""},
        {"--diagnostics clang good", ""},
        {"--diagnostics gcc --format json good", ""},
        {"--diagnostics host --format json good", ""},
        {"--diagnostics-caret sometimes good", ""},
    };
    // Each case must end with status 2 and an empty standard output.
    for (const Case& c : cases) {
        auto r = itfRun(c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
        if (c.err.empty()) {
            // Exactly one newline means exactly one line of reason.
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args << ": " << r.err;
            // rfind at position 0 returns 0 only when the text starts with the prefix.
            EXPECT_EQ(r.err.rfind("itf-run: ", 0), 0u) << c.args << ": " << r.err;
        } else {
            EXPECT_EQ(r.err, c.err) << c.args;
        }
    }
    // The usage error came before any run: nothing was written for the good suite.
    EXPECT_FALSE(fs::exists(root.path() / "good/expected/messages.txt"));
    // "out" is the --dump-tree target in several cases; its absence shows that no dump began.
    EXPECT_FALSE(fs::exists(root.path() / "out"));
}

// Each broken suite is reported as its own FAIL with a one-line reason on standard output. The run
// still ends with status 1, not the usage status 2, and writes nothing to standard error.
TEST_F(ItfCheckTest, ASuitesTroubleStaysInThatSuite) {
    const std::string messages = kSyntaxErrorA + "result: false\n";
    const std::string empty;
    // No expectation files, so the first missing one, messages.txt, is reported.
    suite("all/good", {{"a.itf", "int f() { x = ; }\n"}});
    // The messages are given but the listing pointer is null, so icode.txt is missing.
    suite("all/half", {{"a.itf", "int f() { x = ; }\n"}}, &messages, nullptr);
    // A host.json that is not valid JSON; the reason gives its line and column.
    suite("all/badhost", {{"a.itf", "int f() { x = ; }\n"}, {"host.json", "{ not json"}}, &messages,
          &empty);
    // An options file holding --dd, which a suite's options may not contain.
    suite("all/badoptions", {{"a.itf", "int f() { x = ; }\n"}, {"options", "--dd x.json"}},
          &messages, &empty);
    suite("all/ok", {{"a.itf", "int f() { x = ; }\n"}}, &messages, &empty);
    // The suites are found below "all" and reported in path order, not in the order they were
    // written.
    auto r = itfRun("--check all");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out,
              "FAIL: all/badhost\n"
              "all/badhost/host.json: host configuration: line 1, column 4: not a valid JSON "
              "document: syntax error while parsing object key - invalid literal; last read: "
              "'{ no'; expected string literal\n"
              "FAIL: all/badoptions\n"
              "all/badoptions/options: --dd is no suite option (--default-level, --disable, "
              "--show-internal-info)\n"
              "FAIL: all/good\n"
              "missing expectation file all/good/expected/messages.txt (itf-run --check --update "
              "writes it)\n"
              "FAIL: all/half\n"
              "missing expectation file all/half/expected/icode.txt (itf-run --check --update "
              "writes it)\n"
              "PASS: all/ok\n"
              "1 passed, 4 failed\n");
    // An update writes the suites it can run and reports the others.
    auto update = itfRun("--check --update all");
    // The status is still 1, because badhost and badoptions cannot run even when updating.
    EXPECT_EQ(update.status, 1);
    EXPECT_NE(update.out.find("updated all/good\n"), std::string::npos) << update.out;
    EXPECT_NE(update.out.find("FAIL: all/badhost\n"), std::string::npos) << update.out;
    EXPECT_TRUE(fs::exists(root.path() / "all/good/expected/messages.txt"));
}

TEST_F(ItfCheckTest, SuitesAreFoundAtAnyDepthInPathOrder) {
    const std::string none = "result: true\n";
    // No test files at all: the expected/ folder alone makes the suite, which shows up in the
    // list.
    suite("tree/b", {}, &none, &none); // an expected/ folder alone makes a suite
    // The file name ends in "itf" without a dot and is still taken as a test file; the folders
    // between tree and er are not suites.
    suite("tree/a/deep/er", {{"x_itf", "int x;\n"}});
    suite("tree/a/one", {{"t.itf", "int a;\n"}});
    // A folder inside a suite is not a separate suite and is not listed.
    suite("tree/a/one/inside", {{"t.itf", "int b;\n"}}); // within a suite: no suite
    // A suite below a hidden folder is not found.
    suite("tree/.hidden/s", {{"t.itf", "int c;\n"}});
    // Empty folders add nothing.
    fs::create_directories(root.path() / "tree/empty/folder");
    auto r = itfRun("--check --list tree");
    EXPECT_EQ(r.status, 0) << r.err;
    // Sorted path order: a/deep/er, then a/one, then b.
    EXPECT_EQ(r.out, "tree/a/deep/er\ntree/a/one\ntree/b\n");
    // A suite named itself is found as itself, and the runs go in the same order.
    EXPECT_EQ(itfRun("--check --list tree/a/one").out, "tree/a/one\n");
    // The update runs the same three suites in the same order as the list.
    auto update = itfRun("--check --update tree");
    EXPECT_EQ(update.out, "updated tree/a/deep/er\nupdated tree/a/one\nupdated tree/b\n");
}

TEST_F(ItfCheckTest, ASuitesOptionsHoldForItsPlainAndCheckedRuns) {
    const std::string none = "result: true\n";
    const std::string empty;
    // Disabled, the broken file is not even read.
    suite("off", {{"a.itf", "int f() { x = ; }\n"}, {"options", "--disable\n"}}, &none, &empty);
    auto check = itfRun("--check off");
    EXPECT_EQ(check.status, 0) << check.out;
    // A plain run, without --check, also honours the suite's options and prints nothing.
    auto plain = itfRun("off");
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.out, "");
    // The level by name: the addition is made at CODE.
    suite("code", {{"a.itf", "int a; int f() { a = a + 1; }\n"},
                   {"options", "--default-level=CODE --show-internal-info"}});
    // The second itfRun call only provides the text shown on failure.
    EXPECT_NE(itfRun("code").out.find("a = a + 1;  /* + CODE; = CODE */"), std::string::npos)
        << itfRun("code").out;
    // A refused option names the file.
    root.write("code/options", "--default-level FAST");
    auto refused = itfRun("code");
    // In a plain run, a refused suite option is a usage error (status 2), whereas under --check it
    // is a suite FAIL.
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, "itf-run: code/options: --default-level takes 0, 1, 2, SCALED, "
                           "UNSCALED or CODE, not FAST\n");
}

TEST_F(ItfCheckTest, LineEndsAndAMissingLastNewlineAreNoDifference) {
    // kSyntaxErrorA with its '\n' replaced by CR LF, then "result: false" with no final newline.
    const std::string crlf =
        kSyntaxErrorA.substr(0, kSyntaxErrorA.size() - 1) + "\r\nresult: false";
    const std::string empty;
    suite("s", {{"a.itf", "int f() { x = ; }\n"}}, &crlf, &empty);
    auto r = itfRun("--check s");
    EXPECT_EQ(r.status, 0) << r.out;
    // A real difference shows as the lines themselves.
    const std::string other = "result: true\r\n";
    suite("t", {{"a.itf", "int f() { x = ; }\n"}}, &other, &empty);
    auto differs = itfRun("--check t");
    EXPECT_EQ(differs.status, 1);
    // The hunk shows the expected line removed and both actual lines added, with no CR in either.
    EXPECT_NE(differs.out.find("\n-result: true\n+" + kSyntaxErrorA + "+result: false\n"),
              std::string::npos)
        << differs.out;
}

} // namespace
