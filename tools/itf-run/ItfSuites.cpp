/*
 * Finds suite folders below a root and reads each suite's host.json and options file into a host
 * configuration and run settings. findSuites walks the tree depth-first through isSuite, which
 * decides a folder and hands back its subfolders only when it is no suite. loadSuiteHost and
 * applySuiteOptions accept a missing file and report a refused one under the folder's name as the
 * user gave it.
 */
#include "ItfSuites.h"

#include "KsCHostLineText.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr const char* kExpectedFolder = "expected";
constexpr const char* kOptionsFile = "options";
constexpr const char* kHostConfigFile = "host.json";

// Whether `folder` is a suite; its subfolders that are to be searched go to `below`.
bool isSuite(const fs::path& folder, std::vector<fs::path>& below, std::error_code& ec) {
    // Links are skipped, whether to files or folders, so a linked test file alone does not make a
    // suite and a linked folder is never entered.
    bool suite = false;
    std::vector<fs::path> subfolders;
    for (fs::directory_iterator entry(folder, ec), end; !ec && entry != end; entry.increment(ec)) {
        std::string name = entry->path().filename().string();
        std::error_code typeError;
        if (entry->is_symlink(typeError))
            continue;
        if (entry->is_directory(typeError)) {
            if (name == kExpectedFolder)
                suite = true;
            else if (name.empty() || name[0] != '.')
                subfolders.push_back(entry->path());
        } else if (isTestFileName(name) && entry->is_regular_file(typeError)) {
            suite = true;
        }
    }
    // A suite's subfolders are dropped, so no folder inside a suite is taken as a suite.
    if (!suite)
        below.insert(below.end(), subfolders.begin(), subfolders.end());
    return suite;
}

} // namespace

bool isTestFileName(const std::string& name) {
    // Any name ending in "itf" counts, a dot or not: "a.itf", "xitf" and "itf" itself.
    return name.size() >= 3 && name.compare(name.size() - 3, 3, "itf") == 0;
}

bool holdsTestFiles(const fs::path& folder) {
    std::error_code ec;
    for (fs::directory_iterator entry(folder, ec), end; !ec && entry != end; entry.increment(ec)) {
        // What the module would try to read: a link that leads nowhere included.
        std::error_code typeError;
        // is_directory follows links, so a broken link named like a test file counts; a type check
        // that fails counts as no folder.
        if (isTestFileName(entry->path().filename().string()) && !entry->is_directory(typeError))
            return true;
    }
    // A folder that cannot be read counts as holding none.
    return false;
}

bool findSuites(const std::string& root, std::vector<std::string>& suites, std::string& error) {
    // Depth-first with a stack of its own: a deep tree cannot exhaust the native stack.
    std::vector<fs::path> pending{fs::path(root)};
    std::vector<fs::path> found;
    while (!pending.empty()) {
        // Taking from the back makes the walk depth-first; the final sort makes the result
        // independent of that order.
        fs::path folder = std::move(pending.back());
        pending.pop_back();
        std::error_code ec;
        std::vector<fs::path> below;
        if (isSuite(folder, below, ec))
            found.push_back(folder);
        // Any folder in the tree that cannot be read ends the search, not only root; `suites` is
        // then left as it was, since found paths are appended only at the end.
        if (ec) {
            error = "cannot read " + lineText(folder.string()) + ": " + ec.message();
            return false;
        }
        pending.insert(pending.end(), below.begin(), below.end());
    }
    // fs::path compares element by element, so "a/b" sorts before "a-b", though '/' comes after
    // '-' as a character. When root itself is a suite, it is the only one found.
    std::sort(found.begin(), found.end());
    for (const fs::path& folder : found)
        suites.push_back(folder.string());
    return true;
}

bool parseDefaultLevel(const std::string& text, int& level) {
    // The index is the level: "1" and "UNSCALED" both give 1. Matching is exact and
    // case-sensitive; on failure `level` keeps its value.
    static const char* const kWords[] = {"SCALED", "UNSCALED", "CODE"};
    for (int i = 0; i < 3; ++i)
        if (text == std::to_string(i) || text == kWords[i]) {
            level = i;
            return true;
        }
    return false;
}

bool loadSuiteHost(const fs::path& folder, const std::string& shown,
                   std::optional<KsCHostConfig>& config, std::string& error) {
    // Reset first, so that a missing or refused file leaves no earlier host behind.
    config.reset();
    std::error_code ec;
    fs::path file = folder / kHostConfigFile;
    // An error from exists counts as no file.
    if (!fs::exists(file, ec))
        return true;
    KsCHostConfig loaded;
    if (!KsCHostConfig::load(file.string(), loaded, error)) {
        // The loader's line begins with the file it read; the user knows it by `shown`.
        std::string read = lineText(file.string());
        // Example: folder "/work/s" shown as "s" turns "/work/s/host.json: ..." into "s/host.json:
        // ..."; an error that does not start with the path is kept as it is.
        if (error.compare(0, read.size(), read) == 0)
            error =
                lineText((fs::path(shown) / kHostConfigFile).string()) + error.substr(read.size());
        return false;
    }
    config = std::move(loaded);
    return true;
}

bool applySuiteOptions(const fs::path& folder, const std::string& shown, ItfRunSettings& settings,
                       std::string& error) {
    std::error_code ec;
    fs::path file = folder / kOptionsFile;
    // Without an options file, the settings stay as the caller set them.
    if (!fs::exists(file, ec))
        return true;
    std::string where = lineText((fs::path(shown) / kOptionsFile).string());
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in || in.bad()) {
        error = where + ": cannot read the suite's options";
        return false;
    }
    std::string content = text.str();
    // One line: a second line would be options nobody sees in `cat options`.
    std::size_t end = content.find('\n');
    // Only whitespace may follow the first newline. A trailing newline or blank lines pass, while
    // "--disable\n--show-internal-info" is refused.
    if (end != std::string::npos &&
        content.find_first_not_of(" \t\r\n", end) != std::string::npos) {
        error = where + ": the suite's options stand on one line";
        return false;
    }
    std::istringstream words(content);
    std::vector<std::string> options;
    for (std::string word; words >> word;)
        options.push_back(word);
    // Options apply in order, and earlier ones stay applied when a later one is refused; a
    // repeated --default-level keeps the last value.
    for (std::size_t i = 0; i < options.size(); ++i) {
        std::string option = options[i];
        std::string value;
        bool hasValue = false;
        if (std::size_t equals = option.find('='); equals != std::string::npos) {
            value = option.substr(equals + 1);
            option.resize(equals);
            hasValue = true;
        }
        if (option == "--default-level") {
            // Without '=' the value is the next word. A "--default-level" that is the last word is
            // refused without a ", not ..." part.
            if (!hasValue && i + 1 < options.size()) {
                value = options[++i];
                hasValue = true;
            }
            if (!hasValue || !parseDefaultLevel(value, settings.defaultLevel)) {
                error = where + ": --default-level takes 0, 1, 2, SCALED, UNSCALED or CODE" +
                        (hasValue ? ", not " + lineText(value) : "");
                return false;
            }
        } else if (option == "--disable" && !hasValue) {
            settings.disable = true;
        } else if (option == "--show-internal-info" && !hasValue) {
            settings.showInternalInfo = true;
        } else {
            error = where + ": " + lineText(options[i]) +
                    " is no suite option (--default-level, --disable, --show-internal-info)";
            return false;
        }
    }
    return true;
}
