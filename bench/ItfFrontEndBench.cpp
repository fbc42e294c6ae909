// Front-end throughput: scanning alone, and scanning with parsing into syntax trees, over a
// generated suite of many files with thousands of lines each.
#include "ItfDeclarationSuite.h"
#include "ItfFactory/KsCItfFactory.h"
#include "ItfMessages/KsCItfMessages.h"
#include "ItfParser/KsCItfParseSession.h"
#include "ItfScanner/KsCItfScanner.h"
#include "ItfSuiteGenerator.h"
#include "ItfTypeNameRegistry/KsCItfTypeNameRegistry.h"
#include "KsCHostMemController.h"
#include "KsCHostMessageServer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
#include <sys/resource.h>

namespace {

// Owns everything one parse session needs. The session is built last, over pointers to the
// factory, messages and registry, so it must be reset before they go away. The memory controller
// is published through the global pKSMemory for as long as the FrontEnd lives.
struct FrontEnd {
    KsCHostMemController memory;
    KsCItfFactory factory;
    KsCItfMessages messages;
    KsCItfTypeNameRegistry registry;
    std::optional<KsCItfParseSession> session;

    FrontEnd() {
        pKSMemory = &memory;
        KsCHostMessageServer::setScannerOutput(nullptr);
        messages.init(nullptr, &factory);
        // Registers the base type names on the registry before the session is created over it.
        for (const char* name : {"sint8", "uint8", "sint16", "uint16", "sint32", "uint32",
                                 "float32", "float64", "boolean", "UNDEFINED_TYPE"})
            registry.addTypeName(name);
        session.emplace(&factory, &messages, &registry);
    }
    // Tears down in reverse: the session first, because it holds pointers to the other members,
    // then the factory, and last the global pointer, so that nothing refers to this controller
    // after it is destroyed.
    ~FrontEnd() {
        session.reset();
        factory.exit();
        pKSMemory = nullptr;
    }
};

// A function-local static, so the 20 files of 5000 lines each are generated once, on first use.
// BM_Scan, BM_ScanParse and --write-suite all share that one suite.
const std::vector<ItfGeneratedFile>& suite() {
    static const std::vector<ItfGeneratedFile> files = generateSuite(20, 5000);
    return files;
}

// Sums the text sizes again on every call; the benchmarks call it only after timing ends.
std::size_t suiteBytes() {
    std::size_t bytes = 0;
    for (const auto& file : suite())
        bytes += file.text.size();
    return bytes;
}

void BM_Scan(benchmark::State& state) {
    FrontEnd frontEnd;
    std::size_t tokens = 0;
    // Each iteration scans every file to the end; lex() returning zero or less stops the file.
    // Tokens accumulate over all iterations, and kIsRate divides the total by the elapsed time.
    for (auto _ : state) {
        for (const auto& file : suite()) {
            frontEnd.session->info().setFileName(file.name);
            KsCItfScanner scanner;
            scanner.setInput(std::string_view(file.text));
            while (scanner.lex() > 0)
                ++tokens;
        }
        // Empties the factory after each full pass over the suite.
        frontEnd.factory.exit();
    }
    // Iterations times the suite size; for example, 3 iterations over a 40 MB suite report 120 MB.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * suiteBytes()));
    state.counters["tokens/s"] =
        benchmark::Counter(static_cast<double>(tokens), benchmark::Counter::kIsRate);
}

void BM_ScanParse(benchmark::State& state) {
    FrontEnd frontEnd;
    std::size_t nodes = 0;
    for (auto _ : state) {
        for (const auto& file : suite()) {
            // One file that fails to parse ends the benchmark at once. SkipWithError marks it, and
            // the return leaves both loops.
            if (!frontEnd.session->parseFile(file.name, file.text)) {
                state.SkipWithError("the generated suite does not parse");
                return;
            }
        }
        // Read before factory.exit(), so it counts the objects that one whole pass left in the
        // factory.
        nodes += frontEnd.factory.objectCount();
        frontEnd.factory.exit();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * suiteBytes()));
    state.counters["objects/s"] =
        benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
    // The controller's peak over every iteration, not just the last.
    state.counters["module_peak_MiB"] =
        static_cast<double>(frontEnd.memory.peakBytes()) / (1024.0 * 1024.0);
    state.counters["suite_MiB"] = static_cast<double>(suiteBytes()) / (1024.0 * 1024.0);
    // ru_maxrss is in kilobytes on Linux, so dividing by 1024 gives MiB.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["process_peak_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

BENCHMARK(BM_Scan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanParse)->Unit(benchmark::kMillisecond);

} // namespace

