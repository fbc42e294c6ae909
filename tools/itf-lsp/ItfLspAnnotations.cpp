/*
 * Reads a user-guide text line by line into annotations, each with its placement rows and property
 * table, and into a map from operation keywords to their table row. A "## " heading, a blank line
 * and the first line of a paragraph set the state that decides which annotation a table belongs
 * to, and each table's header row decides how its later rows are read. Lookups go through
 * annotation(), which sends any operation keyword to the single "operation" entry. builtIn()
 * parses the built-in guide once and shares the result.
 */
#include "ItfLspAnnotations.h"

#include <algorithm>

namespace {

// The map key for the operation keywords' annotation, chosen by a "## " heading that contains
// "Operation annotations".
constexpr std::string_view kOperation = "operation";
// The annotations whose property tables the guide's sections hold, by the name they go by.
constexpr std::string_view kNamed[] = {"SMB_INFO",    "ARG_INFO",  "IDX_INFO",
                                       "IC_INFO",     "LOOP_INFO", "DEFINE_ITERATION_CONTEXT",
                                       "GENERIC_LOOP"};

// ASCII letters, digits and underscore only; any other byte ends an identifier.
bool isIdentifierCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Only spaces are stripped at the front; at the back spaces and '\r' go, so lines with CRLF
// endings compare like others. Tabs stay.
std::string_view trim(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// The cells of a table row; "\|" stands inside a cell.
std::vector<std::string> cells(std::string_view row) {
    // Each cell ends at an unescaped '|', so "| a | b |" gives {"a", "b"} and text after the last
    // '|' is not returned.
    std::vector<std::string> found;
    row = trim(row);
    if (row.size() < 2 || row.front() != '|')
        return found;
    std::string cell;
    for (std::size_t i = 1; i < row.size(); ++i) {
        if (row[i] == '\\' && i + 1 < row.size() && row[i + 1] == '|') {
            cell += '|';
            ++i;
        } else if (row[i] == '|') {
            found.emplace_back(trim(cell));
            cell.clear();
        } else {
            cell += row[i];
        }
    }
    return found;
}

// The identifiers written in backquotes in `text`, each as far as its first non-identifier
// character ("`SMB_INFO(...)`" gives SMB_INFO); quoted texts that start otherwise are skipped.
std::vector<std::string> quotedIdentifiers(std::string_view text) {
    std::vector<std::string> found;
    // A backquote without a partner ends the search; the next search starts after the closing one,
    // so "`a` or `b`" gives a and b, never " or ".
    for (std::size_t open = text.find('`'); open != std::string_view::npos;) {
        std::size_t close = text.find('`', open + 1);
        if (close == std::string_view::npos)
            break;
        std::string_view quoted = text.substr(open + 1, close - open - 1);
        std::size_t length = 0;
        while (length < quoted.size() && isIdentifierCharacter(quoted[length]))
            ++length;
        // Empty quotes and those like "`+`" give length 0, and a leading digit ("`3`") is not
        // taken either.
        if (length > 0 && !(quoted[0] >= '0' && quoted[0] <= '9'))
            found.emplace_back(quoted.substr(0, length));
        open = text.find('`', close + 1);
    }
    return found;
}

// The annotation a heading or a paragraph's start names first; empty for none.
std::string namedIn(std::string_view text, bool operationHeading) {
    if (operationHeading && text.find("Operation annotations") != std::string_view::npos)
        return std::string(kOperation);
    // The earliest whole-word match wins, whatever its place in kNamed: in "LOOP_INFO and
    // SMB_INFO" LOOP_INFO at 0 is chosen, and "XSMB_INFO" matches nothing because X is an
    // identifier character.
    std::size_t best = std::string_view::npos;
    std::string_view name;
    for (std::string_view candidate : kNamed) {
        for (std::size_t at = text.find(candidate); at != std::string_view::npos;
             at = text.find(candidate, at + 1)) {
            bool whole = (at == 0 || !isIdentifierCharacter(text[at - 1])) &&
                         (at + candidate.size() == text.size() ||
                          !isIdentifierCharacter(text[at + candidate.size()]));
            if (whole && at < best) {
                best = at;
                name = candidate;
            }
        }
    }
    return std::string(name);
}

} // namespace

const ItfLspProperty* ItfLspAnnotation::property(std::string_view name) const {
    for (const ItfLspProperty& p : properties)
        if (p.name == name)
            return &p;
    return nullptr;
}

ItfLspAnnotations::ItfLspAnnotations(std::string_view guide) {
    std::string heading;   // the annotation of the current "## " section
    std::string paragraph; // the annotation the paragraph before a table starts with
    std::string table;     // what the table being read holds: "where", "keywords", "properties"
    // True only after a heading or a blank line, so only a paragraph's first line can set
    // paragraph.
    bool paragraphStart = true;
    while (!guide.empty()) {
        std::size_t end = guide.find('\n');
        std::string_view line = trim(guide.substr(0, end));
        // A last line without '\n' is still read, and the loop ends once guide is empty.
        guide = end == std::string_view::npos ? std::string_view() : guide.substr(end + 1);

        if (line.substr(0, 3) == "## ") {
            heading = namedIn(line, true);
            paragraph.clear();
            table.clear();
            paragraphStart = true;
            continue;
        }
        // A blank line ends a table, so the next '|' row is read as a new header.
        if (line.empty()) {
            table.clear();
            paragraphStart = true;
            continue;
        }
        // Only the paragraph's first word is searched, so "`LOOP_INFO` names ..." gives LOOP_INFO;
        // a paragraph that does not open with a backquote clears paragraph, and its table falls
        // back to the heading.
        if (line.front() != '|') {
            // A paragraph that begins with an annotation in backquotes is about that one:
            // "`LOOP_INFO` names the loop variable:" before its table.
            if (paragraphStart)
                paragraph = line.front() == '`' ? namedIn(line.substr(0, line.find(' ')), false)
                                                : std::string();
            paragraphStart = false;
            continue;
        }
        paragraphStart = false;
        std::vector<std::string> row = cells(line);
        if (row.empty() || row[0].substr(0, 3) == "---")
            continue;
        // Rows of an "other" table are ignored until a blank line; a keyword table is recognised
        // only under the operation heading.
        if (table.empty()) {
            // The header row says what the table holds.
            if (row[0] == "Annotation" && row.size() >= 2 && row[1] == "Where")
                table = "where";
            else if (row[0] == "Keyword" && row.size() >= 4 && heading == kOperation)
                table = "keywords";
            else if (row[0] == "Property" && row.size() >= 4)
                table = "properties";
            else
                table = "other";
            continue;
        }
        if (table == "where" && row.size() >= 2) {
            std::vector<std::string> names = quotedIdentifiers(row[0]);
            // A first cell starting "operation keyword" describes all operation keywords, so its
            // row goes to the "operation" entry instead of to the identifiers it quotes.
            if (row[0].find("operation keyword") == 0)
                names = {std::string(kOperation)};
            for (const std::string& name : names) {
                // operator[] creates the entry at its first mention, whether by a placement row or
                // by a property table.
                ItfLspAnnotation& annotation = annotations_[name];
                annotation.name = name;
                annotation.where.push_back("`" + name + "`: " + row[1]);
            }
        } else if (table == "keywords") {
            // Cells are read in pairs (0,1), (2,3), ..., and an odd last cell is unused. Each
            // keyword quoted on the left maps to "left | right", the text operationRow returns,
            // and a later row overwrites an earlier one.
            for (std::size_t i = 0; i + 1 < row.size(); i += 2)
                for (const std::string& keyword : quotedIdentifiers(row[i]))
                    operationKeywords_[keyword] = row[i] + " | " + row[i + 1];
        } else if (table == "properties") {
            // A paragraph naming an annotation outranks the section heading; with neither, the row
            // is dropped.
            std::string name = paragraph.empty() ? heading : paragraph;
            if (name.empty())
                continue;
            ItfLspAnnotation& annotation = annotations_[name];
            annotation.name = name;
            for (const std::string& property : quotedIdentifiers(row[0])) {
                if (annotation.property(property))
                    continue; // the first row of a name is its own; later ones refer back
                ItfLspProperty p;
                p.name = property;
                p.value = row[1];
                p.meaning = row[2];
                p.without = row[3];
                // The identifiers in the value cell, which completion offers as keywords.
                p.keywords = quotedIdentifiers(row[1]);
                annotation.properties.push_back(std::move(p));
            }
        }
    }
}

const ItfLspAnnotations& ItfLspAnnotations::builtIn() {
    // A function-local static, built on the first call, which C++ makes thread-safe, and shared
    // afterwards.
    static const ItfLspAnnotations annotations(itfLspUserGuide());
    return annotations;
}

const ItfLspAnnotation* ItfLspAnnotations::annotation(std::string_view keyword) const {
    // The std::less<> comparator lets string_view keys look up without building a string.
    auto found = annotations_.find(operationKeywords_.count(keyword) ? kOperation : keyword);
    return found == annotations_.end() ? nullptr : &found->second;
}

std::string ItfLspAnnotations::operationRow(std::string_view keyword) const {
    auto found = operationKeywords_.find(keyword);
    return found == operationKeywords_.end() ? std::string() : found->second;
}
