// itf-run against hostile inputs and outputs: host configurations that are no configuration,
// test file names that would forge report lines, reports and dumps that cannot be written.
// Every such case ends in one line on standard error and the exit status 2.
#include "ItfTestSupport.h"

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
    EXPECT_EQ(check.status, 2);
    EXPECT_EQ(check.err, "itf-run: suite/host.json: cannot read the host configuration: Is a "
                         "directory\n");
    EXPECT_FALSE(fs::exists(root.path() / "suite/expected"));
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
    EXPECT_EQ(text.err, escapedLine);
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

} // namespace
