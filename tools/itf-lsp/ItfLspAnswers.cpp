/*
 * Builds the language server's JSON answers (diagnostics, hover, definition, document symbols and
 * completion) from the tokens of an open document, the annotations read from the guide, and a
 * run's results: its files, symbols, operations and messages. Hover and completion first ask
 * whether the cursor stands inside an annotation's parentheses by walking tokens back to the
 * nearest unclosed "(", and that part needs no run. Everything else looks up what the run recorded
 * at a token's line and column, and falls back to a symbol found by name. Without a run,
 * definition gives null, document symbols an empty list, and completion the default host names.
 */
#include "ItfLspAnswers.h"

#include "ItfDiagnostics.h"

#include <algorithm>
#include <set>

using nlohmann::json;

namespace {

// LSP's numbers for what the answers name.
constexpr int kSeverityError = 1, kSeverityWarning = 2, kSeverityInformation = 3;
constexpr int kSymbolFunction = 12, kSymbolVariable = 13, kSymbolConstant = 14;
constexpr int kCompletionProperty = 10, kCompletionValue = 12, kCompletionKeyword = 14;

// An LSP Range; line and character are passed through as the source stores them.
json rangeJson(const ItfLspRange& range) {
    return {{"start", {{"line", range.start.line}, {"character", range.start.character}}},
            {"end", {{"line", range.end.line}, {"character", range.end.character}}}};
}

// The range of what the module names by a line and column: its token, else the nearest token
// before it on that line, else the whole line.
ItfLspRange placeRange(const ItfLspSource& source, long long line, long long column) {
    // A line outside 1..lineCount falls back to the first line; line is counted from 1 here, the
    // source's line index from 0.
    int token = source.tokenAtPlace(line, column);
    if (token < 0)
        token = source.tokenNearPlace(line, column);
    if (token >= 0)
        return source.tokenRange(token);
    std::size_t index = line >= 1 && static_cast<std::size_t>(line) <= source.lineCount()
                            ? static_cast<std::size_t>(line - 1)
                            : 0;
    return source.rangeOf(source.lineStart(index), source.lineEnd(index));
}

// Only the last path component, since the run keys its files and symbols by bare file name.
std::string fileName(const ItfLspDocument& document) {
    return document.path.filename().string();
}

// The run's text of the document's file; the document's own when the run did not have it.
const ItfLspSource& runSource(const ItfLspRun& run, const std::string& file,
                              const ItfLspSource& fallback) {
    // Preferring the run's copy keeps symbol token indexes pointing into the text the run
    // tokenised.
    auto found = run.files.find(file);
    return found == run.files.end() ? fallback : *found->second;
}

json location(const ItfLspRun& run, const std::string& file, const ItfLspRange& range) {
    return {{"uri", itfLspUriOfPath(run.folder / file)}, {"range", rangeJson(range)}};
}

json markdown(const std::string& text) {
    // Texts of test files need not be UTF-8; the reply replaces what is not when it is written.
    return {{"contents", {{"kind", "markdown"}, {"value", text}}}};
}

std::string codeBlock(const std::string& text) {
    return "```\n" + text + "\n```";
}

// False for negative indexes, so callers may pass token - 1 at the start of a file.
bool isIdentifier(const ItfLspSource& source, int token) {
    return token >= 0 &&
           source.tokens()[static_cast<std::size_t>(token)].kind == ItfLspTokenKind::Identifier;
}

// The keyword token of the annotation whose parentheses hold `token` (which may be -1, the
// start), or -1. Parentheses of calls or casts inside an annotation's value end the search.
int enclosingAnnotation(const ItfLspSource& source, int token,
                        const ItfLspAnnotations& annotations) {
    // Walks back, counting ")" against "(", so the first "(" left unmatched is the innermost open
    // one. In "SMB_INFO(TYPE = f(x)," from the ",": ")" raises depth to 1, the "(" of f lowers it
    // again, and the "(" after SMB_INFO yields SMB_INFO's token. A statement boundary, or that "("
    // not following an annotation keyword, gives -1.
    int depth = 0;
    for (int i = token; i >= 0; --i) {
        std::string_view text = source.tokenText(i);
        if (text == ")") {
            ++depth;
        } else if (text == "(") {
            if (depth > 0) {
                --depth;
                continue;
            }
            if (isIdentifier(source, i - 1) && annotations.annotation(source.tokenText(i - 1)))
                return i - 1;
            return -1;
        } else if (text == ";" || text == "{" || text == "}") {
            return -1;
        }
    }
    return -1;
}

// Where a token stands inside an annotation: the property whose value it is or begins, and
// whether it is a value.
struct AnnotationSpot {
    // Non-null whenever spotOf returns true, because enclosingAnnotation only returns keyword
    // tokens that annotation() knows.
    const ItfLspAnnotation* annotation = nullptr;
    std::string property; // for a value: the property before its "="
    bool value = false;
};

// `before` is the last token before the place asked about (the word there excluded).
bool spotOf(const ItfLspSource& source, int before, const ItfLspAnnotations& annotations,
            AnnotationSpot& spot) {
    // The token before the place decides: "=" means a value of the property before it, "- =" a
    // negative value, and "(" or "," a property name; any other token, such as one inside a value,
    // gives false.
    int keyword = enclosingAnnotation(source, before, annotations);
    if (keyword < 0)
        return false;
    spot.annotation = annotations.annotation(source.tokenText(keyword));
    if (source.isToken(before, "=")) {
        spot.value = true;
        if (isIdentifier(source, before - 1))
            spot.property = std::string(source.tokenText(before - 1));
        return true;
    }
    // A negative number's "-" stands between "=" and the value.
    if (source.isToken(before, "-") && source.isToken(before - 1, "=")) {
        spot.value = true;
        spot.property = std::string(source.tokenText(before - 2));
        return true;
    }
    return source.isToken(before, "(") || source.isToken(before, ",");
}

std::string propertyText(const ItfLspAnnotation& annotation, const ItfLspProperty& property) {
    std::string text = "**" + property.name + "** (" + annotation.name +
                       ")\n\nValue: " + property.value + "\n\n" + property.meaning;
    // The guide's default cell, left out when that cell is empty.
    if (!property.without.empty())
        text += "\n\nWithout it: " + property.without;
    return text;
}

std::string annotationText(const ItfLspAnnotations& annotations, const std::string& keyword,
                           const ItfLspAnnotation& annotation) {
    // Operation keywords first get their row from the keyword table; then every annotation gets
    // its placement rows and the names of its properties in code spans.
    std::string text;
    std::string row = annotations.operationRow(keyword);
    if (!row.empty())
        text = "**" + keyword + "**: operation annotation, " + row + "\n\n";
    for (const std::string& where : annotation.where)
        text += where + "\n\n";
    if (!annotation.properties.empty()) {
        text += "Properties:";
        for (const ItfLspProperty& p : annotation.properties)
            text += " `" + p.name + "`";
    }
    return text;
}

// The iteration contexts the suite defines, each with the token of its name:
// DEFINE_ITERATION_CONTEXT(... NAME = c ...).
struct ContextDefinition {
    std::string name;
    int token;
};
std::vector<ContextDefinition> contextDefinitions(const ItfLspSource& source) {
    std::vector<ContextDefinition> found;
    const auto& tokens = source.tokens();
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        int at = static_cast<int>(i);
        if (!source.isToken(at, "DEFINE_ITERATION_CONTEXT") || !source.isToken(at + 1, "("))
            continue;
        // An unmatched "(" lets the scan run to the end of the tokens; j + 2 < close keeps the
        // name inside the parentheses, and each NAME = in one definition is recorded.
        int close =
            tokens[i + 1].match >= 0 ? tokens[i + 1].match : static_cast<int>(tokens.size());
        for (int j = at + 2; j + 2 < close; ++j)
            if (source.isToken(j, "NAME") && source.isToken(j + 1, "=") &&
                isIdentifier(source, j + 2))
                found.push_back({std::string(source.tokenText(j + 2)), j + 2});
    }
    return found;
}

