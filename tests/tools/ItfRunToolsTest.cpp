// The tools around a run as a user meets them: editor diagnostics, the summary line, the text
// tree, trees in check mode and the browsable HTML dump.
#include "ItfTestSupport.h"

#include <cctype>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace {

const std::filesystem::path kExamples = std::filesystem::path(ITF_SOURCE_DIR) / "examples";

std::string itfRun(const std::string& args) {
    return std::string(ITF_RUN_PATH) + " " + args;
}

std::string readText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void writeText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Every `from` in `text` replaced by `to`. (No std::regex in here: GCC 12 warns falsely inside
// it in the sanitizer build.)
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The digits at `at`, and `at` moved past them.
std::string digitsAt(const std::string& text, std::size_t& at) {
    std::size_t start = at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])))
        ++at;
    return text.substr(start, at - start);
}

// The text between the first `before` and the next `after`; empty if there is none.
std::string between(const std::string& text, const std::string& before, const std::string& after) {
    std::size_t start = text.find(before);
    if (start == std::string::npos)
        return {};
    start += before.size();
    std::size_t end = text.find(after, start);
    return end == std::string::npos ? std::string() : text.substr(start, end - start);
}

TEST(ItfRunToolsTest, ASyntaxErrorIsAnEditorLineAtThePlaceTheModuleReported) {
    ItfTempDir root;
    std::filesystem::path copy = root.path() / "examples-copy";
    std::filesystem::create_directory(copy);
    for (const char* name : {"controller.itf", "znfxp_limit.itf"})
        std::filesystem::copy_file(kExamples / name, copy / name);
    // A statement that cannot parse, on a line of its own in the middle of the file.
    std::string text = readText(copy / "controller.itf");
    std::size_t brace = text.find("{\n");
    ASSERT_NE(brace, std::string::npos);
    text.insert(brace + 2, "    x = = 1;\n");
    writeText(copy / "controller.itf", text);

    auto host =
        runCommand("cd " + root.path().string() + " && " + itfRun("examples-copy 2>&1 >/dev/null"));
    const std::string prefix = "error 38000: ";
    const std::string wording = "ICode test frame error: Syntax error in file controller, line ";
    ASSERT_EQ(host.out.rfind(prefix + wording, 0), 0u) << host.out;
    std::size_t at = prefix.size() + wording.size();
    std::string line = digitsAt(host.out, at);
    ASSERT_EQ(host.out.compare(at, 9, ", column "), 0) << host.out;
    at += 9;
    std::string column = digitsAt(host.out, at);
    ASSERT_EQ(host.out.compare(at, 15, ": Syntax error\n"), 0) << host.out;
    ASSERT_FALSE(line.empty() || column.empty()) << host.out;
    std::string message = host.out.substr(prefix.size(), at + 14 - prefix.size());

    auto gcc = runCommand("cd " + root.path().string() + " && " +
                          itfRun("--diagnostics gcc examples-copy 2>&1 >/dev/null"));
    EXPECT_EQ(gcc.status, 1);
    EXPECT_EQ(gcc.out, "examples-copy/controller.itf:" + line + ":" + column +
                           ": error: " + message +
                           "\nitf-run: failed: 2 test files, 0 functions, 1 message (1 error)\n");
}

