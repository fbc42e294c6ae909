/*
 * Reads the place a module message names out of its wording and turns messages into editor-style
 * lines and a run's closing count. findMessagePlace strips the test frame's prefix, then a place
 * prefix, and tries each ", line " as the end of the file name; findMessageLocation maps the base
 * name it found back to the test file's name through ItfTestFileNames, whose baseNames run
 * parallel to its files; gccDiagnosticLines writes one line per message from that.
 * ItfTestFileNames keeps only a reference to the names it was built from, so that vector must
 * outlive it.
 */
#include "ItfDiagnostics.h"

#include "KsCHostLineText.h"

#include <algorithm>
#include <climits>

namespace {

// Only a message behind one of these prefixes can carry a place; otherwise rest stays empty and no
// place prefix is tried.
constexpr std::string_view kFramePrefixes[] = {"ICode test frame error: ",
                                               "ICode test frame warning: "};
// Tried in order, and the first that matches fixes where the file name starts.
constexpr std::string_view kPlacePrefixes[] = {"Syntax error in file ",
                                               "Error traversing syntax tree in file ", "File "};

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Reads a decimal at `at` and moves past it; lines and columns are written without sign.
bool readNumber(std::string_view text, std::size_t& at, long long& value) {
    std::size_t start = at;
    value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        // Stops before value * 10 + 9 could pass LLONG_MAX, so an overlong number makes the
        // reading fail instead of overflowing.
        if (value > (LLONG_MAX - 9) / 10)
            return false;
        value = value * 10 + (text[at] - '0');
        ++at;
    }
    // false when not one digit was read, as in ", line x".
    return at > start;
}

std::string baseNameOf(const std::string& file) {
    // Drops the last four bytes, so "controller.itf" gives "controller"; a name shorter than four
    // bytes gives an empty base name.
    return file.size() >= 4 ? file.substr(0, file.size() - 4) : std::string();
}

std::string plural(std::size_t count, const char* word) {
    // plural(1, "error") gives "1 error"; plural(0, "error") and plural(2, "error") give "0
    // errors" and "2 errors".
    return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

} // namespace

bool findMessagePlace(std::string_view text, const std::vector<std::string>& baseNames,
                      ItfMessagePlace& place) {
    std::string_view rest;
    for (std::string_view frame : kFramePrefixes)
        if (startsWith(text, frame))
            rest = text.substr(frame.size());
    std::size_t nameStart = std::string_view::npos;
    for (std::string_view prefix : kPlacePrefixes)
        if (!rest.empty() && startsWith(rest, prefix)) {
            nameStart = prefix.size();
            break;
        }
    if (nameStart == std::string_view::npos)
        return false;

    constexpr std::string_view kLine = ", line ", kColumn = ", column ", kEnd = ": ";
    bool found = false;
    for (std::size_t at = rest.find(kLine, nameStart); at != std::string_view::npos;
         at = rest.find(kLine, at + 1)) {
        ItfMessagePlace candidate;
        candidate.baseName = std::string(rest.substr(nameStart, at - nameStart));
        std::size_t next = at + kLine.size();
        if (!readNumber(rest, next, candidate.line) || !startsWith(rest.substr(next), kColumn))
            continue;
        next += kColumn.size();
        if (!readNumber(rest, next, candidate.column) || !startsWith(rest.substr(next), kEnd))
            continue;
        bool known =
            std::find(baseNames.begin(), baseNames.end(), candidate.baseName) != baseNames.end();
        // The first well-formed reading is kept as a fallback; a later one replaces it only when
        // its name is a known base name, and a known name ends the search.
        if (!found || known) {
            place = std::move(candidate);
            found = true;
        }
        if (known)
            break;
    }
    return found;
}

ItfTestFileNames::ItfTestFileNames(const std::vector<std::string>& testFiles) : files(testFiles) {
    baseNames.reserve(testFiles.size());
    for (const std::string& file : testFiles)
        baseNames.push_back(baseNameOf(file));
}

bool findMessageLocation(const KsCHostMessage& message, const std::string& directory,
                         const ItfTestFileNames& names, ItfMessageLocation& location) {
    ItfMessagePlace place;
    if (!findMessagePlace(message.text, names.baseNames, place))
        return false;
    auto file = std::find(names.baseNames.begin(), names.baseNames.end(), place.baseName);
    // baseNames and files share indexes, so the position of the match picks the file's real name;
    // a base name of no test file gets ".itf" back.
    location.fileName = file != names.baseNames.end()
                            ? names.files[static_cast<std::size_t>(file - names.baseNames.begin())]
                            : place.baseName + ".itf";
    std::string folder = directory;
    // A slash is added only to a non-empty folder without one: "" gives "controller.itf",
    // "examples" gives "examples/controller.itf".
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    location.path = folder + location.fileName;
    location.line = place.line;
    location.column = place.column;
    return true;
}

std::string gccDiagnosticLines(const std::vector<KsCHostMessage>& messages,
                               const std::string& directory,
                               const std::vector<std::string>& testFiles, ItfSourceCaret* carets) {
    std::string lines;
    ItfTestFileNames names(testFiles);
    for (const KsCHostMessage& m : messages) {
        // Every severity but ERR_WARNING is shown as "error".
        const char* severity = m.severity == ERR_WARNING ? "warning" : "error";
        ItfMessageLocation location;
        bool placed = findMessageLocation(m, directory, names, location);
        if (placed) {
            appendLineText(lines, location.path);
            lines +=
                ':' + std::to_string(location.line) + ':' + std::to_string(location.column) + ": ";
        } else {
            lines += "itf-run: ";
        }
        lines += severity;
        lines += ": ";
        appendLineText(lines, m.text);
        lines += '\n';
        // Only a message with a place gets a source line and caret; without carets the output is
        // the message lines alone.
        if (placed && carets)
            lines += carets->lines(location.fileName, location.line, location.column);
    }
    return lines;
}

bool reportsError(const std::vector<KsCHostMessage>& messages) {
    return std::any_of(messages.begin(), messages.end(), [](const KsCHostMessage& m) {
        return m.severity == ERR_ERROR || m.severity == ERR_INTERNAL_ERROR;
    });
}

std::string summaryLine(bool succeeded, std::size_t testFiles, std::size_t functions,
                        const std::vector<KsCHostMessage>& messages) {
    std::size_t errors = 0, warnings = 0, others = 0;
    for (const KsCHostMessage& m : messages) {
        // Severities other than warning, error and internal error are counted as "other", which
        // takes no plural.
        if (m.severity == ERR_WARNING)
            ++warnings;
        else if (m.severity == ERR_ERROR || m.severity == ERR_INTERNAL_ERROR)
            ++errors;
        else
            ++others;
    }
    std::string line = succeeded ? "itf-run: " : "itf-run: failed: ";
    line += plural(testFiles, "test file") + ", " + plural(functions, "function") + ", " +
            plural(messages.size(), "message");
    std::string kinds;
    if (errors > 0)
        kinds += plural(errors, "error");
    if (warnings > 0)
        kinds += (kinds.empty() ? "" : ", ") + plural(warnings, "warning");
    if (others > 0)
        kinds += (kinds.empty() ? "" : ", ") + std::to_string(others) + " other";
    // With no message at all the parenthesis is left out; 0 errors and 1 warning give " (1
    // warning)".
    if (!kinds.empty())
        line += " (" + kinds + ")";
    return line + "\n";
}