// The symbol a token names in the run: the use or the declaration at its place.
int symbolAt(const ItfLspRun& run, const std::string& file, const ItfLspToken& token) {
    // The first use recorded at the token's place wins over a declaration there.
    for (std::size_t symbol : run.usesAt(file, token.line, token.column))
        return static_cast<int>(symbol);
    for (std::size_t symbol : run.symbolsAt(file, token.line, token.column))
        return static_cast<int>(symbol);
    return -1;
}

// A symbol of that name for a token the run made nothing at: a function or a global first,
// as a name outside any function means one of those.
int symbolNamed(const ItfLspRun& run, std::string_view name) {
    int found = -1;
    // A function is returned at once; otherwise the first non-parameter symbol of that name, or
    // -1. With a global x and a parameter x, the global is chosen.
    for (std::size_t i = 0; i < run.symbols.size(); ++i) {
        const ItfLspSymbol& symbol = run.symbols[i];
        if (symbol.name != name)
            continue;
        if (symbol.kind == ItfLspSymbol::Kind::Function)
            return static_cast<int>(i);
        if (found < 0 && symbol.kind != ItfLspSymbol::Kind::Parameter)
            found = static_cast<int>(i);
    }
    return found;
}

void addItems(json& items, const std::vector<std::string>& labels, int kind,
              std::set<std::string>& seen, const std::string& detail = {}) {
    for (const std::string& label : labels) {
        // seen is shared across the calls of one completion, so a label offered in an earlier
        // group is not repeated; empty labels are skipped.
        if (label.empty() || !seen.insert(label).second)
            continue;
        json item = {{"label", label}, {"kind", kind}};
        if (!detail.empty())
            item["detail"] = detail;
        items.push_back(std::move(item));
    }
}

