// The tools around a run as a user meets them: editor diagnostics, the summary line, the text
// tree, trees in check mode and the browsable HTML dump.
#include "ItfTestSupport.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace {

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

// The text between the first `before` and the next `after`; empty if there is none.
std::string between(const std::string& text, const std::string& before, const std::string& after) {
    std::size_t start = text.find(before);
    if (start == std::string::npos)
        return {};
    start += before.size();
    std::size_t end = text.find(after, start);
    return end == std::string::npos ? std::string() : text.substr(start, end - start);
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
}

TEST(ItfRunToolsTest, TraversalErrorsAndUnplacedMessagesInTheEditorsFormat) {
    ItfTempDir dir;
    dir.write("t.itf", "int f(int a)\n{\n  if (a) a = 1;\n}\n");
    auto r = runCommand(itfRun("--diagnostics gcc " + dir.path().string() + " 2>&1 >/dev/null"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, dir.path().string() +
                         "/t.itf:4:1: error: ICode test frame error: Error traversing syntax "
                         "tree in file t, line 4, column 1: Unsupported language element\n"
                         "    4 | }\n"
                         "      | ^\n"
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

// The shape of the text tree is pinned by grammar.trees, and that it stands alone on standard
// output by CheckModeHoldsASuiteToItsTrees.
TEST(ItfRunToolsTest, TreeTextReplacesTheListing) {
    ItfTempDir dir;
    // A file that does not parse leaves no tree, not even of the files that do.
    dir.write("a.itf", "int f()\n{\n  return 1;\n}\n");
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
    // Nothing is written into the folder of the test files.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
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
    EXPECT_EQ(title.rfind("KsCItfTranslationUnit #", 0), 0u) << page;
    EXPECT_TRUE(title.size() > 23 && std::isdigit(static_cast<unsigned char>(title[23]))) << title;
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

TEST(ItfRunToolsTest, ACheckThatFailsShowsItsMessagesWithTheirPlacesAboveTheDiff) {
    ItfTempDir root;
    std::filesystem::path suite = root.path() / "suite";
    std::filesystem::create_directory(suite);
    writeText(suite / "t.itf", "int f()\n{\n  x = = 1;\n}\n");
    auto update = runCommand(itfRun("--check --update " + suite.string()));
    ASSERT_EQ(update.status, 0) << update.out;
    writeText(suite / "t.itf", "int f()\n{\n  x  = = 1;\n}\n");
    auto check = runCommand("cd " + root.path().string() + " && " +
                            itfRun("--check --diagnostics gcc suite"));
    EXPECT_EQ(check.status, 1);
    const std::string places = "FAIL: suite\n"
                               "suite/t.itf:3:8: error: ICode test frame error: Syntax error in "
                               "file t, line 3, column 8: Syntax error\n"
                               "    3 |   x  = = 1;\n"
                               "      |        ^\n"
                               "--- suite/expected/messages.txt\n";
    EXPECT_EQ(check.out.rfind(places, 0), 0u) << check.out;
    // Without --diagnostics the report is the diff alone.
    auto plain = runCommand("cd " + root.path().string() + " && " + itfRun("--check suite"));
    EXPECT_EQ(plain.out.rfind("FAIL: suite\n--- suite/expected/messages.txt\n", 0), 0u)
        << plain.out;
}

TEST(ItfRunToolsTest, APlainRunTakesTheSuitesHostAndNamesIt) {
    ItfTempDir dir;
    // The host knows sint16 under another name only.
    dir.write("host.json", R"({"dataDictionary": [{"name": "Pool", "children": [{"name":
        "Typedefs", "kind": "typedefGroup", "children": [{"name": "word", "kind": "typedef",
        "baseType": 3, "type": "int16"}]}]}],
        "variableClasses": [{"name": "G", "scope": "global"}],
        "defaultVariableClasses": {"global": "G"}})");
    dir.write("t.itf", "word w;\n");
    auto r = runCommand(itfRun(dir.path().string() + " 2>&1"));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.rfind("itf-run: host configuration " + dir.path().string() + "/host.json\n", 0),
              0u)
        << r.out;
    EXPECT_NE(r.out.find("  word w;"), std::string::npos) << r.out;
    // --dd overrides it: the embedded default knows no "word".
    dir.write("other.json", "{}");
    auto overridden = runCommand(itfRun("--dd " + (dir.path() / "other.json").string() + " " +
                                        dir.path().string() + " 2>&1"));
    EXPECT_EQ(overridden.status, 1) << overridden.out;
    EXPECT_NE(
        overridden.out.find("itf-run: host configuration " + dir.path().string() + "/other.json\n"),
        std::string::npos)
        << overridden.out;
    // The embedded default is not named.
    ItfTempDir plain;
    plain.write("t.itf", "sint16 w;\n");
    EXPECT_EQ(runCommand(itfRun(plain.path().string() + " 2>&1 >/dev/null")).out,
              "itf-run: 1 test file, 0 functions, 0 messages\n");
}

TEST(ItfRunToolsTest, ADumpFolderHoldsOneDumpAndNothingElse) {
    ItfTempDir dir;
    ItfTempDir out;
    dir.write("calc.itf", "int f(int a)\n{\n  return a;\n}\n");
    std::string dump = "--dump-tree " + out.path().string() + " " + dir.path().string();
    ASSERT_EQ(runCommand(itfRun(dump + " 2>/dev/null")).status, 0);
    ASSERT_TRUE(std::filesystem::exists(out.path() / "ItfApplication.html"));
    // A run that parses nothing leaves no page of the earlier run behind.
    dir.write("calc.itf", "int ( ;");
    EXPECT_EQ(runCommand(itfRun(dump + " 2>/dev/null")).status, 1);
    EXPECT_FALSE(std::filesystem::exists(out.path() / "ItfApplication.html"));
    for (const auto& entry : std::filesystem::directory_iterator(out.path()))
        EXPECT_EQ(readText(entry.path()).find("calc.itf"), std::string::npos) << entry.path();

    // A folder with other files is refused before the run, and left as it was.
    ItfTempDir mine;
    mine.write("notes.txt", "mine");
    mine.write("page.html", "<p>mine</p>");
    auto refused = runCommand(
        itfRun("--dump-tree " + mine.path().string() + " " + dir.path().string() + " 2>&1"));
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.out, "itf-run: the dump folder " + mine.path().string() +
                               " holds more than an earlier dump (notes.txt): name a new or "
                               "empty folder, or one that --dump-tree wrote\n");
    EXPECT_EQ(readText(mine.path() / "notes.txt"), "mine");
    EXPECT_EQ(readText(mine.path() / "page.html"), "<p>mine</p>");
    std::filesystem::remove(mine.path() / "notes.txt");
    auto pagesOnly = runCommand(
        itfRun("--dump-tree " + mine.path().string() + " " + dir.path().string() + " 2>&1"));
    EXPECT_EQ(pagesOnly.status, 2);
    EXPECT_EQ(readText(mine.path() / "page.html"), "<p>mine</p>");
}

} // namespace
