/*
 * Builds an ItfLspRun's lookup tables from a code model. It parses the module's cause strings into
 * places, maps each place's module to a test file of the run, and records symbols, uses and
 * operations in three vectors sorted by file, line and column. index needs `files` filled first,
 * because fileOf and nameToken read it, and the tables hold pointers to the map's keys. A lookup
 * binary-searches one table and returns every index at one exact place.
 */
#include "ItfLspIndex.h"

#include "KsCHostCodeModel.h"
#include "KsCHostConfig.h"
#include "KsCHostICodePrinter.h"
#include "KsCHostSrcRefServer.h"
#include "KsCHostSymbol.h"

#include <algorithm>
#include <charconv>
#include <tuple>

namespace {

bool readAfter(std::string_view& text, std::string_view label, long long& value) {
    if (text.substr(0, label.size()) != label)
        return false;
    text.remove_prefix(label.size());
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc())
        return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return true;
}

// Only host source references carry a cause; any other reference, or null, yields false.
bool placeOf(KsCSrcRef* srcRef, ItfLspPlace& place) {
    auto* host = dynamic_cast<KsCHostSrcRef*>(srcRef);
    return host && itfLspParseCause(host->cause(), place);
}

// Macro and ParamMacro both map to Macro; Variable, and any value not listed, to Variable.
ItfLspSymbol::Kind kindOf(KsEHostListingKind kind) {
    switch (kind) {
    case KsEHostListingKind::Parameter:
        return ItfLspSymbol::Kind::Parameter;
    case KsEHostListingKind::Function:
        return ItfLspSymbol::Kind::Function;
    case KsEHostListingKind::Macro:
    case KsEHostListingKind::ParamMacro:
        return ItfLspSymbol::Kind::Macro;
    case KsEHostListingKind::Variable:
        break;
    }
    return ItfLspSymbol::Kind::Variable;
}

// The token of a declaration's name. The module places a declaration at the token that ends
// it (the ";" or "," after a variable, the ")" after a parameter, the "}" of a function's body),
// so the name is the last token of that text before it, bodies skipped.
int nameToken(const ItfLspSource& source, const ItfLspPlace& place, const std::string& name) {
    // A place with no token under it gives -1.
    int end = source.tokenAtPlace(place.line, place.column);
    if (end < 0)
        return -1;
    const auto& tokens = source.tokens();
    for (int i = end; i >= 0; --i) {
        std::string_view text = source.tokenText(i);
        // The text must also be an identifier token, so a string or comment with the same text
        // does not count.
        if (text == name && tokens[static_cast<std::size_t>(i)].kind == ItfLspTokenKind::Identifier)
            return i;
        // Only the ending "}" jumps to its matching "{", skipping the body. Example: for "int
        // f(int a) { return a; }" placed at "}", the walk goes to "{", then ")", "a", "int", "(",
        // and finds "f".
        if (text == "}" && tokens[static_cast<std::size_t>(i)].match >= 0 && i == end)
            i = tokens[static_cast<std::size_t>(i)].match;
        else if (i != end && (text == ";" || text == "{" || text == "}"))
            return -1;
    }
    return -1;
}

} // namespace

bool itfLspParseCause(std::string_view cause, ItfLspPlace& place) {
    // The file name may hold ", Line " itself: the last one that is followed by the numbers
    // and the token label is the place's.
    constexpr std::string_view kModule = "Module ", kLine = ", Line ", kColumn = ", Column ",
                               kToken = ", Token ";
    if (cause.substr(0, kModule.size()) != kModule)
        return false;
    for (std::size_t at = cause.rfind(kLine); at != std::string_view::npos && at >= kModule.size();
         at = at == 0 ? std::string_view::npos : cause.rfind(kLine, at - 1)) {
        std::string_view rest = cause.substr(at);
        ItfLspPlace found;
        // A candidate counts only when numbers, the column label and the token label follow it;
        // the token takes the rest of the cause.
        if (!readAfter(rest, kLine, found.line) || !readAfter(rest, kColumn, found.column) ||
            rest.substr(0, kToken.size()) != kToken)
            continue;
        found.module = std::string(cause.substr(kModule.size(), at - kModule.size()));
        found.token = std::string(rest.substr(kToken.size()));
        place = std::move(found);
        return true;
    }
    return false;
}

// Keys come in the order of the configuration's maps; only typedefs that carry a type count as
// types.
ItfLspHostNames itfLspHostNames(const KsCHostConfig& config) {
    ItfLspHostNames names;
    for (const KsCHostClassConfig& c : config.variableClasses)
        names.variableClasses.push_back(c.name);
    for (const KsCHostClassConfig& c : config.functionClasses)
        names.functionClasses.push_back(c.name);
    for (const auto& [key, name] : config.variableClassKeys)
        names.variableClassKeys.push_back(key);
    for (const auto& [key, name] : config.functionClassKeys)
        names.functionClassKeys.push_back(key);
    for (const KsCHostScalingConfig& s : config.scalings)
        names.scalings.push_back(s.key);
    for (const KsCHostDDObject& o : config.ddObjects)
        if (o.kind == KsCHostDDObject::Kind::Typedef && !o.type.empty())
            names.types.push_back(o.name);
    return names;
}