// The operations a token made: those whose listing note begins with it, placed where the
// module places them. An assignment stands at its operator; any other operation at the token
// after its last operand, which for a call is after its ")" and otherwise lies after the next
// token at the operator's own bracket depth.
std::vector<const ItfLspOperation*> operationsOf(const ItfLspRun& run, const std::string& file,
                                                 const ItfLspSource& source, int token) {
    constexpr int kLookAhead = 4096; // an operand longer than this is not looked through
    const auto& tokens = source.tokens();
    std::string_view text = source.tokenText(token);
    // Notes are matched by prefix: the token's text, with "(" added for a call. Any other match
    // must end there or go on with a space, so a "+" token does not take a note starting "++".
    std::string prefix(text);
    std::vector<int> candidates;
    bool call = isIdentifier(source, token) && source.isToken(token + 1, "(");
    // A call's operation is looked for at its ")" and at the token after it; an unmatched "("
    // gives no candidates.
    if (call) {
        prefix += "(";
        int close = tokens[static_cast<std::size_t>(token + 1)].match;
        if (close >= 0)
            candidates = {close, close + 1};
    } else if (text.back() == '=' && text != "==" && text != "<=" && text != ">=" && text != "!=") {
        candidates = {token};
    } else {
        // Every token from token + 2 at depth 0 that does not close an inner bracket is a
        // candidate, up to a statement boundary. For "a + b[i];" at "+" the only candidate is the
        // ";", the token after the last operand; in "f(a + b);" the ")" of f stays at depth 0 and
        // is the first candidate.
        int depth = 0;
        int last = std::min<int>(static_cast<int>(tokens.size()) - 1, token + kLookAhead);
        for (int i = token + 1; i <= last; ++i) {
            std::string_view t = source.tokenText(i);
            bool inner = false;
            if (t == "(" || t == "[") {
                ++depth;
            } else if (t == ")" || t == "]") {
                inner = depth > 0;
                depth = depth > 0 ? depth - 1 : 0;
            }
            if (i >= token + 2 && depth == 0 && !inner)
                candidates.push_back(i);
            if (depth == 0 && (t == ";" || t == "{" || t == "}"))
                break;
        }
    }
    std::vector<const ItfLspOperation*> found;
    for (int candidate : candidates) {
        // The token after a call's ")" may lie past the end.
        if (candidate < 0 || static_cast<std::size_t>(candidate) >= tokens.size())
            continue;
        const ItfLspToken& place = tokens[static_cast<std::size_t>(candidate)];
        for (std::size_t i : run.operationsAt(file, place.line, place.column)) {
            const ItfLspOperation& operation = run.operations[i];
            if (operation.note.compare(0, prefix.size(), prefix) == 0 &&
                (call || operation.note.size() == prefix.size() ||
                 operation.note[prefix.size()] == ' '))
                found.push_back(&operation);
        }
        // The first candidate place holding a matching operation ends the search.
        if (!found.empty())
            break;
    }
    return found;
}

} // namespace

