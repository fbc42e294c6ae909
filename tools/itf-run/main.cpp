// itf-run: drives the test frame module the way the code generator does, over the test files
// of one directory, and shows what it reported; or, in check mode, compares the runs of
// several suites with the expectations stored beside them.
#include "ItfCheck.h"
#include "ItfDiagnostics.h"
#include "ItfHostInterface/KS_Dump.h"
#include "ItfOutputStream.h"
#include "ItfRunReport.h"
#include "ItfRunSession.h"
#include "ItfSuites.h"
#include "KsCHostConfig.h"
#include "KsCHostDumpWrites.h"
#include "KsCHostLineText.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kUsageError = 2;

struct Arguments {
    std::string format = "text";
    std::string configFile;
    std::string defaultLevel = "0";
    bool disable = false;
    bool showInternalInfo = false;
    std::string dumpTree;
    bool dumpTreeText = false;
    std::string diagnostics = "host";
    std::string caret = "always";
    bool check = false;
    bool update = false;
    bool list = false;
    std::vector<std::string> directories;
};

int usageError(const std::string& why) {
    std::fprintf(stderr, "itf-run: %s\n", why.c_str());
    return kUsageError;
}

// Whether `folder` holds an earlier dump and nothing else: HTML pages only, among them the
// index the dump writes last. Sets `other` to an entry that rules it out.
bool holdsOnlyADump(const std::filesystem::path& folder, std::string& other) {
    namespace fs = std::filesystem;
    std::error_code ec;
    bool index = false;
    bool any = false;
    for (fs::directory_iterator entry(folder, ec), end; !ec && entry != end; entry.increment(ec)) {
        any = true;
        std::error_code typeError;
        std::string name = entry->path().filename().string();
        if (!entry->is_regular_file(typeError) || entry->path().extension() != ".html") {
            other = name;
            return false;
        }
        if (name == "index.html") {
            std::ifstream in(entry->path(), std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
            index = text.find("<h1>Dump index</h1>") != std::string::npos;
        }
    }
    if (ec) {
        other = ec.message();
        return false;
    }
    if (any && !index)
        other = "no index.html of a dump";
    return !any || index;
}

// The dump folder, made if need be, as an absolute path: the run changes the current
// directory. An earlier dump in it is removed first, so that the folder shows this run only;
// a folder holding anything else is refused untouched. Empty, with the reason in `error`, when
// no page could be written into it; pages that fail all the same are reported after the run.
std::string dumpFolder(const std::string& name, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path folder = fs::absolute(name, ec);
    std::string other;
    std::error_code missing;
    if (!ec && fs::is_directory(folder, missing) && !holdsOnlyADump(folder, other)) {
        error = "the dump folder " + lineText(name) + " holds more than an earlier dump (" +
                lineText(other) + "): name a new or empty folder, or one that --dump-tree wrote";
        return {};
    }
    if (!ec)
        fs::create_directories(folder, ec);
    if (ec) {
        error = "cannot create the dump folder " + lineText(name) + ": " + ec.message();
        return {};
    }
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        error = "cannot write into the dump folder " + lineText(name) + ": " + std::strerror(errno);
        return {};
    }
    std::vector<fs::path> earlier;
    for (fs::directory_iterator entry(folder, ec), end; !ec && entry != end; entry.increment(ec))
        earlier.push_back(entry->path());
    for (const fs::path& page : earlier)
        if (!ec)
            fs::remove(page, ec);
    if (ec) {
        error = "cannot remove the earlier dump in " + lineText(name) + ": " + ec.message();
        return {};
    }
    return folder.string();
}

