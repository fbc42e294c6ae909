// itf-run against hostile inputs and outputs: host configurations that are no configuration,
// test file names that would forge report lines, reports and dumps that cannot be written.
// Every such case ends in one line on standard error and the exit status 2.
#include "ItfTestSupport.h"
#include "KsCHostLineText.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Outputs {
    int status;
    std::string out;
    std::string err;
};

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool runsAsRoot() {
    return ::geteuid() == 0;
}

const char* const kValidFile = "sint16 x;\nsint16 f(sint16 a)\n{\n    sint32 sum = 0;\n}\n";
const char* const kSyntaxError = "int f() { x = ; }\n";

class ItfRunHostileTest : public ::testing::Test {
protected:
    // itf-run with `args` (shell words, a redirection of standard output allowed), run from
    // `root`, so that files can be named relative to it.
    Outputs itfRun(const std::string& args) const {
        fs::path errFile = scratch.path() / "stderr.txt";
        fs::remove(errFile);
        auto r = runCommand("cd " + root.path().string() + " && " + ITF_RUN_PATH + " " + args +
                            " 2>" + errFile.string());
        return {r.status, r.out, readText(errFile)};
    }
    // A folder under `root` holding `files`.
    void folder(const std::string& name,
                const std::vector<std::pair<std::string, std::string>>& files) const {
        fs::create_directories(root.path() / name);
        for (const auto& [file, content] : files)
            root.write(name + "/" + file, content);
    }

    ItfTempDir root;
    ItfTempDir scratch;
};

// Each configuration is refused the same way through --dd and as a suite's host.json: the
// file's name as the user gave it, where in the document and why.
TEST_F(ItfRunHostileTest, MalformedConfigurationsAreOneLineAndStatusTwo) {
    auto repeat = [](const std::string& text, int times) {
        std::string out;
        for (int i = 0; i < times; ++i)
            out += text;
        return out;
    };
    const std::string typedefs = R"({"dataDictionary": [{"name": "T", "kind": "typedef", )";
    struct Case {
        std::string content;
        std::string says; // what follows "FILE: host configuration: "
    } cases[] = {
        {"", "the document is empty: a configuration is a JSON object, {} at least"},
        {"{\n  \"scalings\": [],\n  \"variableClasses\": x\n}",
         "line 3, column 22: not a valid JSON document: syntax error while parsing value - "
         "invalid literal; last read: '\"variableClasses\": x'"},
        {"[]", "the document must be a JSON object"},
        {R"({"scalings": {}})", "scalings: must be an array"},
        {R"({"variableClasses": [{"name": "A", "scope": "global", "statik": true}]})",
         "variableClasses[0]: unknown key \"statik\" (known: name, scope, static, macro, file)"},
        {R"({"scalings": [{"key": "K", "lsb": 1, "offset": 0}, {"key": "K", "lsb": 2,
             "offset": 0}]})",
         "scalings[1]: a second scaling of the key \"K\""},
        {R"({"scalings": [], "scalings": []})", "the key \"scalings\" appears twice"},
        {R"({"functionClasses": [], "defaultFunctionClass": "Nope"})",
         "defaultFunctionClass: no function class is named \"Nope\""},
        {typedefs + R"("baseType": 4294967311, "type": "int16"}]})",
         "/T: \"baseType\" must be an integer from -2147483648 to 2147483647, not 4294967311"},
        {typedefs + R"("baseType": 3, "type": ""}]})",
         "/T: unknown \"type\" \"\" (int8, uint8, int16, uint16, int32, uint32, int64, uint64, "
         "bool, float32, float64)"},
        {R"({"dataDictionary": [{"name": "A", "children": [{"name": "t", "kind": "typedef",
             "baseType": 3, "type": "int16"}]}, {"name": "B", "children": [{"name": "t",
             "kind": "typedef", "baseType": 5, "type": "int32"}]}]})",
         "/B/t: a second typedef of the name \"t\" with another type: \"int32\", where /A/t has "
         "\"int16\""},
        {R"({"dataDictionary": [{"name": "DD_v", "kind": "variable", "type": "int",
             "class": "G", "width": 3, "scaling": "TWO"}],
             "scalings": [{"key": "TWO", "lsb": [1, 2], "offset": [0, 0]}],
             "variableClasses": [{"name": "G", "scope": "global"}]})",
         "/DD_v: the scaling \"TWO\": 1 or 3 values for a vector of width 3, 2 given"},
        {"{\"a\\nerror 1: forged\": 1, \"a\\nerror 1: forged\": 2}",
         "the key \"a\\nerror 1: forged\" appears twice"},
        {repeat("[", 100000) + repeat("]", 100000), "the document must be a JSON object"},
        {repeat("{\"x\": ", 100000) + "0" + repeat("}", 100000),
         "the document: unknown key \"x\" (known: dataDictionary, scalings, variableClasses, "
         "functionClasses, defaultVariableClasses, defaultFunctionClass, variableClassKeys, "
         "functionClassKeys, modelFunctions, modelSymbols)"},
    };
    folder("tests", {{"a.itf", kValidFile}});
    for (const Case& c : cases) {
        root.write("bad.json", c.content);
        auto dd = itfRun("--dd bad.json tests");
        EXPECT_EQ(dd.status, 2) << c.says;
        EXPECT_EQ(dd.out, "") << c.says;
        EXPECT_EQ(dd.err, "itf-run: bad.json: host configuration: " + c.says + "\n");

        // In check mode the refusal fails that suite alone, with the same line.
        folder("suite", {{"a.itf", kValidFile}, {"host.json", c.content}});
        auto check = itfRun("--check --update suite");
        EXPECT_EQ(check.status, 1) << c.says;
        EXPECT_EQ(check.out, "FAIL: suite\nsuite/host.json: host configuration: " +
                                 lineText(c.says) + "\n")
            << c.says;
        EXPECT_EQ(check.err, "") << c.says;
        EXPECT_FALSE(fs::exists(root.path() / "suite/expected")) << c.says;
    }
}