// Keyed by URI. Every run file and every open document starts with an array, which stays empty
// when nothing is reported; emplace leaves entries already made for run files as they are.
std::map<std::string, json> itfLspDiagnostics(const ItfLspRun& run,
                                              const std::vector<ItfLspDocument>& open) {
    std::map<std::string, json> diagnostics;
    std::vector<std::string> names;
    for (const auto& [name, source] : run.files) {
        names.push_back(name);
        diagnostics[itfLspUriOfPath(run.folder / name)] = json::array();
    }
    for (const ItfLspDocument& document : open)
        diagnostics.emplace(document.uri, json::array());
    ItfTestFileNames testFiles(names);

    // A diagnostic with no place is put on the first line of each open document; the copy taken by
    // value gets each document's range in turn.
    auto everywhere = [&](json diagnostic) {
        for (const ItfLspDocument& document : open) {
            diagnostic["range"] =
                rangeJson(document.source->rangeOf(0, document.source->lineEnd(0)));
            diagnostics[document.uri].push_back(diagnostic);
        }
    };
    if (!run.failure.empty())
        everywhere({{"severity", kSeverityError}, {"source", "itf"}, {"message", run.failure}});
    for (const KsCHostMessage& message : run.messages) {
        // ERR_WARNING maps to warning, ERR_INFO to information, and every other severity to error.
        json diagnostic = {{"severity", message.severity == ERR_WARNING ? kSeverityWarning
                                        : message.severity == ERR_INFO  ? kSeverityInformation
                                                                        : kSeverityError},
                           {"code", message.number},
                           {"source", "itf"},
                           {"message", message.text}};
        ItfMessageLocation place;
        // A message goes to a file only when its location is found and names a file of the run;
        // otherwise it is shown everywhere.
        auto file = findMessageLocation(message, "", testFiles, place)
                        ? run.files.find(place.fileName)
                        : run.files.end();
        if (file == run.files.end()) {
            everywhere(std::move(diagnostic));
            continue;
        }
        diagnostic["range"] = rangeJson(placeRange(*file->second, place.line, place.column));
        diagnostics[itfLspUriOfPath(run.folder / file->first)].push_back(std::move(diagnostic));
    }
    return diagnostics;
}

