#include "ItfFuzzTargets.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>
#include <unistd.h>

namespace {

// The folder the module reads, one per process: parallel fuzzing jobs never share one.
class ScratchFolder {
public:
    ScratchFolder() {
        std::error_code ec;
        std::filesystem::path base = "/dev/shm";
        if (::access(base.c_str(), W_OK) != 0)
            base = std::filesystem::temp_directory_path(ec);
        std::string pattern = (base / "itf-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::perror("itf-fuzz: cannot make a scratch folder");
            std::abort();
        }
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Empties the folder and writes the files into it.
    const std::filesystem::path& fill(const std::vector<ItfFuzzFile>& files) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(path_, ec))
            std::filesystem::remove_all(entry.path(), ec);
        for (const ItfFuzzFile& file : files) {
            std::ofstream out(path_ / file.name, std::ios::binary);
            out.write(file.content.data(), static_cast<std::streamsize>(file.content.size()));
            if (!out) {
                std::fprintf(stderr, "itf-fuzz: cannot write %s\n", file.name.c_str());
                std::abort();
            }
        }
        return path_;
    }

private:
    std::filesystem::path path_;
};

ScratchFolder& scratch() {
    static ScratchFolder folder;
    return folder;
}

constexpr std::string_view kSeparator = "//@file";

// The file name a separator's NAME stands for; empty when it gives none.
std::string fileName(std::string_view name) {
    std::string kept;
    for (char c : name)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '_' || c == '.' || c == '-')
            kept += c;
    if (kept.size() > 40)
        kept.resize(40);
    if (kept.empty())
        return kept;
    if (!kept.ends_with("itf"))
        kept += ".itf";
    return kept;
}

} // namespace

std::vector<ItfFuzzFile> itfFuzzSplitSuite(std::string_view input) {
    // The first entry takes the text before the first separator and is dropped when empty.
    std::vector<ItfFuzzFile> files{{"input.itf", {}}};
    std::set<std::string> names{"input.itf"};
    std::size_t at = 0;
    while (at < input.size()) {
        std::size_t end = input.find('\n', at);
        std::size_t next = end == std::string_view::npos ? input.size() : end + 1;
        std::string_view line = input.substr(at, next - at);
        at = next;
        std::size_t begun = files.size() - (files.front().content.empty() ? 1 : 0);
        if (!line.starts_with(kSeparator) || begun >= kItfFuzzSuiteFiles) {
            files.back().content.append(line);
            continue;
        }
        std::string_view rest = line.substr(kSeparator.size());
        std::string name = fileName(rest.substr(0, rest.find('\n')));
        if (name.empty() || names.contains(name))
            name = "f" + std::to_string(files.size()) + ".itf";
        while (names.contains(name))
            name = "_" + name;
        names.insert(name);
        files.push_back({name, {}});
    }
    if (files.front().content.empty())
        files.erase(files.begin());
    return files;
}

const KsCHostConfig& itfFuzzHostConfig() {
    static const KsCHostConfig config = [] {
        KsCHostConfig loaded;
        std::string error;
        if (!KsCHostConfig::load(ITF_FUZZ_HOST_CONFIG, loaded, error)) {
            std::fprintf(stderr, "itf-fuzz: %s\n", error.c_str());
            std::abort();
        }
        return loaded;
    }();
    return config;
}

void itfFuzzRequireReleased(const ItfSuiteRun& run) {
    if (itfFuzzReleasedAll(run))
        return;
    std::fprintf(stderr, "itf-fuzz: the module left %zu blocks (%zu bytes) allocated\n",
                 run.leakedBlocks, run.leakedBytes);
    __builtin_trap();
}

ItfSuiteRun itfFuzzRun(const std::vector<ItfFuzzFile>& files, const KsCHostConfig& config) {
    ItfRunSettings settings;
    settings.wantListing = true; // the listing reads all the ICode the run made
    settings.memoryLimit = kItfFuzzMemoryLimit;
    ItfSuiteRun run;
    std::string error;
    if (!runItf(scratch().fill(files), config, settings, run, error)) {
        std::fprintf(stderr, "itf-fuzz: %s\n", error.c_str());
        std::abort();
    }
    return run;
}

ItfSuiteRun itfFuzzRunFile(std::string_view input, const KsCHostConfig& config) {
    return itfFuzzRun({{"input.itf", std::string(input)}}, config);
}

ItfSuiteRun itfFuzzRunSuite(std::string_view input, const KsCHostConfig& config) {
    return itfFuzzRun(itfFuzzSplitSuite(input), config);
}

const std::vector<std::vector<ItfFuzzFile>>& itfFuzzConfigSuites() {
    // The names are those of tests/fuzz/fuzz-host.json, a seed of the configuration harness.
    static const std::vector<std::vector<ItfFuzzFile>> suites = {
        {{"plain.itf", "int g;\n"
                       "int gi = 1;\n"
                       "int f(int a, int *b) { int l; int li = 2; l = a + gi; *b = l; "
                       "return li; }\n"}},
        {{"controller.itf",
          "sint16 DD_speed;\n"
          "uint8 DD_table[4];\n"
          "sint16 *DD_output;\n"
          "struct pos DD_pos;\n"
          "SMB_INFO(VAR_CLASS = Calibration) sint16 c;\n"
          "SMB_INFO(DEFAULT_VAR_CLASS = GLOBAL, SCALE = TEMPERATURE) sint16 t;\n"
          "SMB_INFO(DEFAULT_FCN_CLASS = LIBRARY) sint16 h(sint16 p) { return p; }\n"
          "void MDL_step(void) { DD_speed = DD_speed + t; DD_pos.inner.z = DD_table[1]; "
          "*DD_output = h(c); }\n"}},
    };
    return suites;
}

ItfFuzzConfigOutcome itfFuzzConfig(std::string_view input) {
    ItfFuzzConfigOutcome outcome;
    KsCHostConfig config;
    outcome.loaded = KsCHostConfig::parse(input, config, outcome.error);
    if (!outcome.loaded)
        return outcome;
    for (const auto& suite : itfFuzzConfigSuites())
        outcome.runs.push_back(itfFuzzRun(suite, config));
    return outcome;
}