TEST_F(ItfRunHostileTest, ConfigurationFilesThatCannotBeReadAreOneLineAndStatusTwo) {
    folder("tests", {{"a.itf", kValidFile}});
    folder("folder.json", {});
    root.write("plain.txt", "{}");
    struct Case {
        std::string args;
        std::string err;
    } cases[] = {
        {"--dd missing.json tests",
         "itf-run: missing.json: cannot read the host configuration: No such file or directory\n"},
        // A folder opens as a file does; only reading it fails.
        {"--dd folder.json tests",
         "itf-run: folder.json: cannot read the host configuration: Is a directory\n"},
        {"--dd plain.txt/host.json tests",
         "itf-run: plain.txt/host.json: cannot read the host configuration: Not a directory\n"},
        // An empty name used to mean the embedded default.
        {"--dd '' tests",
         "itf-run: --dd needs a file name; without --dd the embedded default applies\n"},
    };
    for (const Case& c : cases) {
        auto r = itfRun(c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
        EXPECT_EQ(r.err, c.err) << c.args;
    }
    // A suite's host.json that is a folder is no configuration either.
    folder("suite", {{"a.itf", kValidFile}});
    folder("suite/host.json", {});
    auto check = itfRun("--check --update suite");
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(check.out, "FAIL: suite\nsuite/host.json: cannot read the host configuration: Is a "
                         "directory\n");
    EXPECT_FALSE(fs::exists(root.path() / "suite/expected"));
    // A plain run of the folder takes its host.json too, and is refused the same way.
    auto plain = itfRun("suite");
    EXPECT_EQ(plain.status, 2);
    EXPECT_EQ(plain.err, "itf-run: suite/host.json: cannot read the host configuration: Is a "
                         "directory\n");
}

TEST_F(ItfRunHostileTest, AConfigurationWithoutReadPermissionIsOneLine) {
    if (runsAsRoot())
        GTEST_SKIP() << "root reads every file";
    folder("tests", {{"a.itf", kValidFile}});
    root.write("locked.json", "{}");
    fs::permissions(root.path() / "locked.json", fs::perms::none);
    auto r = itfRun("--dd locked.json tests");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "itf-run: locked.json: cannot read the host configuration: Permission "
                     "denied\n");
}

