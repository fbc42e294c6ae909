// libFuzzer harness itf-fuzz-json: one input is a host configuration document, read by the
// loader's fast reader and by its reference reader; a difference in what they make of it stops
// the run like a crash. Without the configuration harness's runs it tries many times as many
// texts. At the end of a run that ends it tells how many inputs were JSON and how many of those
// the fast reader read itself.
#include "ItfFuzzTargets.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

std::size_t inputs = 0, json = 0, readFast = 0;

void printReaders() {
    std::fprintf(stderr, "itf-fuzz-json: %zu inputs, %zu of them JSON, %zu of those read fast\n",
                 inputs, json, readFast);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::atexit(printReaders);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    ItfFuzzReaders readers;
    if (std::string difference = itfFuzzConfigReadersDiffer(input, &readers); !difference.empty()) {
        std::fprintf(stderr, "itf-fuzz: the readers differ: %s\n", difference.c_str());
        __builtin_trap();
    }
    ++inputs;
    json += readers.reference;
    readFast += readers.fast;
    return 0;
}