TEST(ItfRunToolsTest, TraversalErrorsAndUnplacedMessagesInTheEditorsFormat) {
    ItfTempDir dir;
    dir.write("t.itf", "int f(int a)\n{\n  if (a) a = 1;\n}\n");
    auto r = runCommand(itfRun("--diagnostics gcc " + dir.path().string() + " 2>&1 >/dev/null"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, dir.path().string() +
                         "/t.itf:4:1: error: ICode test frame error: Error traversing syntax "
                         "tree in file t, line 4, column 1: Unsupported language element\n"
                         "itf-run: failed: 1 test file, 1 function, 1 message (1 error)\n");

    ItfTempDir gone;
    std::filesystem::create_symlink(gone.path() / "nowhere", gone.path() / "x.itf");
    auto unplaced =
        runCommand(itfRun("--diagnostics gcc " + gone.path().string() + " 2>&1 >/dev/null"));
    EXPECT_EQ(unplaced.status, 1);
    EXPECT_EQ(unplaced.out,
              "itf-run: error: ICode test frame error: Error when opening file x.itf\n"
              "itf-run: failed: 0 test files, 0 functions, 1 message (1 error)\n");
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

TEST(ItfRunToolsTest, TreeTextReplacesTheListing) {
    ItfTempDir dir;
    dir.write("a.itf", "int f()\n{\n  return 1;\n}\n");
    auto r = runCommand(itfRun("--dump-tree-text " + dir.path().string() + " 2>/dev/null"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("Application: KsCItfApplication\n"
                          "  TranslationUnit: KsCItfTranslationUnit 4:1 \"}\"\n"
                          "    FileName = \"a.itf\"\n"
                          "    ExternalDeclaration: KsCItfExternalDeclaration_FunctionDefinition",
                          0),
              0u)
        << r.out;
    EXPECT_NE(r.out.find("JumpStatement: KsCItfJumpStatement_RETURN 3:11 \";\"\n"),
              std::string::npos);
    EXPECT_NE(r.out.find("\n    ModuleName = \"a\"\n"), std::string::npos);
    EXPECT_EQ(r.out.find("file a.c"), std::string::npos) << "the listing is not printed";
    EXPECT_EQ(r.out.find("Debug Idx"), std::string::npos);

    // A file that does not parse leaves no tree.
    dir.write("b.itf", "int ( ;");
    auto broken = runCommand(itfRun("--dump-tree-text " + dir.path().string() + " 2>/dev/null"));
    EXPECT_EQ(broken.status, 1);
    EXPECT_EQ(broken.out, "");

    // The tree goes out while the run draws it; where both streams share a file, the messages
    // of the translation follow it, whole.
    ItfTempDir late;
    late.write("t.itf", "int f(int a)\n{\n  if (a) a = 1;\n}\n");
    std::string folder = late.path().string();
    auto tree = runCommand(itfRun("--dump-tree-text " + folder + " 2>/dev/null"));
    auto messages = runCommand(itfRun("--dump-tree-text " + folder + " 2>&1 >/dev/null"));
    auto both = runCommand(itfRun("--dump-tree-text " + folder + " 2>&1"));
    ASSERT_NE(tree.out.find("FileName = \"t.itf\""), std::string::npos) << tree.out;
    ASSERT_NE(messages.out.find("Unsupported language element"), std::string::npos);
    EXPECT_EQ(both.out, tree.out + messages.out);
}

TEST(ItfRunToolsTest, OptionsThatDoNotCombineAreUsageErrors) {
    ItfTempDir dir;
    const std::string cases[] = {
        "--dump-tree-text --format json",
        "--dump-tree-text --dump-tree " + (dir.path() / "out").string(),
        "--check --diagnostics gcc " + dir.path().string(),
        "--diagnostics clang",
    };
    for (const std::string& args : cases) {
        auto r = runCommand(itfRun(args + " " + dir.path().string() + " 2>/dev/null"));
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(r.out, "") << args;
    }
}

TEST(ItfRunToolsTest, CheckModeHoldsASuiteToItsTrees) {
    ItfTempDir suite;
    suite.write("a.itf", "int f()\n{\n  if (1) return 1; else return 2;\n}\n");
    auto update = runCommand(itfRun("--check --update --dump-tree-text " + suite.path().string()));
    EXPECT_EQ(update.status, 0) << update.out;
    std::string tree = readText(suite.path() / "expected" / "tree.txt");
    auto printed = runCommand(itfRun("--dump-tree-text " + suite.path().string() + " 2>/dev/null"));
    EXPECT_EQ(tree, printed.out);
    ASSERT_NE(tree.find("ElseStatement"), std::string::npos);

    EXPECT_EQ(runCommand(itfRun("--check " + suite.path().string())).status, 0);
    // The branches swapped, as a faulty grammar action would build them.
    std::string swapped = replaced(tree, "IfStatement", "@");
    swapped = replaced(swapped, "ElseStatement", "IfStatement");
    swapped = replaced(swapped, "@", "ElseStatement");
    writeText(suite.path() / "expected" / "tree.txt", swapped);
    auto check = runCommand(itfRun("--check " + suite.path().string()));
    EXPECT_EQ(check.status, 1);
    EXPECT_NE(check.out.find("expected/tree.txt"), std::string::npos) << check.out;

    // A plain update keeps the suite's tree file up to date; without one, none is written.
    EXPECT_EQ(runCommand(itfRun("--check --update " + suite.path().string())).status, 0);
    EXPECT_EQ(readText(suite.path() / "expected" / "tree.txt"), tree);
    ItfTempDir plain;
    plain.write("a.itf", "int f() {}\n");
    EXPECT_EQ(runCommand(itfRun("--check --update " + plain.path().string())).status, 0);
    EXPECT_FALSE(std::filesystem::exists(plain.path() / "expected" / "tree.txt"));
}

TEST(ItfRunToolsTest, DumpPagesAreNamedTitledAndLinkedForPeople) {
    ItfTempDir dir;
    ItfTempDir out;
    dir.write("calc.itf", "int f(int a)\n{\n  return a;\n}\n");
    auto r = runCommand(
        itfRun("--dump-tree " + out.path().string() + " " + dir.path().string() + " 2>/dev/null"));
    ASSERT_EQ(r.status, 0);
    for (const auto& entry : std::filesystem::directory_iterator(out.path())) {
        std::string name = entry.path().filename().string();
        bool html = name.size() > 5 && name.compare(name.size() - 5, 5, ".html") == 0;
        std::string stem = name.substr(0, name.size() - 5);
        EXPECT_TRUE(html && stem.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                   "abcdefghijklmnopqrstuvwxyz0123456789_") ==
                                std::string::npos)
            << name;
        EXPECT_EQ(readText(entry.path()).find("<title>Title</title>"), std::string::npos) << name;
    }
    std::string index = readText(out.path() / "index.html");
    EXPECT_NE(index.find("<a href=\"ItfApplication.html\">"), std::string::npos) << index;

    std::string master = readText(out.path() / "ItfApplication.html");
    std::string unit = between(master, "<li><a href=\"", "\">calc.itf</a>");
    ASSERT_EQ(unit.rfind("KsCItfTranslationUnit_", 0), 0u) << master;

    // The translation unit's page: titled after it, its parent a link, its line shown.
    std::string page = readText(out.path() / unit);
    std::string title = between(page, "<title>", "</title>");
    std::size_t at = std::string("KsCItfTranslationUnit #").size();
    EXPECT_EQ(title.rfind("KsCItfTranslationUnit #", 0), 0u) << page;
    EXPECT_FALSE(digitsAt(title, at).empty()) << title;
    std::string parent =
        between(page, "<span class=\"key\">Parent</span> <span><a href=\"", "</span>");
    EXPECT_EQ(parent.rfind("KsCItfApplication_", 0), 0u) << page;
    EXPECT_NE(parent.find("</a> KsCItfApplication #"), std::string::npos) << page;
    EXPECT_NE(page.find("<pre class=\"source\">calc.itf:4:1\n}</pre>"), std::string::npos) << page;

    // A node deeper down shows the line it stands on.
    bool returnShown = false;
    for (const auto& entry : std::filesystem::directory_iterator(out.path())) {
        std::string text = readText(entry.path());
        if (text.find("<title>KsCItfJumpStatement_RETURN #") != std::string::npos)
            returnShown = text.find("calc.itf:3:11\n  return a;</pre>") != std::string::npos;
    }
    EXPECT_TRUE(returnShown);
}

} // namespace