// A test file's name reaches the messages ("Syntax error in file NAME"). Written as it is, a
// newline in it would start a report line that no message made.
TEST_F(ItfRunHostileTest, FileNamesCannotForgeMessageLines) {
    const std::string forged = "a\nerror 38000: forged";
    const std::string escapedLine = "error 38000: ICode test frame error: Syntax error in file "
                                    "a\\nerror 38000: forged, line 1, column 15: Syntax error\n";
    folder("bad", {{forged + ".itf", kSyntaxError}});
    auto text = itfRun("bad");
    EXPECT_EQ(text.status, 1);
    EXPECT_EQ(text.err,
              escapedLine + "itf-run: failed: 1 test file, 0 functions, 1 message (1 error)\n");
    // The JSON report escapes in its own way and keeps the module's text as it is.
    auto json = itfRun("--format json bad");
    EXPECT_EQ(json.status, 1);
    auto document = nlohmann::json::parse(json.out);
    ASSERT_EQ(document["messages"].size(), 1u);
    EXPECT_EQ(document["messages"][0]["text"], "ICode test frame error: Syntax error in file " +
                                                   forged + ", line 1, column 15: Syntax error");

    // Check mode stores the lines as the text report shows them, and passes with them.
    folder("suite", {{forged + ".itf", kSyntaxError}});
    auto update = itfRun("--check --update suite");
    EXPECT_EQ(update.status, 0) << update.err;
    EXPECT_EQ(readText(root.path() / "suite/expected/messages.txt"),
              escapedLine + "result: false\n");
    auto check = itfRun("--check suite");
    EXPECT_EQ(check.status, 0) << check.out;
    EXPECT_EQ(check.out, "PASS: suite\n1 passed, 0 failed\n");
}

// The listing shows names of the configuration, which JSON lets hold any character: a class
// name with a newline must not add a line to the listing.
TEST_F(ItfRunHostileTest, ConfiguredNamesCannotForgeListingLines) {
    const std::string className = R"("G\\\t\u001b[2J\nerror 38000: forged")"; // as JSON writes it
    const std::string typedefs = R"([{"name": "Pool", "children": [{"name": "Typedefs", )"
                                 R"("kind": "typedefGroup", "children": [{"name": "sint16", )"
                                 R"("kind": "typedef", "baseType": 3, "type": "int16"}]}]}])";
    root.write("host.json", "{\"dataDictionary\": " + typedefs + ", \"variableClasses\": " +
                                "[{\"name\": " + className + ", \"scope\": \"global\"}], " +
                                "\"defaultVariableClasses\": {\"global\": " + className + "}}");
    folder("tests", {{"a.itf", "sint16 x;\n"}});
    auto r = itfRun("--dd host.json tests");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "file a.c\n"
                     "  sint16 x;  /* variable, class G\\\\\\t\\x1b[2J\\nerror 38000: forged, "
                     "scaling DEFAULT_SCALING, flags 0x200000 */\n");
    auto json = nlohmann::json::parse(itfRun("--dd host.json --format json tests").out);
    EXPECT_EQ(json["icode"]["files"][0]["symbols"][0]["class"],
              "G\\\t\x1b[2J\nerror 38000: forged");
}

