// What a run produces depends on the test files and nothing else: not on the run, not on the
// process's locale.
#include "ItfTestSupport.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace {

// Reads in binary mode, so the output is compared byte for byte with the stored report.
std::string readWhole(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

// The folder of examples and their expected outputs, found from the source directory fixed at
// build time.
const std::filesystem::path kExamples = std::filesystem::path(ITF_SOURCE_DIR) / "examples";

// Builds only the command line: the environment assignments come first, and standard error is
// merged into the output, so any text on it must match too.
std::string itfRun(const std::string& environment, const std::string& args) {
    return environment + " " + ITF_RUN_PATH + " " + args + " 2>&1";
}

TEST(ItfRunDeterminismTest, TwoRunsGiveTheSameReportListingAndDump) {
    ItfTempDir dumps;
    // For each round, the JSON output and then the text output.
    std::vector<std::string> outputs[2];
    for (int round = 0; round < 2; ++round) {
        auto folder = dumps.path() / std::to_string(round);
        for (const char* args : {"--format json", "--format text"}) {
            auto r = runCommand(itfRun("", std::string(args) + " " + kExamples.string()));
            EXPECT_EQ(r.status, 0) << r.out;
            outputs[round].push_back(r.out);
        }
        // Each round dumps into its own numbered folder.
        auto r = runCommand(itfRun("", "--dump-tree " + folder.string() + " " + kExamples.string()));
        EXPECT_EQ(r.status, 0) << r.out;
    }
    EXPECT_EQ(outputs[0], outputs[1]);
    // The JSON output must also equal the stored report, not merely match the other round.
    EXPECT_EQ(outputs[0][0], readWhole(kExamples / "expected/report.json"));

    // Every page from round 0 must have an identical twin in round 1. There must be more than 100
    // pages, and round 1 must hold exactly as many.
    std::size_t pages = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dumps.path() / "0")) {
        auto twin = dumps.path() / "1" / entry.path().filename();
        ASSERT_TRUE(std::filesystem::exists(twin)) << twin;
        EXPECT_EQ(readWhole(entry.path()), readWhole(twin)) << entry.path().filename();
        ++pages;
    }
    EXPECT_GT(pages, 100u);
    EXPECT_EQ(pages, static_cast<std::size_t>(std::distance(
                         std::filesystem::directory_iterator(dumps.path() / "1"),
                         std::filesystem::directory_iterator())));
}

TEST(ItfRunDeterminismTest, ALocaleWithADecimalCommaChangesNothing) {
    // The locale is compiled into a folder of the test's own, so that the machine need not
    // have it installed; the examples' LSB values (0.5, 0.25) read as 0 with a comma locale.
    ItfTempDir locales;
    // An exit status of 0 or 1 is taken as a made locale; any other status skips the test.
    auto made = runCommand("localedef -i de_DE -f UTF-8 " + (locales.path() / "de_DE.UTF-8").string() +
                           " >/dev/null 2>&1");
    if (made.status != 0 && made.status != 1)
        GTEST_SKIP() << "localedef cannot make de_DE.UTF-8 here";
    const std::string german = "LOCPATH=" + locales.path().string() + " LC_ALL=de_DE.UTF-8";
    // The probe checks that a decimal comma really appears before the run is trusted.
    auto probe = runCommand(german + " /usr/bin/printf '%.1f' 2.5 2>/dev/null");
    ASSERT_EQ(probe.out, "2,5") << "the locale does not take effect";

    auto r = runCommand(itfRun(german, "--format json " + kExamples.string()));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, readWhole(kExamples / "expected/report.json"));
    // The plain run prints the listing, then the summary line, through the merged standard error.
    r = runCommand(itfRun(german, kExamples.string()));
    EXPECT_EQ(r.out, readWhole(kExamples / "expected/icode.txt") +
                         "itf-run: 2 test files, 3 functions, 0 messages\n");
}

} // namespace
