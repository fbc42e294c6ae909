// Every input a fuzzing harness failed on (tests/fuzz/regressions/<harness>/), run the way the
// harness runs it: the run must end with its result, give every block back and say what the
// fix made it say.
#include "fuzz/ItfFuzzTargets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

struct ItfFuzzRegression {
    std::string harness; // the folder under tests/fuzz/regressions
    std::string file;
    // The run's result; for the configuration harness whether the document loads.
    bool succeeds;
    // A message the run gives now, in full; for a document that does not load, the loader's
    // line. Empty when none is expected.
    std::string message;
    // A line the ICode listing of the run holds now; empty when none is expected.
    std::string listing = {};
};

void PrintTo(const ItfFuzzRegression& r, std::ostream* out) {
    *out << r.harness << "/" << r.file;
}

std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

const ItfFuzzRegression kRegressions[] = {
    // The element count of a 65535 by 65535 matrix overflowed an int.
    {"itf-fuzz-run", "matrix-element-count", true, "",
     "  int m[65535][65535];  /* variable, class GlobalVar"},
    // A range for every element of that matrix needed more memory than the host has: one value
    // for every element is now kept once.
    {"itf-fuzz-run", "matrix-range-memory", true, "",
     "  int m[65535][65535];  /* variable, class GlobalVar, scaling lsb 1 offset 0, flags "
     "0x200000, min 0, max 1 */"},
    // Type names of many "*" or "[N]" took the host's type lookup into deep recursion (stack
    // overflow) or exponential time.
    {"itf-fuzz-config", "type-pointer-chain", false,
     "host configuration: modelSymbols[0]: unknown type \"int" + std::string(30000, '*') + "\""},
    {"itf-fuzz-config", "type-dimension-chain", false,
     "host configuration: modelSymbols[0]: unknown type \"int" + repeated("[1]", 40) + "\""},
};

std::filesystem::path folder(const std::string& harness) {
    return std::filesystem::path(ITF_FUZZ_REGRESSIONS) / harness;
}

std::string contentOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool hasMessage(const ItfSuiteRun& run, const std::string& text) {
    return std::any_of(run.messages.begin(), run.messages.end(),
                       [&](const KsCHostMessage& m) { return m.text == text; });
}

std::string allMessages(const ItfSuiteRun& run) {
    std::string out;
    for (const KsCHostMessage& m : run.messages)
        out += m.text + "\n";
    return out;
}

// A reproducer without an entry would be run by no one but the fuzzing build.
TEST(KsCItfFuzzRegressionFolders, EveryReproducerHasAnEntryAndEveryEntryAFile) {
    for (const char* harness : {"itf-fuzz-run", "itf-fuzz-suite", "itf-fuzz-config"}) {
        std::set<std::string> files, entries;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder(harness), ec))
            files.insert(entry.path().filename().string());
        for (const ItfFuzzRegression& r : kRegressions)
            if (r.harness == harness)
                entries.insert(r.file);
        EXPECT_EQ(files, entries) << harness;
    }
}

class KsCItfFuzzRegressionTest : public ::testing::TestWithParam<ItfFuzzRegression> {};

TEST_P(KsCItfFuzzRegressionTest, EndsWithItsResultAndReleasesEverything) {
    const ItfFuzzRegression& r = GetParam();
    std::string input = contentOf(folder(r.harness) / r.file);
    ASSERT_FALSE(input.empty()) << r.file;
    if (r.harness == "itf-fuzz-config") {
        EXPECT_EQ(itfFuzzConfigReadersDiffer(input), "");
        ItfFuzzConfigOutcome outcome = itfFuzzConfig(input);
        EXPECT_EQ(outcome.loaded, r.succeeds) << outcome.error;
        if (!outcome.loaded && !r.message.empty()) {
            EXPECT_EQ(outcome.error, r.message);
        }
        for (const ItfSuiteRun& run : outcome.runs) {
            EXPECT_TRUE(itfFuzzReleasedAll(run)) << run.leakedBlocks << " blocks left";
            if (outcome.loaded && !r.message.empty()) {
                EXPECT_TRUE(hasMessage(run, r.message)) << allMessages(run);
            }
        }
        return;
    }
    ItfSuiteRun run = r.harness == "itf-fuzz-suite" ? itfFuzzRunSuite(input, itfFuzzHostConfig())
                                                    : itfFuzzRunFile(input, itfFuzzHostConfig());
    EXPECT_EQ(run.outcome.succeeded(), r.succeeds) << allMessages(run);
    EXPECT_TRUE(itfFuzzReleasedAll(run)) << run.leakedBlocks << " blocks left";
    if (!r.message.empty()) {
        EXPECT_TRUE(hasMessage(run, r.message)) << allMessages(run);
    }
    if (!r.listing.empty()) {
        EXPECT_NE(run.listing.find(r.listing), std::string::npos) << run.listing;
    }
}

std::string regressionName(const ::testing::TestParamInfo<ItfFuzzRegression>& info) {
    std::string name = info.param.harness + "_" + info.param.file;
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Reproducers, KsCItfFuzzRegressionTest, ::testing::ValuesIn(kRegressions),
                         regressionName);

// The suite harness's split decides which files a reproducer stands for.
struct SplitCase {
    const char* input;
    std::vector<ItfFuzzFile> files;
};

class KsCItfFuzzSplitSuiteTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(KsCItfFuzzSplitSuiteTest, SplitsAtFileLines) {
    std::vector<ItfFuzzFile> files = itfFuzzSplitSuite(GetParam().input);
    std::vector<std::pair<std::string, std::string>> got, want;
    for (const ItfFuzzFile& f : files)
        got.emplace_back(f.name, f.content);
    for (const ItfFuzzFile& f : GetParam().files)
        want.emplace_back(f.name, f.content);
    EXPECT_EQ(got, want);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, KsCItfFuzzSplitSuiteTest,
    ::testing::Values(
        SplitCase{"", {}}, SplitCase{"int a;", {{"input.itf", "int a;"}}},
        // The text before the first separator is a file only when there is some.
        SplitCase{"int a;\n//@file znfxp\nint b;\n",
                  {{"input.itf", "int a;\n"}, {"znfxp.itf", "int b;\n"}}},
        SplitCase{"//@file b\nint b;\n//@file  a \nint a;",
                  {{"b.itf", "int b;\n"}, {"a.itf", "int a;"}}},
        // Names keep their safe characters; one ending in "itf" is taken as it is.
        SplitCase{"//@file ../x/y\n1\n//@file zitf\n2\n", {{"..xy.itf", "1\n"}, {"zitf", "2\n"}}},
        // Empty and repeated names are numbered by position.
        SplitCase{"//@file\n1\n//@file a\n2\n//@file a\n3\n",
                  {{"f1.itf", "1\n"}, {"a.itf", "2\n"}, {"f3.itf", "3\n"}}},
        // A fourth file line belongs to the third file.
        SplitCase{"0\n//@file a\n1\n//@file b\n2\n//@file c\n3\n",
                  {{"input.itf", "0\n"}, {"a.itf", "1\n"}, {"b.itf", "2\n//@file c\n3\n"}}}));

} // namespace