void ItfLspRun::index(const KsCHostCodeModel& model) {
    // Maps the model's symbol to its position in `symbols`, so that uses can be resolved to
    // indexes.
    std::map<const KsCSymbol*, std::size_t> symbolIndex;
    for (const KsCHostSymbolData* data : model.symbolDB().symbols()) {
        ItfLspSymbol symbol;
        symbol.name = data->name();
        symbol.kind = kindOf(data->listingKind());
        symbol.placed = placeOf(data->srcRef(), symbol.place);
        symbol.text = KsCHostICodePrinter::symbolDeclaration(*data) + "\n" +
                      KsCHostICodePrinter::symbolRecord(*data);
        // Recorded before the push_back, so the index equals the position the symbol is about to
        // take.
        symbolIndex[data->symbol()] = symbols.size();
        // A symbol gets a file only when it is placed and its module names a file of this run.
        const std::string* file = symbol.placed ? fileOf(symbol.place.module) : nullptr;
        if (file) {
            symbol.file = *file;
            const auto& source = files.at(*file);
            symbol.token = nameToken(*source, symbol.place, symbol.name);
            // The symbol's table entry lies at its name token, not at the module's place, which is
            // the declaration's end token.
            if (symbol.token >= 0) {
                const ItfLspToken& token = source->tokens()[static_cast<std::size_t>(symbol.token)];
                symbolPlaces_.push_back({file, token.line, token.column, symbols.size()});
            }
        }
        symbols.push_back(std::move(symbol));
    }
    // Shared with addUse and the operation branch, and overwritten by each placeOf.
    ItfLspPlace place;
    // Uses of symbols outside the symbol database, or without a place in a run file, are dropped.
    auto addUse = [&](const KsCSymbol* symbol, KsCSrcRef* srcRef) {
        auto found = symbolIndex.find(symbol);
        if (found != symbolIndex.end() && placeOf(srcRef, place))
            placedAt(place, found->second, usePlaces_);
    };
    // The store hands its objects out as owning or plain pointers; `*entry` reads both.
    for (const auto& entry : model.icode().locations()) {
        const KsCHostExprLocation& location = *entry;
        if (location.kind() == KsCHostExprLocation::Kind::Symbol) {
            addUse(location.getSymbol(), location.srcRef());
            continue;
        }
        if (location.kind() != KsCHostExprLocation::Kind::Operation)
            continue;
        const KsCHostOperationData* data = location.hostOperation();
        // A call records a use of its function, and an access one of its symbol; the same location
        // can still add an operation below.
        if (auto* call = dynamic_cast<const KsCHostCall*>(data))
            addUse(call->function(), location.srcRef());
        else if (auto* access = dynamic_cast<const KsCHostAccess*>(data);
                 access && access->symbol())
            addUse(access->symbol(), location.srcRef());
        std::string note = KsCHostICodePrinter::operationNote(model, &location);
        // placedAt adds an entry only when a run file holds the place, so a note is stored only
        // when its entry exists, keeping operation indexes in step.
        if (note.empty() || !placeOf(location.srcRef(), place) ||
            !placedAt(place, operations.size(), operationPlaces_))
            continue;
        operations.push_back({std::move(note), KsCHostICodePrinter::locationValues(&location)});
    }
    for (const auto& context : model.iterContexts().contexts())
        contexts.push_back(context->name());

    // Places of one token keep the order the model made them in: the first is the answer.
    for (Places* places : {&symbolPlaces_, &usePlaces_, &operationPlaces_}) {
        // before ignores the index, so entries at the same place keep the order they were added
        // in.
        std::stable_sort(places->begin(), places->end(), before);
        places->shrink_to_fit();
    }
    symbols.shrink_to_fit();
    operations.shrink_to_fit();
}

// An exact name comes first; otherwise the first file in map order whose name is the module
// followed by any four characters, so module "t" matches "t.abc".
const std::string* ItfLspRun::fileOf(const std::string& module) const {
    if (auto found = files.find(module); found != files.end())
        return &found->first;
    // The module names its files by their names without the last four characters.
    for (const auto& [name, source] : files)
        if (name.size() == module.size() + 4 && name.compare(0, module.size(), module) == 0)
            return &name;
    return nullptr;
}

// Files are ordered by pointer rather than by name; every pointer points at a key in `files`, so
// each file's entries stay together, and lookups use the same pointers.
bool ItfLspRun::before(const Placed& a, const Placed& b) {
    return std::tie(a.file, a.line, a.column) < std::tie(b.file, b.line, b.column);
}

bool ItfLspRun::placedAt(const ItfLspPlace& place, std::size_t index, Places& places) const {
    const std::string* file = fileOf(place.module);
    if (file)
        places.push_back({file, place.line, place.column, index});
    return file != nullptr;
}

// A file outside the run gives an empty result.
std::vector<std::size_t> ItfLspRun::at(const Places& places, const std::string& file,
                                       long long line, long long column) const {
    std::vector<std::size_t> found;
    auto in = files.find(file);
    if (in == files.end())
        return found;
    // The key's index is 0, but before ignores it, so lower_bound finds the first entry at that
    // place and the loop collects all equal ones.
    Placed key{&in->first, line, column, 0};
    auto first = std::lower_bound(places.begin(), places.end(), key, before);
    for (auto i = first;
         i != places.end() && i->file == key.file && i->line == line && i->column == column; ++i)
        found.push_back(i->index);
    return found;
}

std::vector<std::size_t> ItfLspRun::symbolsAt(const std::string& file, long long line,
                                              long long column) const {
    // Each of the three lookups returns indexes in the order the entries were added, and an empty
    // vector when nothing stands there.
    return at(symbolPlaces_, file, line, column);
}

std::vector<std::size_t> ItfLspRun::usesAt(const std::string& file, long long line,
                                           long long column) const {
    return at(usePlaces_, file, line, column);
}

std::vector<std::size_t> ItfLspRun::operationsAt(const std::string& file, long long line,
                                                 long long column) const {
    return at(operationPlaces_, file, line, column);
}