int runOnce(const Arguments& args, const KsCHostConfig& config) {
    std::string directory = args.directories.empty() ? "." : args.directories.front();
    std::error_code ec;
    if (!std::filesystem::is_directory(directory, ec))
        return usageError("not a directory: " + lineText(directory));
    if (!args.dumpTree.empty()) {
        std::string error;
        std::string folder = dumpFolder(args.dumpTree, error);
        if (folder.empty())
            return usageError(error);
        KS_DumpHtml::setOutputDirectory(folder);
        KsCHostDumpWrites::clear();
    }

    ItfRunSettings settings;
    parseDefaultLevel(args.defaultLevel, settings.defaultLevel);
    settings.disable = args.disable;
    settings.showInternalInfo = args.showInternalInfo;
    // A suite folder's options hold for every run of it, plain or checked.
    std::string optionsError;
    if (!applySuiteOptions(directory, args.directories.empty() ? "" : args.directories.front(),
                           settings, optionsError))
        return usageError(optionsError);
    if (!holdsTestFiles(directory))
        std::fprintf(stderr, "itf-run: warning: %s holds no test files (*.itf)\n",
                     lineText(directory).c_str());
    settings.dumpTree = !args.dumpTree.empty();
    settings.treeText = args.dumpTreeText;
    settings.wantListing = args.format == "text" && !args.dumpTreeText;
    bool json = args.format == "json";
    ItfOutputStream out(stdout,
                        json ? "the report to standard output" : "the listing to standard output");
    ItfOutputStream err(stderr, "the messages to standard error");
    std::string named = args.directories.empty() ? "" : args.directories.front();
    if (json)
        settings.withModel = [&out, &named](const ItfSuiteRun& run, const KsCHostCodeModel& model) {
            writeJsonReport(run, model, named, out);
        };
    // The trees are many times the size of the test files: they go out as they are drawn, each
    // piece flushed, so that the messages after the run follow the trees instead of cutting in.
    if (args.dumpTreeText)
        settings.writeTreeText = [&out](std::string_view text) {
            out.write(text);
            out.finish();
        };
    ItfSuiteRun run;
    std::string error;
    if (!runItf(directory, config, settings, run, error))
        return usageError(error);

    if (!json) {
        ItfTextStyle style;
        style.gccDiagnostics = args.diagnostics == "gcc";
        style.carets = args.caret == "always";
        style.directory = named;
        style.treeText = args.dumpTreeText;
        writeTextReport(run, style, out, err);
    }
    std::string leak = leakText(run);
    if (!leak.empty())
        err.write("itf-run: " + leak + "\n");
    // An error reported fails the run even where the module answered true (an internal error
    // goes on by design); what the run could not write is an error of the run too.
    int status = run.outcome.succeeded() && !reportsError(run.messages) ? 0 : 1;
    for (ItfOutputStream* stream : {&out, &err})
        if (!stream->finish()) {
            usageError(stream->failure());
            status = kUsageError;
        }
    if (!args.dumpTree.empty())
        KsCHostDumpWrites::writeIndex();
    if (!args.dumpTree.empty() && KsCHostDumpWrites::failedPages() > 0) {
        std::string more =
            KsCHostDumpWrites::failedPages() == 1
                ? ""
                : " (and " + std::to_string(KsCHostDumpWrites::failedPages() - 1) + " more pages)";
        usageError("cannot write the tree dump page " +
                   lineText(KsCHostDumpWrites::firstFailure()) + more);
        status = kUsageError;
    }
    // Last, so that it says whether the whole run, its report included, went through.
    if (!json && !err.failed()) {
        std::fputs(
            summaryLine(status == 0, run.testFiles.size(), run.functions, run.messages).c_str(),
            stderr);
        if (std::fflush(stderr) != 0)
            status = kUsageError;
    }
    return status;
}

} // namespace

