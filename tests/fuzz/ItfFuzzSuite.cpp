// libFuzzer harness itf-fuzz-suite: one input is a suite of up to three test files separated
// by "//@file NAME" lines, so that what one file leaves for the next (iteration contexts,
// functions, library files first) is exercised.
#include "ItfFuzzTargets.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    itfFuzzRequireReleased(itfFuzzRunSuite(input, itfFuzzHostConfig()));
    return 0;
}