json itfLspHover(const ItfLspRun* run, const ItfLspDocument& document, std::size_t offset,
                 const ItfLspAnnotations& annotations) {
    // Tried in order: an annotation keyword followed by "(", a property name inside an
    // annotation's parentheses, then, with a run, the operations at the token and last the symbol
    // an identifier names. The first that gives text answers.
    const ItfLspSource& source = *document.source;
    int token = source.tokenAt(offset);
    if (token < 0)
        return nullptr;
    std::string text(source.tokenText(token));
    if (isIdentifier(source, token)) {
        if (const ItfLspAnnotation* annotation = annotations.annotation(text);
            annotation && source.isToken(token + 1, "("))
            return markdown(annotationText(annotations, text, *annotation));
        AnnotationSpot spot;
        // token - 1 stands before the word, so a property name right after "(" or "," qualifies,
        // as TYPE in "SMB_INFO(TYPE = ...)"; a value does not.
        if (spotOf(source, token - 1, annotations, spot) && !spot.value) {
            if (const ItfLspProperty* property = spot.annotation->property(text))
                return markdown(propertyText(*spot.annotation, *property));
        }
    }
    if (!run)
        return nullptr;
    const ItfLspToken& place = source.tokens()[static_cast<std::size_t>(token)];
    std::string file = fileName(document);
    std::string shown;
    // Several operations from one token are joined as code blocks with a blank line between them.
    for (const ItfLspOperation* operation : operationsOf(*run, file, source, token))
        shown +=
            (shown.empty() ? "" : "\n\n") + codeBlock(operation->note + "\n" + operation->values);
    if (shown.empty() && isIdentifier(source, token)) {
        int symbol = symbolAt(*run, file, place);
        if (symbol < 0)
            symbol = symbolNamed(*run, text);
        if (symbol >= 0)
            shown = codeBlock(run->symbols[static_cast<std::size_t>(symbol)].text);
    }
    if (shown.empty())
        return nullptr;
    json hover = markdown(shown);
    // The range marks the token the hover is about.
    hover["range"] = rangeJson(source.tokenRange(token));
    return hover;
}

json itfLspDefinition(const ItfLspRun* run, const ItfLspDocument& document, std::size_t offset) {
    const ItfLspSource& source = *document.source;
    int token = source.tokenAt(offset);
    if (!run || !isIdentifier(source, token))
        return nullptr;
    std::string name(source.tokenText(token));
    // An iteration context is named after NAME = in an IC_INFO.
    if (source.isToken(token - 1, "=") && source.isToken(token - 2, "NAME")) {
        // Definitions are searched in every run file, in the map's order of file names; the first
        // of that name answers, and a name with none gives null rather than a symbol search.
        for (const auto& [file, text] : run->files)
            for (const ContextDefinition& definition : contextDefinitions(*text))
                if (definition.name == name)
                    return location(*run, file, text->tokenRange(definition.token));
        return nullptr;
    }
    const ItfLspToken& place = source.tokens()[static_cast<std::size_t>(token)];
    // As in hover: the symbol at the token's place, else one found by name.
    int symbol = symbolAt(*run, fileName(document), place);
    if (symbol < 0)
        symbol = symbolNamed(*run, name);
    if (symbol < 0)
        return nullptr;
    const ItfLspSymbol& declared = run->symbols[static_cast<std::size_t>(symbol)];
    // A declaration in a file the run did not keep has no place to point at.
    auto target = run->files.find(declared.file);
    if (target == run->files.end())
        return nullptr;
    // Where the name was not found, the end of the declaration stands for it.
    ItfLspRange range = declared.token >= 0 ? target->second->tokenRange(declared.token)
                                            : placeRange(*target->second, declared.place.line,
                                                         declared.place.column);
    return location(*run, declared.file, range);
}

