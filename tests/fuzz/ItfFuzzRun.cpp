// libFuzzer harness itf-fuzz-run: one input is one test file, run whole (parse, ICode, the
// listing) through the module's factory as itf-run runs it.
#include "ItfFuzzTargets.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    itfFuzzRequireReleased(itfFuzzRunFile(input, itfFuzzHostConfig()));
    return 0;
}
