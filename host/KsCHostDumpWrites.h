// The pages the stand-in dump library could not write. The module's dump interface has no way
// to hear of a failed write, so the host program asks here after the run instead of leaving a
// dump with missing pages unnoticed.
#pragma once

#include "ItfHostInterface/KsHostApi.h"

#include <cstddef>
#include <string>

class KS_HOST_API KsCHostDumpWrites {
public:
    // Forgets the failures so far; called before a run that dumps.
    static void clear();
    // The pages not written since the last clear.
    static std::size_t failedPages();
    // The first of them, its path and the system's reason: "out/ItfApplication.html: Is a
    // directory"; empty when every page was written.
    static const std::string& firstFailure();
};