json itfLspDocumentSymbols(const ItfLspRun* run, const ItfLspDocument& document) {
    // Lists this file's functions and its variables at bracket depth 0, each token once, then the
    // iteration contexts it defines as constants.
    json symbols = json::array();
    if (!run)
        return symbols;
    std::string file = fileName(document);
    const ItfLspSource& source = runSource(*run, file, *document.source);
    std::set<int> listed;
    for (const ItfLspSymbol& symbol : run->symbols) {
        int token = symbol.token;
        if (symbol.file != file || token < 0 || symbol.kind == ItfLspSymbol::Kind::Parameter)
            continue;
        // Variables declared inside a function are its own, not the file's.
        if (symbol.kind != ItfLspSymbol::Kind::Function &&
            source.tokens()[static_cast<std::size_t>(token)].depth > 0)
            continue;
        // Two symbols on one token give one entry.
        if (!listed.insert(token).second)
            continue;
        json range = rangeJson(source.tokenRange(token));
        symbols.push_back({{"name", symbol.name},
                           {"kind", symbol.kind == ItfLspSymbol::Kind::Function ? kSymbolFunction
                                                                                : kSymbolVariable},
                           {"range", range},
                           {"selectionRange", range}});
    }
    for (const ContextDefinition& context : contextDefinitions(source)) {
        json range = rangeJson(source.tokenRange(context.token));
        symbols.push_back({{"name", context.name},
                           {"kind", kSymbolConstant},
                           {"detail", "iteration context"},
                           {"range", range},
                           {"selectionRange", range}});
    }
    return symbols;
}

json itfLspCompletion(const ItfLspRun* run, const ItfLspDocument& document, std::size_t offset,
                      const ItfLspAnnotations& annotations, const ItfLspHostNames& defaultHost) {
    const ItfLspSource& source = *document.source;
    // The word being typed is replaced by the choice: the spot is decided before it.
    int before = source.tokenBefore(offset);
    // If the token before the offset is an identifier reaching the offset, it is the word being
    // typed and is skipped: in "SMB_INFO(TY" with the cursor after TY, before becomes "(" and
    // property names are offered.
    if (before >= 0 && isIdentifier(source, before) &&
        source.tokens()[static_cast<std::size_t>(before)].end >= offset)
        --before;
    AnnotationSpot spot;
    json items = json::array();
    if (!spotOf(source, before, annotations, spot))
        return items;
    std::set<std::string> seen;
    // Property names, each once, with "name = " inserted so the value can follow.
    if (!spot.value) {
        for (const ItfLspProperty& property : spot.annotation->properties) {
            if (!seen.insert(property.name).second)
                continue;
            items.push_back({{"label", property.name},
                             {"kind", kCompletionProperty},
                             {"detail", property.value},
                             {"documentation", property.meaning},
                             {"insertText", property.name + " = "}});
        }
        return items;
    }
    const ItfLspProperty* property = spot.annotation->property(spot.property);
    if (!property)
        return items;
    // The run's host names only when the run succeeded; otherwise the defaults given.
    const ItfLspHostNames& host = run && run->failure.empty() ? run->host : defaultHost;
    const std::string& p = property->name;
    if (p == "VAR_CLASS")
        addItems(items, host.variableClasses, kCompletionValue, seen, "variable class");
    else if (p == "FCN_CLASS")
        addItems(items, host.functionClasses, kCompletionValue, seen, "function class");
    else if (p == "DEFAULT_VAR_CLASS")
        addItems(items, host.variableClassKeys, kCompletionValue, seen, "default-class key");
    else if (p == "DEFAULT_FCN_CLASS")
        addItems(items, host.functionClassKeys, kCompletionValue, seen, "default-class key");
    else if (p == "TYPE")
        addItems(items, host.types, kCompletionValue, seen, "type name");
    else if (p == "NAME") {
        // Iteration contexts from the run, from each of its files, and from the open document's
        // own text, which may differ from the run's; sorted, with duplicates dropped by seen.
        std::vector<std::string> names;
        if (run) {
            names = run->contexts;
            for (const auto& [file, text] : run->files)
                for (const ContextDefinition& context : contextDefinitions(*text))
                    names.push_back(context.name);
        }
        for (const ContextDefinition& context : contextDefinitions(source))
            names.push_back(context.name);
        std::sort(names.begin(), names.end());
        addItems(items, names, kCompletionValue, seen, "iteration context");
    }
    // The value cell's keywords come after the host lists, so a label already offered keeps its
    // earlier kind.
    addItems(items, property->keywords, kCompletionKeyword, seen);
    if (p == "SCALE")
        addItems(items, host.scalings, kCompletionValue, seen, "scaling key");
    return items;
}