// A report that did not reach its reader is no success, whatever the run answered; /dev/full
// takes no byte.
TEST_F(ItfRunHostileTest, ReportsThatCannotBeWrittenFailTheRun) {
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    folder("good", {{"a.itf", kValidFile}});
    folder("bad", {{"a.itf", kSyntaxError}});
    const std::string full = ": No space left on device\n";
    // The summary comes last and counts a report that did not arrive as a failure.
    const std::string goodSummary = "itf-run: failed: 1 test file, 1 function, 0 messages\n";
    const std::string badSummary =
        "itf-run: failed: 1 test file, 0 functions, 1 message (1 error)\n";
    const std::string badMessage = "error 38000: ICode test frame error: Syntax error in file a, "
                                   "line 1, column 15: Syntax error\n";
    struct Case {
        std::string args;
        int status;
        std::string err;
    } cases[] = {
        {"--format json good >/dev/full", 2,
         "itf-run: cannot write the report to standard output" + full},
        {"--format json bad >/dev/full", 2,
         "itf-run: cannot write the report to standard output" + full},
        {"good >/dev/full", 2,
         "itf-run: cannot write the listing to standard output" + full + goodSummary},
        // A run that leaves no ICode has no listing to lose.
        {"bad >/dev/full", 1, badMessage + badSummary},
        // The expectations are written; the line that says so is not.
        {"--check --update good >/dev/full", 2,
         "itf-run: cannot write the check report to standard output" + full},
        {"--check good >/dev/full", 2,
         "itf-run: cannot write the check report to standard output" + full},
    };
    for (const Case& c : cases) {
        auto r = itfRun(c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_EQ(r.err, c.err) << c.args;
    }
    // Messages that cannot be written leave nowhere to say so; the status still does.
    auto messages =
        runCommand("cd " + root.path().string() + " && " + ITF_RUN_PATH + " bad 2>/dev/full");
    EXPECT_EQ(messages.status, 2);
    auto both = runCommand("cd " + root.path().string() + " && " + ITF_RUN_PATH +
                           " good 2>/dev/full >/dev/full");
    EXPECT_EQ(both.status, 2);
}

// --check --update continues with the other suites and ends with status 2, naming each file
// or folder it could not write and why.
TEST_F(ItfRunHostileTest, ExpectationsThatCannotBeWrittenAreOneLineEach) {
    for (const char* suite : {"s1", "s2", "s3", "good"})
        folder(suite, {{"a.itf", kSyntaxError}});
    root.write("s1/expected", "a file where the folder belongs");
    folder("s2/expected/messages.txt", {});
    folder("s3/expected/icode.txt", {});
    auto r = itfRun("--check --update s1 s2 s3 good");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "updated good\n");
    EXPECT_EQ(r.err, "itf-run: cannot create s1/expected: Not a directory\n"
                     "itf-run: cannot write s2/expected/messages.txt: Is a directory\n"
                     "itf-run: cannot write s3/expected/icode.txt: Is a directory\n");
    EXPECT_TRUE(fs::is_regular_file(root.path() / "good/expected/icode.txt"));
}

TEST_F(ItfRunHostileTest, ExpectationsInAFolderWithoutWritePermissionFail) {
    if (runsAsRoot())
        GTEST_SKIP() << "root writes into every folder";
    folder("s", {{"a.itf", kSyntaxError}});
    folder("s/expected", {});
    fs::permissions(root.path() / "s/expected", fs::perms::owner_read | fs::perms::owner_exec);
    auto r = itfRun("--check --update s");
    fs::permissions(root.path() / "s/expected", fs::perms::owner_all);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "itf-run: cannot write s/expected/messages.txt: Permission denied\n");
}

// The dump folder is checked before the run: one line and status 2.
TEST_F(ItfRunHostileTest, DumpsThatCannotBeWrittenAreOneLineAndStatusTwo) {
    folder("tests", {{"a.itf", kValidFile}});
    root.write("plain.txt", "");
    struct Case {
        std::string args;
        std::string err;
    } cases[] = {
        {"--dump-tree plain.txt/sub tests",
         "itf-run: cannot create the dump folder plain.txt/sub: Not a directory\n"},
        {"--dump-tree plain.txt tests",
         "itf-run: cannot create the dump folder plain.txt: Not a directory\n"},
        {"--dump-tree '' tests", "itf-run: --dump-tree needs a folder name\n"},
    };
    for (const Case& c : cases) {
        auto r = itfRun(c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
        EXPECT_EQ(r.err, c.err) << c.args;
    }

    // A folder in the way of a page is found before the run too: the dump folder holds more
    // than pages, and is left as it is.
    folder("pages/ItfApplication.html", {});
    auto r = itfRun("--dump-tree pages tests");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "itf-run: the dump folder pages holds more than an earlier dump "
                     "(ItfApplication.html): name a new or empty folder, or one that --dump-tree "
                     "wrote\n");
    EXPECT_TRUE(fs::is_directory(root.path() / "pages/ItfApplication.html"));
}

TEST_F(ItfRunHostileTest, ADumpFolderWithoutWritePermissionFailsBeforeTheRun) {
    if (runsAsRoot())
        GTEST_SKIP() << "root writes into every folder";
    folder("tests", {{"a.itf", kValidFile}});
    folder("pages", {});
    fs::permissions(root.path() / "pages", fs::perms::owner_read | fs::perms::owner_exec);
    auto r = itfRun("--dump-tree pages tests");
    fs::permissions(root.path() / "pages", fs::perms::owner_all);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "itf-run: cannot write into the dump folder pages: Permission denied\n");
}

} // namespace
