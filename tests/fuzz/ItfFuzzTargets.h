// The work one fuzzing input stands for, shared by the libFuzzer harnesses and the plain
// build's regression test, so that a reproducer takes the same path in both.
#pragma once

#include "ItfRunSession.h"
#include "KsCHostConfig.h"

#include <string>
#include <string_view>
#include <vector>

struct ItfFuzzFile {
    std::string name;
    std::string content;
};

// A suite input holds up to kItfFuzzSuiteFiles test files. A line "//@file NAME" starts the
// next one; the text before the first such line is the file "input.itf" (none when empty).
// NAME keeps its letters, digits, "_", "." and "-"; ".itf" is appended unless it ends in
// "itf"; an empty or repeated name becomes "fN.itf" for the file's position N. Once the last
// file has begun, further separator lines are part of its text.
constexpr int kItfFuzzSuiteFiles = 3;
std::vector<ItfFuzzFile> itfFuzzSplitSuite(std::string_view input);

// The memory the fuzzing host has for the module. Beyond it the module gets no more blocks and
// takes its way for exhausted memory, as with a real host, instead of the fuzzer stopping at
// an allocation larger than its limit.
constexpr std::size_t kItfFuzzMemoryLimit = 256u << 20;

// One whole run, as itf-run makes it, over the given files in a private scratch folder (on
// /dev/shm when it can be written, else the system's temporary folder), emptied first.
ItfSuiteRun itfFuzzRun(const std::vector<ItfFuzzFile>& files, const KsCHostConfig& config);

// The run harness: the input is the one test file "input.itf".
ItfSuiteRun itfFuzzRunFile(std::string_view input, const KsCHostConfig& config);
// The suite harness: the input split by itfFuzzSplitSuite.
ItfSuiteRun itfFuzzRunSuite(std::string_view input, const KsCHostConfig& config);

// The configuration harness: the input is a host configuration document. When it loads, a
// code model is built from it by two small fixed runs, one of plain C types and defaults, one
// that names the dictionary's variables, model functions, classes and scalings.
struct ItfFuzzConfigOutcome {
    bool loaded = false;
    std::string error; // the loader's line when it refused the document
    std::vector<ItfSuiteRun> runs;
};
ItfFuzzConfigOutcome itfFuzzConfig(std::string_view input);

// The configuration harness's second verdict: the loader's fast reader and its reference reader
// make the same document of the input, value for value and bit for bit, or refuse it with the
// same message. Empty when they agree, else what differs first. `readers`, when given, tells
// which made a document of it.
struct ItfFuzzReaders {
    bool reference = false; // the input is JSON
    bool fast = false;      // and the fast reader read it without the reference reader
};
std::string itfFuzzConfigReadersDiffer(std::string_view input, ItfFuzzReaders* readers = nullptr);

// The fixed test files of the configuration harness's runs.
const std::vector<std::vector<ItfFuzzFile>>& itfFuzzConfigSuites();

// The host configuration of the run and suite harnesses, tests/fuzz/fuzz-host.json: the
// embedded default with dictionary variables, model functions and symbols, classes with files
// and more scalings, so that every part of the translation can be reached. Aborts when it
// cannot be read.
const KsCHostConfig& itfFuzzHostConfig();

// Whether the run gave every block it took from the host's memory controller back.
inline bool itfFuzzReleasedAll(const ItfSuiteRun& run) {
    return run.leakedBlocks == 0 && run.leakedBytes == 0;
}

// A harness's verdict on a run: a block the module kept stops the process like a crash, so
// that the fuzzer keeps the input.
void itfFuzzRequireReleased(const ItfSuiteRun& run);
