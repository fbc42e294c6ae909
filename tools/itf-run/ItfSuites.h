// Suites as a team keeps them: folders of test files below a root, found at any depth, each
// with its own host (host.json) and its own run options (options).
#pragma once

#include "ItfRunSession.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Whether `name` is a test file's name: the module takes every name ending in "itf".
bool isTestFileName(const std::string& name);

// Whether `folder` holds a name the module takes as a test file (anything but a folder whose
// name ends in "itf").
bool holdsTestFiles(const std::filesystem::path& folder);

// Every suite at or below `root`, as paths under `root` as the user named it, in path order. A
// suite is a folder that holds test files or an `expected/` folder; the folders inside a suite
// are not suites. Folders whose names start with "." and links to folders are not entered.
// false, and why, when `root` cannot be read.
bool findSuites(const std::string& root, std::vector<std::string>& suites, std::string& error);

// "0", "1", "2" or "SCALED", "UNSCALED", "CODE": the host option's default operation level.
bool parseDefaultLevel(const std::string& text, int& level);

// The host of a suite folder: its `host.json` when it holds one, loaded into `config`; left
// empty when it holds none. `shown` is the folder as the user named it, so that a refused
// configuration is reported as `shown/host.json: ...`.
bool loadSuiteHost(const std::filesystem::path& folder, const std::string& shown,
                   std::optional<KsCHostConfig>& config, std::string& error);

// Applies the suite's `options` file, if `folder` holds one, to `settings`: one line of itf-run
// options among --default-level LEVEL (or =LEVEL), --disable and --show-internal-info. `shown`
// is the folder as the user named it; an option that is refused is reported with the file's
// name in `error`.
bool applySuiteOptions(const std::filesystem::path& folder, const std::string& shown,
                       ItfRunSettings& settings, std::string& error);
