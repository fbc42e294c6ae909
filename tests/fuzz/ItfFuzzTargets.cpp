/*
 * Does the work behind each fuzzing harness: splitting a suite input into files, writing them into
 * one scratch folder per process, running the module over them, and comparing the configuration
 * loader's two JSON readers. itfFuzzRunFile and itfFuzzRunSuite build a file list and pass it to
 * itfFuzzRun, which refills the scratch folder and calls runItf with a listing wanted and a memory
 * limit. itfFuzzConfig parses a document and, when it loads, runs the fixed suites under it. Setup
 * failures abort, while a leaked block traps in itfFuzzRequireReleased. The scratch folder and the
 * host configuration are function-local statics, made on first use and shared by every later
 * input.
 */
#include "ItfFuzzTargets.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>
#include <unistd.h>

namespace {

// What differs first between two documents; empty for none.
std::string documentsDiffer(const KsCHostJsonDocument& a, const KsCHostJsonDocument& b) {
    using Type = KsCHostJsonDocument::Type;
    // Readers that both found no duplicate, or the same one, pass; otherwise both keys are shown
    // in quotes.
    if (a.duplicate() != b.duplicate())
        return "key given twice: \"" + a.duplicate() + "\" and \"" + b.duplicate() + "\"";
    // The counts must match first, because the loop below reads b.nodes()[i] for every index of a.
    if (a.nodes().size() != b.nodes().size())
        return std::to_string(a.nodes().size()) + " and " + std::to_string(b.nodes().size()) +
               " values";
    for (std::size_t i = 0; i < a.nodes().size(); ++i) {
        const KsCHostJsonDocument::Node &x = a.nodes()[i], &y = b.nodes()[i];
        // Type, count and key text are compared for every node; only when they agree does the
        // switch compare the payload for that type.
        bool same = x.type == y.type && x.count == y.count &&
                    a.text(x.keyOffset, x.keyLength) == b.text(y.keyOffset, y.keyLength);
        if (same)
            switch (x.type) {
            case Type::Null:
                break;
            case Type::Boolean:
                same = x.boolean == y.boolean;
                break;
            case Type::Integer:
            case Type::Unsigned:
            case Type::Float:
                same = x.unsignedInteger == y.unsignedInteger; // the bits of every kind
                break;
            case Type::String:
                same = a.text(x.textOffset, x.count) == b.text(y.textOffset, y.count);
                break;
            case Type::Array:
            case Type::Object:
                // Arrays and objects compare only their end index here; the nodes after them are
                // checked by later turns of the loop.
                same = x.end == y.end;
                break;
            }
        // The first differing index ends the comparison, and its message carries both values as
        // shown().
        if (!same)
            return "value " + std::to_string(i) + " (" + KsCHostJsonDocument::Value(&a, i).shown() +
                   ", " + KsCHostJsonDocument::Value(&b, i).shown() + ")";
    }
    return "";
}

// The folder the module reads, one per process: parallel fuzzing jobs never share one.
class ScratchFolder {
public:
    // /dev/shm is used when writable, else the temporary directory; the error_code overload does
    // not throw, and on failure it leaves base empty, so the pattern becomes relative.
    ScratchFolder() {
        std::error_code ec;
        std::filesystem::path base = "/dev/shm";
        if (::access(base.c_str(), W_OK) != 0)
            base = std::filesystem::temp_directory_path(ec);
        // mkdtemp replaces the six X's in place and creates the folder, so the buffer must be
        // writable and the chosen name is read back from pattern.
        std::string pattern = (base / "itf-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::perror("itf-fuzz: cannot make a scratch folder");
            std::abort();
        }
        path_ = pattern;
    }
    ~ScratchFolder() {
        // The error_code overload keeps removal failures from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // Not copyable, so only one object removes the folder.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Empties the folder and writes the files into it.
    const std::filesystem::path& fill(const std::vector<ItfFuzzFile>& files) {
        std::error_code ec;
        // Only the entries are removed, so the path made by mkdtemp stays valid for every run;
        // removal errors are ignored.
        for (const auto& entry : std::filesystem::directory_iterator(path_, ec))
            std::filesystem::remove_all(entry.path(), ec);
        for (const ItfFuzzFile& file : files) {
            // Binary mode passes fuzz bytes unchanged; names from fileName hold no "/", so every
            // file lands inside the folder.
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
    // Made on the first run and removed at process exit when the static is destroyed.
    static ScratchFolder folder;
    return folder;
}

constexpr std::string_view kSeparator = "//@file";

// The file name a separator's NAME stands for; empty when it gives none.
std::string fileName(std::string_view name) {
    // E.g. " my/file.c" keeps "myfile.c", which becomes "myfile.c.itf"; "x.itf" and "xitf" stay as
    // they are.
    std::string kept;
    for (char c : name)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '_' || c == '.' || c == '-')
            kept += c;
    // Cut before the suffix is added, so a name is at most 44 characters.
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
    // Seeded with "input.itf", so a separator naming it gets a positional name.
    std::set<std::string> names{"input.itf"};
    std::size_t at = 0;
    while (at < input.size()) {
        std::size_t end = input.find('\n', at);
        std::size_t next = end == std::string_view::npos ? input.size() : end + 1;
        std::string_view line = input.substr(at, next - at);
        at = next;
        // Counts files begun, leaving out the leading entry while it is still empty. With a
        // separator first, "//@file a", "b" and "c" take begun from 0 to 3, and a fourth separator
        // is appended as text.
        std::size_t begun = files.size() - (files.front().content.empty() ? 1 : 0);
        if (!line.starts_with(kSeparator) || begun >= kItfFuzzSuiteFiles) {
            files.back().content.append(line);
            continue;
        }
        std::string_view rest = line.substr(kSeparator.size());
        // The line still holds its newline, which find('\n') cuts off; without one, npos keeps the
        // whole rest.
        std::string name = fileName(rest.substr(0, rest.find('\n')));
        if (name.empty() || names.contains(name))
            name = "f" + std::to_string(files.size()) + ".itf";
        // A positional name may already be taken, e.g. by an earlier "//@file f2", so "_" is
        // prefixed until it is unique.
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
    // Loaded from ITF_FUZZ_HOST_CONFIG on the first call only; every later call returns the same
    // object.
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
    // Each run refills the shared folder, so it sees only its own files; a false return from
    // runItf aborts with its error text.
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

std::string itfFuzzConfigReadersDiffer(std::string_view input, ItfFuzzReaders* readers) {
    using Reader = KsCHostJsonDocument::Reader;
    KsCHostJsonDocument quick, reference;
    std::string quickError, referenceError;
    bool quickRead = KsCHostJsonDocument::read(input, quick, quickError, Reader::Fast);
    bool referenceRead =
        KsCHostJsonDocument::read(input, reference, referenceError, Reader::Reference);
    // fast is set only when the fast read succeeded and the document reports that it read it fast.
    if (readers)
        *readers = {referenceRead, quickRead && quick.readFast()};
    // Two refusals agree only with the same message as well, so differing error texts count as a
    // difference.
    if (quickRead != referenceRead || quickError != referenceError)
        return "reading: \"" + quickError + "\" and \"" + referenceError + "\"";
    if (quickRead)
        if (std::string difference = documentsDiffer(quick, reference); !difference.empty())
            return "documents: " + difference;
    // The loader reads nothing but the document: the same document, the same configuration.
    return "";
}

ItfFuzzConfigOutcome itfFuzzConfig(std::string_view input) {
    ItfFuzzConfigOutcome outcome;
    KsCHostConfig config;
    // Parses the text itself rather than loading a path; a refused document returns with loaded
    // false, the error, and no runs.
    outcome.loaded = KsCHostConfig::parse(input, config, outcome.error);
    if (!outcome.loaded)
        return outcome;
    // Each fixed suite runs under the parsed configuration, refilling the one scratch folder in
    // turn.
    for (const auto& suite : itfFuzzConfigSuites())
        outcome.runs.push_back(itfFuzzRun(suite, config));
    return outcome;
}
