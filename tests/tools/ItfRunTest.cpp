// itf-run as a user meets it: exit statuses, the JSON document, the text lines.
#include "ItfControl/KsCItfControl.h"
#include "ItfTestSupport.h"
#include "KsCHostCodeModel.h"
#include "KsCHostICodePrinter.h"
#include "KsCHostOptions.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::string itfRun(const std::string& args) {
    return std::string(ITF_RUN_PATH) + " " + args;
}

// What the host prints of the code model after the module ran over `dir` in this process:
// the reference for what itf-run must show.
struct InProcessRun {
    std::string listing;
    std::string json;
    std::vector<std::string> messages;
};
InProcessRun runInProcess(const std::filesystem::path& dir,
                          std::size_t keptTreeBytes = KsCItfControl::kKeptTreeBytes) {
    std::filesystem::path previous = std::filesystem::current_path();
    KsCHostMessageServer::instance().clear();
    KsCHostMessageServer::setScannerOutput(nullptr);
    KsCHostMemController memory;
    pKSMemory = &memory;
    InProcessRun printed;
    {
        KsCHostOptions options;
        KsCHostCodeModel model(KsCHostConfig::embeddedDefault());
        KsCItfControl control;
        control.setKeptTreeBytes(keptTreeBytes);
        std::filesystem::current_path(dir);
        if (control.init(model.container(), model.exprDescrComponent(), model.codeViewData(),
                         model.tupelServer(), &options))
            control.run();
        control.exit();
        printed.listing = KsCHostICodePrinter::listing(model);
        printed.json = KsCHostICodePrinter::json(model);
        for (const KsCHostMessage& m : KsCHostMessageServer::instance().messages())
            printed.messages.push_back(m.text);
    }
    pKSMemory = nullptr;
    KsCHostMessageServer::instance().clear();
    std::filesystem::current_path(previous);
    return printed;
}

// The report's bytes are what scripts read: layout, number forms and escapes are pinned by the
// examples' report; the JSON of every form of declaration, file, statement, expression, access
// and call, of unsigned 64-bit limits, of negative zeros, of a disabled run and of messages with
// their places, and the failure of a run that answered true after an internal error, by the
// reports of the suites that hold them. After a deliberate change of the JSON:
//   build/itf-run --format json SUITE > SUITE/expected/report.json
TEST(ItfRunTest, JsonReportsOfTheSuitesArePinned) {
    for (const char* suite :
         {"examples", "tests/e2e/declarations", "tests/e2e/data-dictionary",
          "tests/e2e/default-classes", "tests/e2e/model-functions", "tests/e2e/library-files",
          "tests/e2e/wide-arrays", "tests/e2e/statements", "tests/e2e/expressions",
          "tests/e2e/accesses", "tests/e2e/calls", "tests/e2e/uint64-ranges",
          "tests/e2e/negative-zero", "tests/e2e/disabled", "tests/e2e/syntax-errors",
          "tests/e2e/internal-error"}) {
        // The runs of the suites named for errors fail; the others pass.
        int status = std::string(suite).find("error") == std::string::npos ? 0 : 1;
        // From the source folder, so that the messages name their files as the stored reports do.
        auto r = runCommand("cd " + std::string(ITF_SOURCE_DIR) + " && " +
                            itfRun(std::string("--format json ") + suite + " 2>/dev/null"));
        EXPECT_EQ(r.status, status) << suite;
        std::ifstream stored(std::string(ITF_SOURCE_DIR) + "/" + suite + "/expected/report.json",
                             std::ios::binary);
        std::string expected((std::istreambuf_iterator<char>(stored)),
                             std::istreambuf_iterator<char>());
        ASSERT_FALSE(expected.empty()) << suite;
        EXPECT_EQ(r.out, expected) << suite;
    }
}

// Message texts need not be UTF-8 (they quote file names): what is not is replaced; names in
// the ICode are read as Latin-1. Either way the report stays valid JSON.
TEST(ItfRunTest, JsonReportEscapesWhatTestFilesName) {
    ItfTempDir dir;
    dir.write("a\xff.itf", "sint16 x = ;\n");
    auto r = runCommand(itfRun("--format json " + dir.path().string()));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("in file a\xef\xbf\xbd, line 1"), std::string::npos) << r.out;
    EXPECT_FALSE(nlohmann::json::parse(r.out, nullptr, false).is_discarded());
    EXPECT_NE(r.out.find("\"file\": \"" + dir.path().string() + "/a\xef\xbf\xbd.itf\""),
              std::string::npos)
        << r.out;
    EXPECT_TRUE(r.out.ends_with("12\n    }\n  ],\n  \"icode\": {\n    \"files\": []\n  }\n}\n"))
        << r.out;
}

