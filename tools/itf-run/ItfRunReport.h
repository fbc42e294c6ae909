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
// The message lines on `err`, the ICode listing on `out`.
void writeTextReport(const ItfSuiteRun& run, ItfOutputStream& out, ItfOutputStream& err);
// The whole run as one JSON document on `out`, the ICode of `model` as data under "icode",
// written while the model still exists so that it never stands in memory as one text.
void writeJsonReport(const ItfSuiteRun& run, const KsCHostCodeModel& model, ItfOutputStream& out);
// "the module left N blocks (M bytes) allocated"; empty when nothing was left.
std::string leakText(const ItfSuiteRun& run);
