// The annotations of test files as docs/user-guide.md describes them: where each stands, the
// properties each takes, and the values, meaning and default of each property. The guide is
// built into the server and read once, so that what an editor offers is what the guide says.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

struct ItfLspProperty {
    std::string name;
    std::string value; // the guide's cells, as written there
    std::string meaning;
    std::string without;
    std::vector<std::string> keywords; // the identifiers the value cell names
};

struct ItfLspAnnotation {
    std::string name;               // "SMB_INFO", ...; "operation" for the operation keywords
    std::vector<std::string> where; // the rows of the guide's placement table
    std::vector<ItfLspProperty> properties;

    const ItfLspProperty* property(std::string_view name) const;
};

class ItfLspAnnotations {
public:
    // Read from `guide`, a text in the form of docs/user-guide.md.
    explicit ItfLspAnnotations(std::string_view guide);
    // The built-in user guide's.
    static const ItfLspAnnotations& builtIn();

    // The annotation a keyword opens (ADD, ASSIGN, ... open "operation"); null for others.
    const ItfLspAnnotation* annotation(std::string_view keyword) const;
    // The guide's row of an operation keyword ("`ADD`, `SUB` | `+` `-`"); empty for others.
    std::string operationRow(std::string_view keyword) const;

private:
    std::map<std::string, ItfLspAnnotation, std::less<>> annotations_;
    std::map<std::string, std::string, std::less<>> operationKeywords_; // keyword -> its row
};

// The text of docs/user-guide.md as it was at build time.
std::string_view itfLspUserGuide();
