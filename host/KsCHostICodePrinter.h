// Shows what a run left in the code model: a readable, C-like listing of every host file with
// its symbols and functions, and the same content as JSON. Same model, same bytes.
#pragma once

#include "ItfHostInterface/KsHostApi.h"

#include <functional>
#include <string>
#include <string_view>

class KsCHostCodeModel;
class KsCHostSymbolData;
class KS_ExprLocation;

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

    // Pieces of the listing for tools that show one object at a time (an editor's hover).
    // Texts are as the listing composes them, before its escaping of control characters.
    //
    // The declaration the listing writes for a symbol, "sint16 v[8]"; for a function its return
    // type and name, "sint16 limit".
    static std::string symbolDeclaration(const KsCHostSymbolData& symbol);
    // The text of the comment behind a symbol's declaration, without its delimiters:
    // "variable, class GlobalVar, scaling DEFAULT_SCALING, flags 0x200000".
    static std::string symbolRecord(const KsCHostSymbolData& symbol);
    // The note on the operation whose result `location` is, as its line's comment holds it:
    // "+ SCALED type sint32", "twice() SCALED (RW, RW)", "vector v strict"; empty where the
    // listing notes nothing (an access without strictness marks or changes).
    static std::string operationNote(const KsCHostCodeModel& model,
                                     const KS_ExprLocation* location);
    // Every value of an expression location, written as the notes write each one:
    // "type sint16, scaling DEFAULT_SCALING, range [-32768, 32767]", the range only for an
    // operation ("no range" where it has none), "flags 0x4" where they are not 0.
    static std::string locationValues(const KS_ExprLocation* location);
};
