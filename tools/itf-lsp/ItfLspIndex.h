// What the server keeps of a finished run: the texts it ran over, its messages, and from its
// code model the symbols, the uses of symbols and the operations, each at the place of the test
// file that made it. The code model goes with the run; this stays until the next run replaces it.
#pragma once

#include "ItfLspSource.h"
#include "KsCHostMessageServer.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class KsCHostCodeModel;
class KsCHostConfig;

// Where the module says something was made: "Module F, Line L, Column C, Token T".
struct ItfLspPlace {
    std::string module;
    long long line = 0;
    long long column = 0;
    std::string token;
};
bool itfLspParseCause(std::string_view cause, ItfLspPlace& place);

struct ItfLspSymbol {
    enum class Kind { Variable, Parameter, Function, Macro };
    std::string name;
    Kind kind = Kind::Variable;
    bool placed = false; // symbols of the host's dictionary and model have no place
    ItfLspPlace place;
    // The test file and the token of the declared name; -1 where it was not found.
    std::string file;
    int token = -1;
    std::string text; // the listing's declaration and record
};

struct ItfLspOperation {
    // The module places an operation at the token after its last operand, an assignment at
    // its operator; the run keeps that place in its table of places.
    std::string note;   // as the listing notes it: "+ SCALED type sint32"
    std::string values; // the result's type, scaling and range
};

// Values a host configuration offers to annotations.
struct ItfLspHostNames {
    std::vector<std::string> variableClasses;
    std::vector<std::string> functionClasses;
    std::vector<std::string> variableClassKeys;
    std::vector<std::string> functionClassKeys;
    std::vector<std::string> scalings;
    std::vector<std::string> types;
};
ItfLspHostNames itfLspHostNames(const KsCHostConfig& config);

struct ItfLspRun {
    ItfLspRun() = default;
    // Its tables point into `files`.
    ItfLspRun(const ItfLspRun&) = delete;
    ItfLspRun& operator=(const ItfLspRun&) = delete;

    std::filesystem::path folder;
    std::uint64_t generation = 0;
    // Every test file of the run by name, with the text it was run with.
    std::map<std::string, std::shared_ptr<const ItfLspSource>> files;
    // Why the suite could not run (a refused host.json or options file); then nothing else.
    std::string failure;
    std::vector<KsCHostMessage> messages;
    std::vector<ItfLspSymbol> symbols;
    std::vector<ItfLspOperation> operations;
    std::vector<std::string> contexts; // iteration contexts the run made
    ItfLspHostNames host;

    // Takes what the answers need from the model of the run.
    void index(const KsCHostCodeModel& model);

    // The declarations named by the token at a file's module line and column.
    std::vector<std::size_t> symbolsAt(const std::string& file, long long line,
                                       long long column) const;
    // The symbols used there.
    std::vector<std::size_t> usesAt(const std::string& file, long long line,
                                    long long column) const;
    // The operations placed there.
    std::vector<std::size_t> operationsAt(const std::string& file, long long line,
                                          long long column) const;

private:
    // A place and what stands there: a symbol's or an operation's index. The tables are sorted
    // vectors rather than maps, since the run that is being made and the one before it are
    // both held while an editor types.
    struct Placed {
        const std::string* file; // the name in `files`, which the run never changes
        long long line;
        long long column;
        std::size_t index;
    };
    using Places = std::vector<Placed>;
    static bool before(const Placed& a, const Placed& b);
    // The name in `files` of the test file a place's module names; null when none.
    const std::string* fileOf(const std::string& module) const;
    // Enters what stands at a place of the module's; false when no file of the run holds it.
    bool placedAt(const ItfLspPlace& place, std::size_t index, Places& places) const;
    std::vector<std::size_t> at(const Places& places, const std::string& file, long long line,
                                long long column) const;
    Places symbolPlaces_, usePlaces_, operationPlaces_;
};
