// One run of the module as the code generator drives it, over the test files of one folder
// with a host of its own. The plain run and the check mode both go through here.
#pragma once

#include "KsCHostConfig.h"
#include "KsCHostMessageServer.h"

class KsCHostCodeModel;
struct ItfSuiteRun;

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct ItfRunOutcome {
    bool init = false;
    bool run = false;
    bool exit = false;

    // What the exit status and the check mode's "result:" line report.
    bool succeeded() const { return init && run && exit; }
};

// The host's options and what to take from the code model after the run.
struct ItfRunSettings {
    int defaultLevel = 0;
    bool disable = false;
    bool showInternalInfo = false;
    bool dumpTree = false;
    // The syntax tree as indented text into ItfSuiteRun::treeText instead of HTML pages.
    bool treeText = false;
    // With treeText: takes the text piece by piece while the run draws it, instead of
    // ItfSuiteRun::treeText. The text of a large suite is many times its size.
    std::function<void(std::string_view)> writeTreeText;
    bool wantListing = false;
    // The most bytes the module may hold at once (KsCHostMemController::setLimit); 0: no limit.
    std::size_t memoryLimit = 0;
    // Called once the run is over, while its code model still exists: the JSON report is
    // written from the model itself.
    std::function<void(const ItfSuiteRun&, const KsCHostCodeModel&)> withModel;
};

struct ItfSuiteRun {
    ItfRunOutcome outcome;
    std::vector<KsCHostMessage> messages;
    std::string listing;  // when wantListing
    std::string treeText; // when treeText, every file parsed and no writeTreeText
    // The folder's test files (regular files whose name ends in "itf"), sorted by name.
    std::vector<std::string> testFiles;
    std::size_t functions = 0; // functions the ICode defines
    std::size_t leakedBlocks = 0;
    std::size_t leakedBytes = 0;
};

// Enters `directory` (the module reads the process's current directory), runs init, run and
// exit with a fresh code model, a cleared message server and a fresh memory controller, and
// goes back to the previous directory. false, and why, when the folder cannot be entered.
bool runItf(const std::filesystem::path& directory, const KsCHostConfig& config,
            const ItfRunSettings& settings, ItfSuiteRun& result, std::string& error);
