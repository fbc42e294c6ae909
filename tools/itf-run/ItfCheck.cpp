#include "ItfCheck.h"

#include "ItfDiagnostics.h"
#include "ItfOutputStream.h"
#include "ItfRunReport.h"
#include "ItfSuites.h"
#include "ItfUnifiedDiff.h"
#include "KsCHostLineText.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr const char* kExpectedFolder = "expected";
constexpr const char* kMessagesFile = "messages.txt";
constexpr const char* kListingFile = "icode.txt";
constexpr const char* kTreeFile = "tree.txt";

struct Suite {
    std::string name;   // as the user wrote it: what the output shows
    fs::path directory; // absolute: runs change the current directory
    std::optional<KsCHostConfig> config;
    bool tree = false; // held to expected/tree.txt
};

// A path as the output shows it, under the name the user gave, on one line.
std::string shown(const std::string& name, const char* file) {
    return lineText((fs::path(name) / kExpectedFolder / file).string());
}

bool readFile(const fs::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream content;
    content << in.rdbuf();
    text = content.str();
    return !in.bad();
}

// Writes `text` to `path`; empty, or what could not be written and why.
std::string writeFile(const fs::path& path, const std::string& text, const std::string& name) {
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return "cannot write " + name + ": " + std::strerror(errno != 0 ? errno : EIO);
    ItfOutputStream stream(file, name);
    stream.write(text);
    bool written = stream.finish();
    errno = 0;
    if (std::fclose(file) != 0 && written)
        return "cannot write " + name + ": " + std::strerror(errno != 0 ? errno : EIO);
    return written ? "" : stream.failure();
}

// The suites below every DIR, found before any suite runs, so that a usage error never leaves
// half the suites updated. A suite's own trouble (its host, its options, a missing expectation)
// is found when its turn comes and fails that suite alone.
bool prepare(const ItfCheckRequest& request, std::vector<Suite>& suites, std::FILE* err) {
    bool ok = true;
    for (const std::string& root : request.suites) {
        std::error_code ec;
        if (!fs::is_directory(fs::absolute(root, ec), ec)) {
            std::fprintf(err, "itf-run: not a directory: %s\n", lineText(root).c_str());
            ok = false;
            continue;
        }
        std::vector<std::string> found;
        std::string why;
        if (!findSuites(root, found, why)) {
            std::fprintf(err, "itf-run: %s\n", why.c_str());
            ok = false;
            continue;
        }
        if (found.empty()) {
            std::fprintf(err,
                         "itf-run: no suite below %s (a suite is a folder holding *.itf files "
                         "or an expected/ folder)\n",
                         lineText(root).c_str());
            ok = false;
        }
        for (std::string& name : found) {
            Suite suite;
            suite.directory = fs::absolute(name, ec);
            suite.name = std::move(name);
            suites.push_back(std::move(suite));
        }
    }
    return ok;
}

// Reads what the suite brings besides its test files: its host, its options, whether it holds
// a tree. Empty, or why the suite cannot run.
std::string loadSuite(const ItfCheckRequest& request, Suite& suite, ItfRunSettings& settings) {
    std::error_code ec;
    std::string why;
    if (!loadSuiteHost(suite.directory, suite.name, suite.config, why))
        return why;
    if (!applySuiteOptions(suite.directory, suite.name, settings, why))
        return why;
    suite.tree = (request.update && request.writeTrees) ||
                 fs::is_regular_file(suite.directory / kExpectedFolder / kTreeFile, ec);
    if (!request.update)
        for (const char* file : {kMessagesFile, kListingFile})
            if (!fs::is_regular_file(suite.directory / kExpectedFolder / file, ec))
                return "missing expectation file " + shown(suite.name, file) +
                       " (itf-run --check --update writes it)";
    return {};
}

// Line ends as the platform wrote them and a missing last newline are no difference: both texts
// are compared as lines ending in LF.
std::string asLines(std::string text) {
    std::string lines;
    lines.reserve(text.size() + 1);
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            lines += text[i];
    if (!lines.empty() && lines.back() != '\n')
        lines += '\n';
    return lines;
}

// Compares one expectation file with the run; the diff, or empty when they agree.
std::string compare(const Suite& suite, const char* file, const std::string& actual) {
    std::string expected;
    if (!readFile(suite.directory / kExpectedFolder / file, expected))
        return "cannot read " + shown(suite.name, file) + "\n";
    return itfUnifiedDiff(asLines(std::move(expected)), asLines(actual), shown(suite.name, file),
                          "actual");
}

