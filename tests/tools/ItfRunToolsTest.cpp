// What a user sees of a run on standard error: editor diagnostics and the summary line.
#include "ItfTestSupport.h"

#include <gtest/gtest.h>

namespace {

std::string itfRun(const std::string& args) {
    return std::string(ITF_RUN_PATH) + " " + args;
}

// An editor's line names the test file under the folder as the user named it, and shows the line
// with a caret under the character the module's column names: its columns skip comment bodies.
TEST(ItfRunToolsTest, ASyntaxErrorIsAnEditorLineAtThePlaceTheModuleReported) {
    ItfTempDir root;
    std::filesystem::create_directory(root.path() / "d");
    root.write("d/a.itf", "int f()\n{\n    x /* why */ = = 1;\n}\n");
    const std::string run = "cd " + root.path().string() + " && " + itfRun("--diagnostics gcc ");
    const std::string message = "d/a.itf:3:12: error: ICode test frame error: Syntax error in file "
                                "a, line 3, column 12: Syntax error\n";
    const std::string summary = "itf-run: failed: 1 test file, 0 functions, 1 message (1 error)\n";
    auto gcc = runCommand(run + "d 2>&1 >/dev/null");
    EXPECT_EQ(gcc.status, 1);
    EXPECT_EQ(gcc.out, message +
                           "    3 |     x /* why */ = = 1;\n"
                           "      |                   ^\n" +
                           summary);
    EXPECT_EQ(runCommand(run + "--diagnostics-caret=never d 2>&1 >/dev/null").out,
              message + summary);
    // A failed run prints no listing, and no comment body reaches standard output.
    EXPECT_EQ(runCommand(run + "d 2>/dev/null").out, "");
}

TEST(ItfRunToolsTest, ASuccessfulRunEndsWithItsSummary) {
    ItfTempDir dir;
    dir.write("a.itf", "sint16 x;\nsint16 f(sint16 a)\n{\n    sint32 sum = 0;\n}\n");
    dir.write("b.itf", "int g() {}\nint h() {}\n");
    dir.write("notes.txt", "not a test file");
    auto r = runCommand(itfRun(dir.path().string() + " 2>&1 >/dev/null"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "itf-run: 2 test files, 3 functions, 0 messages\n");
    // JSON is one document and nothing else.
    auto json = runCommand(itfRun("--format json " + dir.path().string() + " 2>&1 >/dev/null"));
    EXPECT_EQ(json.out, "");
}

} // namespace
