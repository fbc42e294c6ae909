// What itf-run shows of a run: messages, results and the ICode, as text or as one JSON document.
#pragma once

#include "ItfRunSession.h"

class ItfOutputStream;
class KsCHostCodeModel;

#include <string>
#include <vector>

// Every message as a line: severity word, number, text ("error 38000: ICode test frame ...").
// The text is the module's, with the backslash and control characters escaped C-style, so that
// what a test file names (its file name) cannot start a line of its own.
std::string messageLines(const std::vector<KsCHostMessage>& messages);
// How the text format writes messages: "error 38000: TEXT" lines, or the editors'
// "PATH:LINE:COL: error: TEXT" (ItfDiagnostics.h).
struct ItfTextStyle {
    bool gccDiagnostics = false;
    bool carets = true;    // with gccDiagnostics: the source line and a caret under each place
    std::string directory; // the test files' folder as the user named it; empty: current
    bool treeText = false; // the syntax tree instead of the listing on `out`
};
// The message lines on `err`, the ICode listing (or the tree text) on `out`. The summary line
// (ItfDiagnostics.h) is the caller's, once it knows whether the report itself arrived.
void writeTextReport(const ItfSuiteRun& run, const ItfTextStyle& style, ItfOutputStream& out,
                     ItfOutputStream& err);
// The whole run as one JSON document on `out`, the ICode of `model` as data under "icode",
// written while the model still exists so that it never stands in memory as one text. Each
// message names where it points: the test file's path under `directory` (the folder as the user
// named it), the line and the column.
void writeJsonReport(const ItfSuiteRun& run, const KsCHostCodeModel& model,
                     const std::string& directory, ItfOutputStream& out);
// "the module left N blocks (M bytes) allocated"; empty when nothing was left.
std::string leakText(const ItfSuiteRun& run);
