// libFuzzer harness itf-fuzz-config: one input is a host configuration document for the
// stand-in host's loader; a document that loads builds code models for two small fixed runs.
#include "ItfFuzzTargets.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    for (const ItfSuiteRun& run : itfFuzzConfig(input).runs)
        itfFuzzRequireReleased(run);
    return 0;
}
