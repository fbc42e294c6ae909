// Check mode: every suite is a folder of test files with the messages and the ICode listing
// they must produce beside them (docs/check-mode.md).
#pragma once

#include "ItfRunSession.h"

#include <cstdio>
#include <string>
#include <vector>

struct ItfCheckRequest {
    std::vector<std::string> suites; // folders, as the user named them
    bool update = false;             // write the expectation files instead of comparing
    bool writeTrees = false;         // with update: write expected/tree.txt for every suite
    bool list = false;               // print the suites found and run nothing
    bool gccDiagnostics = false;     // a failing suite's messages as PATH:LINE:COL lines first
    bool carets = true;              // with gccDiagnostics: source lines and carets
    ItfRunSettings settings;
};

// Every suite below each of `request.suites` (ItfSuites.h) runs with its own host.json or
// `defaultConfig` and its own options file; a suite whose expected/ folder holds tree.txt is
// also held to its syntax tree as text. Reports on `out` (diffs, the closing count, "updated
// DIR"; with `list` only the suites) and on `err` (usage errors, files not written). A suite's
// own trouble (a refused host.json or options file, a missing expectation) fails that suite
// and the others still run. Returns the exit status: 0 all passed or were written, 1 a suite
// failed, 2 a usage error before any suite ran (a DIR that is no folder or holds no suite), an
// expectation file that could not be written or a report that could not be written on `out`.
int runCheck(const ItfCheckRequest& request, const KsCHostConfig& defaultConfig, std::FILE* out,
             std::FILE* err);

// The messages file's content for a run: the message lines, then "result: true|false".
std::string expectedMessagesText(const ItfSuiteRun& run);