// Defined in ItfGenerationBench.cpp and ItfMemoryBreakdown.cpp.
void writeGenerationSuite(const std::filesystem::path& folder, int scale);
int memoryBreakdown(const char* directory);

namespace {

// The side-by-side pair: the test files under DIR/suite/ and their plain-C twin DIR/twin.c.
int writeSideBySide(const std::filesystem::path& folder, int files) {
    const ItfSideBySide pair = generateSideBySide(files);
    std::filesystem::create_directories(folder / "suite");
    std::size_t bytes = 0;
    for (const auto& file : pair.files) {
        std::ofstream(folder / "suite" / file.name, std::ios::binary) << file.text;
        bytes += file.text.size();
    }
    // The twin's stream is closed explicitly so that a failure of its final flush shows in the
    // stream's state before the check.
    std::ofstream twin(folder / "twin.c", std::ios::binary);
    twin << pair.twin;
    twin.close();
    if (!twin) {
        std::fprintf(stderr, "itf-bench: cannot write %s\n", (folder / "twin.c").c_str());
        return 1;
    }
    std::printf("%zu files, %zu bytes; twin.c %zu bytes\n", pair.files.size(), bytes,
                pair.twin.size());
    return 0;
}

} // namespace

// `itf-bench --write-suite DIR [FILES]` writes the generated suite (or FILES files of it) as
// test files, for timing whole runs of itf-run over it; `--write-generation-suite DIR [SCALE]` the
// declaration suite (SCALE times the benchmark's, default 1) with its two host configurations
// (*.json, beside the test files); without them the benchmarks run.
int main(int argc, char** argv) {
    // Each mode is chosen by its exact argument count and first argument. atoi gives 0 for text
    // that is not a number, and max(1, …) then turns 0 or a negative count into 1.
    if ((argc == 3 || argc == 4) && std::string_view(argv[1]) == "--write-generation-suite") {
        writeGenerationSuite(argv[2], argc == 4 ? std::max(1, std::atoi(argv[3])) : 1);
        return 0;
    }
    // `--write-host-config FILE TYPEDEFS DDVARS [GROUPS]`: one generated host configuration.
    if ((argc == 5 || argc == 6) && std::string_view(argv[1]) == "--write-host-config") {
        // Here counts are clamped at 0 instead, so a missing or bad number adds no typedefs,
        // variables or groups.
        std::ofstream(argv[2], std::ios::binary)
            << generateHostConfig(std::max(0, std::atoi(argv[3])), std::max(0, std::atoi(argv[4])),
                                  argc == 6 ? std::max(0, std::atoi(argv[5])) : 0);
        return 0;
    }
    if ((argc == 3 || argc == 4) && std::string_view(argv[1]) == "--write-suite") {
        std::filesystem::create_directories(argv[2]);
        const std::vector<ItfGeneratedFile> files =
            argc == 4 ? generateSuite(std::max(1, std::atoi(argv[3])), 5000) : suite();
        std::size_t bytes = 0;
        for (const auto& file : files) {
            std::ofstream(std::filesystem::path(argv[2]) / file.name, std::ios::binary)
                << file.text;
            bytes += file.text.size();
        }
        std::printf("%zu files, %zu bytes\n", files.size(), bytes);
        return 0;
    }
    if (argc == 3 && std::string_view(argv[1]) == "--memory-breakdown")
        return memoryBreakdown(argv[2]);
    // `--write-side-by-side DIR SCALE [FILES]`: SCALE times FILES test files (default 100) and
    // their twin, for timing itf-run beside C compilers (bench/side_by_side.py).
    if ((argc == 4 || argc == 5) && std::string_view(argv[1]) == "--write-side-by-side") {
        // Files written = SCALE times files per scale; for example, SCALE 3 with FILES 10 gives 30
        // files.
        const int perScale = argc == 5 ? std::max(1, std::atoi(argv[4])) : kSideBySideFilesPerScale;
        return writeSideBySide(argv[2], std::max(1, std::atoi(argv[3])) * perScale);
    }
    // Any other command line goes to Google Benchmark, which handles its own flags.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
