// Shows what a run left in the code model: a readable, C-like listing of every host file with
// its symbols and functions, and the same content as JSON. Same model, same bytes.
#pragma once

#include "ItfHostInterface/KsHostApi.h"

#include <functional>
#include <string>
#include <string_view>

class KsCHostCodeModel;

class KS_HOST_API KsCHostICodePrinter {
public:
    // The listing (docs/icode-listing.md); empty when the model holds no file.
    static std::string listing(const KsCHostCodeModel& model);
    // The value of the report's "icode" key as JSON text, {"files": [...]}, indented as the
    // report nests it: `indent` is the column of its closing brace. The text goes out in
    // pieces through `flush`, so that a large model is never held as one string.
    static void writeJson(const KsCHostCodeModel& model, int indent,
                          const std::function<void(std::string_view)>& flush);
    // The same at indentation 0, as one string.
    static std::string json(const KsCHostCodeModel& model);
};
