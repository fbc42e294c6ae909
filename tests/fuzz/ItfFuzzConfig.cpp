// libFuzzer harness itf-fuzz-config: one input is a host configuration document for the
// stand-in host's loader; a document that loads builds code models for two small fixed runs.
// The loader's two readers must make the same of it, as in itf-fuzz-json.
#include "ItfFuzzTargets.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    if (std::string difference = itfFuzzConfigReadersDiffer(input); !difference.empty()) {
        std::fprintf(stderr, "itf-fuzz: the readers differ: %s\n", difference.c_str());
        __builtin_trap();
    }
    for (const ItfSuiteRun& run : itfFuzzConfig(input).runs)
        itfFuzzRequireReleased(run);
    return 0;
}