// With a dump every tree is kept until the end; without one each file's tree is released as
// soon as it is done with. Both must report and produce the same, also across files that
// depend on each other and when several files hold syntax errors.
TEST(ItfRunTest, ReleasingTreesEarlyChangesNothing) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> files;
    } cases[] = {
        {"examples", {}},
        {"across files",
         {{"a.itf", "DEFINE_ITERATION_CONTEXT(NAME = ic, SLICE = 0:3)\n"
                    "sint16 g;\nsint16 twice(sint16 v) { return v * 2; }\n"},
          {"b.itf", "sint16 twice(sint16 v);\nvoid f(void) { sint16 i; g = twice(g);\n"
                    "  GENERIC_LOOP(IC_INFO(NAME = ic)) { g = g + 1; } }\n"},
          {"c.itf", "DEFINE_ITERATION_CONTEXT(NAME = ic, SLICE = 0:3)\n"}}},
        {"syntax errors", {{"a.itf", "sint16 x = ;\n"}, {"b.itf", "void f( { }\n"}}},
    };
    for (const Case& c : cases) {
        ItfTempDir dir;
        for (const auto& [name, text] : c.files)
            dir.write(name, text);
        std::string folder =
            c.files.empty() ? std::string(ITF_SOURCE_DIR) + "/examples" : dir.path().string();
        ItfTempDir pages;
        auto plain = runCommand(itfRun(folder + " 2>&1"));
        auto dumped = runCommand(
            itfRun("--dump-tree " + (pages.path() / "out").string() + " " + folder + " 2>&1"));
        EXPECT_EQ(plain.status, dumped.status) << c.name;
        EXPECT_EQ(plain.out, dumped.out) << c.name;
        EXPECT_FALSE(plain.out.empty()) << c.name;
        // A dumped node links a position page of its own, never one shared with another node.
        std::map<std::string, int> links;
        for (const auto& page : std::filesystem::directory_iterator(pages.path() / "out")) {
            std::ifstream in(page.path());
            const std::string html(std::istreambuf_iterator<char>(in), {});
            for (auto at = html.find("KsCItfSrcRef_"); at != std::string::npos;
                 at = html.find("KsCItfSrcRef_", at + 1)) {
                std::string link = html.substr(at, html.find(".html", at) - at);
                EXPECT_EQ(++links[link], 1) << c.name << ": " << link;
            }
        }
    }
}

// Trees kept from the first parse, or files only checked then and parsed for the translation:
// the same messages and the same ICode, whether every tree is kept, none is, or only the first
// file's; a syntax error in a file that is only checked still stops the run before any
// translation.
TEST(ItfRunTest, KeptAndReparsedTreesGiveTheSameRun) {
    const char* const translationFails = "void h(void) { g = undeclared; }\n";
    const char* const syntaxFails = "void h(void) { g = ; }\nvoid k(void) { g = ((1); }\n";
    for (const char* third : {translationFails, syntaxFails}) {
        ItfTempDir dir;
        dir.write("a.itf", "DEFINE_ITERATION_CONTEXT(NAME = ic, SLICE = 0:3)\n"
                           "sint16 g;\nsint16 twice(sint16 v) { return v * 2; }\n");
        dir.write("b.itf", "sint16 twice(sint16 v);\nvoid f(void) { g = twice(g);\n"
                           "  GENERIC_LOOP(IC_INFO(NAME = ic)) { g = g + 1; } }\n");
        dir.write("c.itf", third);
        InProcessRun all = runInProcess(dir.path());
        ASSERT_EQ(all.listing.empty(), third == syntaxFails) << third;
        ASSERT_EQ(all.messages.size(), 1u) << third;
        for (std::size_t budget : {0, 1, 2000, 4000, 6000, 8000, 12000, 16000}) {
            InProcessRun run = runInProcess(dir.path(), budget);
            EXPECT_EQ(run.listing, all.listing) << budget << ' ' << third;
            EXPECT_EQ(run.messages, all.messages) << budget << ' ' << third;
        }
    }
}

// The module builds chains of 100 000 operators; the listing and the JSON show all of them,
// and neither printing exhausts the stack.
TEST(ItfRunTest, ChainsOfAHundredThousandOperatorsArePrintedInFull) {
    constexpr int kOperators = 100000;
    std::string sum = "x = y", commas = "x";
    for (int i = 0; i < kOperators; ++i) {
        sum += " + y";
        commas += ", x";
    }
    ItfTempDir dir;
    dir.write("chains.itf",
              "sint16 x;\nsint16 y;\nvoid f()\n{\n    " + sum + ";\n    " + commas + ";\n}\n");
    InProcessRun printed = runInProcess(dir.path());
    ASSERT_EQ(printed.messages, std::vector<std::string>{});
    // Each statement on its line as the test file gives it, and a note for every operation.
    EXPECT_NE(printed.listing.find("\n    " + sum + ";  /* "), std::string::npos);
    EXPECT_NE(printed.listing.find("\n    " + commas + ";  /* "), std::string::npos);
    std::size_t notes = 0;
    for (std::size_t at = 0; (at = printed.listing.find(" SCALED", at)) != std::string::npos; ++at)
        ++notes;
    EXPECT_EQ(notes, 2u * kOperators + 1); // and the sum's assignment

    // The JSON, read without building it: complete, with every operand.
    EXPECT_TRUE(nlohmann::json::accept(printed.json));
    std::size_t symbols = 0;
    for (std::size_t at = 0;
         (at = printed.json.find("\"kind\": \"symbol\"", at)) != std::string::npos; ++at)
        ++symbols;
    EXPECT_EQ(symbols, 2u * kOperators + 3); // the sum's x and y, the chain's x
}

} // namespace