bool update(const Suite& suite, const std::string& messages, const std::string& listing,
            const std::string& tree, std::FILE* err) {
    std::error_code ec;
    fs::path folder = suite.directory / kExpectedFolder;
    fs::create_directories(folder, ec);
    if (ec) {
        std::fprintf(err, "itf-run: cannot create %s: %s\n",
                     lineText((fs::path(suite.name) / kExpectedFolder).string()).c_str(),
                     ec.message().c_str());
        return false;
    }
    for (const auto& [file, text] :
         {std::pair{kMessagesFile, &messages}, {kListingFile, &listing}, {kTreeFile, &tree}}) {
        if (text == &tree && !suite.tree)
            continue;
        std::string why = writeFile(folder / file, *text, shown(suite.name, file));
        if (!why.empty()) {
            std::fprintf(err, "itf-run: %s\n", why.c_str());
            return false;
        }
    }
    return true;
}

} // namespace

std::string expectedMessagesText(const ItfSuiteRun& run) {
    return messageLines(run.messages) + "result: " + (run.outcome.succeeded() ? "true" : "false") +
           "\n";
}

int runCheck(const ItfCheckRequest& request, const KsCHostConfig& defaultConfig, std::FILE* out,
             std::FILE* err) {
    constexpr int kUsageError = 2;
    std::vector<Suite> suites;
    if (request.suites.empty()) {
        std::fprintf(err, "itf-run: --check needs at least one DIR\n");
        return kUsageError;
    }
    if (!prepare(request, suites, err))
        return kUsageError;

    ItfRunSettings settings = request.settings;
    settings.wantListing = true;
    ItfOutputStream report(out, "the check report to standard output");
    if (request.list) {
        for (const Suite& suite : suites)
            report.write(lineText(suite.name) + "\n");
        if (!report.finish()) {
            std::fprintf(err, "itf-run: %s\n", report.failure().c_str());
            return kUsageError;
        }
        return 0;
    }
    int passed = 0, failed = 0;
    bool writeFailed = false;
    for (Suite& suite : suites) {
        std::string name = lineText(suite.name);
        ItfSuiteRun run;
        std::string error;
        ItfRunSettings suiteSettings = settings;
        error = loadSuite(request, suite, suiteSettings);
        if (!error.empty()) {
            report.write("FAIL: " + name + "\n" + lineText(error) + "\n");
            ++failed;
            continue;
        }
        suiteSettings.treeText = suite.tree;
        if (!runItf(suite.directory, suite.config ? *suite.config : defaultConfig, suiteSettings,
                    run, error)) {
            report.write("FAIL: " + name + "\n" + lineText(error) + "\n");
            ++failed;
            continue;
        }
        std::string messages = expectedMessagesText(run);
        std::string leak = leakText(run);
        if (request.update) {
            if (update(suite, messages, run.listing, run.treeText, err))
                report.write("updated " + name + "\n");
            else
                writeFailed = true;
            if (!leak.empty()) {
                report.write(name + ": " + leak + "\n");
                ++failed;
            }
            continue;
        }
        std::string differences =
            compare(suite, kMessagesFile, messages) + compare(suite, kListingFile, run.listing);
        if (suite.tree)
            differences += compare(suite, kTreeFile, run.treeText);
        // Every block must come back: a leak fails the suite as a wrong message would.
        if (!leak.empty())
            differences += leak + "\n";
        if (differences.empty()) {
            report.write("PASS: " + name + "\n");
            ++passed;
        } else {
            // The messages with their places, so that an editor can jump to them from the report.
            std::string places;
            if (request.gccDiagnostics) {
                ItfSourceCaret carets(suite.directory);
                places = gccDiagnosticLines(run.messages, suite.name, run.testFiles,
                                            request.carets ? &carets : nullptr);
            }
            report.write("FAIL: " + name + "\n" + places + differences);
            ++failed;
        }
    }
    if (!request.update)
        report.write(std::to_string(passed) + " passed, " + std::to_string(failed) + " failed\n");

    // A report or an expectation that could not be written leaves the check without a result.
    if (!report.finish()) {
        std::fprintf(err, "itf-run: %s\n", report.failure().c_str());
        return kUsageError;
    }
    if (writeFailed)
        return kUsageError;
    return failed == 0 ? 0 : 1;
}
