// The pages the stand-in dump library could not write. The module's dump interface has no way
// to hear of a failed write, so the host program asks here after the run instead of leaving a
// dump with missing pages unnoticed.
#pragma once

#include "ItfHostInterface/KsHostApi.h"

#include <cstddef>
#include <string>

class KS_HOST_API KsCHostDumpWrites {
public:
    // Forgets the failures and master pages so far; called before a run that dumps.
    static void clear();
    // Writes index.html into the dump folder: a link to every master page written since the
    // last clear, with what its root is. A failure counts as a failed page.
    static void writeIndex();
    // The pages not written since the last clear.
    static std::size_t failedPages();
    // The first of them, its path and the system's reason: "out/ItfApplication.html: Is a
    // directory"; empty when every page was written.
    static const std::string& firstFailure();
};