int main(int argc, char** argv) {
    // A code generator runs in its user's locale, so its stand-in does too: a decimal comma
    // there must change nothing the module reads or reports.
    std::setlocale(LC_ALL, "");
    Arguments args;
    CLI::App app{"Runs the ICode test frame over the test files (*itf) of DIR and shows the "
                 "messages and the ICode it produced; with --check, compares the runs of "
                 "suite folders with their expected/ files.",
                 "itf-run"};
    app.add_option("--format", args.format, "Output format")
        ->check(CLI::IsMember({"text", "json"}))
        ->default_str("text");
    CLI::Option* dd = app.add_option("--dd", args.configFile,
                                     "Host configuration (JSON); the embedded default without it");
    app.add_option("--default-level", args.defaultLevel,
                   "Default operation level: 0 or SCALED, 1 or UNSCALED, 2 or CODE")
        ->check(CLI::Validator(
            [](std::string& text) {
                int level = 0;
                return parseDefaultLevel(text, level)
                           ? std::string()
                           : "takes 0, 1, 2, SCALED, UNSCALED or CODE, not " + text;
            },
            "LEVEL"));
    app.add_flag("--disable", args.disable, "Switch the ICode test off (the host's option)");
    app.add_flag("--show-internal-info", args.showInternalInfo,
                 "Debug report of internal errors on standard error");
    CLI::Option* dumpTree = app.add_option(
        "--dump-tree", args.dumpTree,
        "Write the syntax-tree HTML dump into this folder (made if need be; an earlier dump in "
        "it is replaced); open DIR/index.html");
    CLI::Option* treeText = app.add_flag(
        "--dump-tree-text", args.dumpTreeText,
        "Print the syntax tree as indented text on standard output instead of the listing");
    treeText->excludes(dumpTree);
    CLI::Option* diagnostics = app.add_option("--diagnostics", args.diagnostics,
                                              "Message lines: host (\"error 38000: TEXT\") or gcc "
                                              "(\"DIR/FILE.itf:LINE:COL: error: TEXT\")")
                                   ->check(CLI::IsMember({"host", "gcc"}))
                                   ->default_str("host");
    app.add_option("--diagnostics-caret", args.caret,
                   "With --diagnostics gcc: the source line and a caret under each message's "
                   "place (always), or not (never)")
        ->check(CLI::IsMember({"always", "never"}))
        ->default_str("always");
    CLI::Option* check = app.add_flag(
        "--check", args.check,
        "Run each DIR as a suite and compare with DIR/expected/messages.txt and icode.txt");
    check->excludes(dumpTree);
    app.add_flag("--update", args.update,
                 "With --check: write the expectation files from the runs instead")
        ->needs(check);
    app.add_flag("--list", args.list,
                 "With --check: print the suites found below the DIRs and run nothing")
        ->needs(check);
    app.add_option("DIR", args.directories,
                   "Folder of the test files (default: current); with --check, suite folders");
    app.set_version_flag("--version", std::string("itf-run ") + ITF_VERSION);
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        return usageError(std::string(e.what()) + " (itf-run --help lists the options)");
    }
    if (diagnostics->count() > 0 && args.format == "json")
        return usageError("--diagnostics writes text lines; --format json carries the places "
                          "as data");

    if (args.check && args.format != "text")
        return usageError("--check reports as text; --format json does not apply");
    if (args.dumpTreeText && args.format != "text")
        return usageError("--dump-tree-text prints text; --format json does not apply");
    if (!args.check && args.directories.size() > 1)
        return usageError("one DIR at most (several suites need --check)");

    // An empty name is no file: taking it for the default would run with a host the user did
    // not ask for.
    if (dd->count() > 0 && args.configFile.empty())
        return usageError("--dd needs a file name; without --dd the embedded default applies");
    if (dumpTree->count() > 0 && args.dumpTree.empty())
        return usageError("--dump-tree needs a folder name");

    // A plain run over a suite folder takes its host, as the check does; --dd overrides it.
    std::string configFile = args.configFile;
    if (!args.check && configFile.empty()) {
        std::filesystem::path suiteHost =
            std::filesystem::path(args.directories.empty() ? "." : args.directories.front()) /
            "host.json";
        std::error_code ec;
        if (std::filesystem::exists(suiteHost, ec))
            configFile = suiteHost.string();
    }
    KsCHostConfig config;
    std::string error;
    if (configFile.empty())
        config = KsCHostConfig::embeddedDefault();
    else if (!KsCHostConfig::load(configFile, config, error))
        return usageError(error);

    if (!args.check) {
        // A run with another host than the embedded one says so: its output depends on it.
        if (!configFile.empty())
            std::fprintf(stderr, "itf-run: host configuration %s\n", lineText(configFile).c_str());
        return runOnce(args, config);
    }
    ItfCheckRequest request;
    request.suites = args.directories;
    request.update = args.update;
    request.writeTrees = args.dumpTreeText;
    parseDefaultLevel(args.defaultLevel, request.settings.defaultLevel);
    request.list = args.list;
    request.settings.disable = args.disable;
    request.settings.showInternalInfo = args.showInternalInfo;
    request.gccDiagnostics = args.diagnostics == "gcc";
    request.carets = args.caret == "always";
    return runCheck(request, config, stdout, stderr);
}
