/*
 * Writes a finished run as text or as JSON, gives the message lines that check mode's messages
 * file holds, and words a leak. writeTextReport puts the messages on `err` and flushes it before
 * the listing or tree goes to `out`; writeJsonReport builds the head of the object by hand and
 * lets KsCHostICodePrinter stream the ICode part through the same stream, so a failed write shows
 * on `out`. leakText is empty when nothing leaked.
 */
#include "ItfRunReport.h"

#include "ItfDiagnostics.h"
#include "ItfOutputStream.h"
#include "KsCHostICodePrinter.h"
#include "KsCHostLineText.h"

#include <nlohmann/json.hpp>

#include <string_view>

// Each message becomes "WORD NUMBER: TEXT" on a line of its own; appendLineText keeps a message's
// text on that one line.
std::string messageLines(const std::vector<KsCHostMessage>& messages) {
    std::string text;
    for (const KsCHostMessage& m : messages) {
        text += severityWord(m.severity);
        text += ' ';
        text += std::to_string(m.number);
        text += ": ";
        appendLineText(text, m.text);
        text += '\n';
    }
    return text;
}

void writeTextReport(const ItfSuiteRun& run, const ItfTextStyle& style, ItfOutputStream& out,
                     ItfOutputStream& err) {
    // The messages stand before the listing where both streams go to one terminal or file.
    if (style.gccDiagnostics) {
        // An empty directory means the current folder for reading source lines, while the paths in
        // the lines stay bare file names.
        ItfSourceCaret carets(style.directory.empty() ? "." : style.directory);
        err.write(gccDiagnosticLines(run.messages, style.directory, run.testFiles,
                                     style.carets ? &carets : nullptr));
    } else {
        err.write(messageLines(run.messages));
    }
    // Flushing `err` here, before anything reaches `out`, is what puts the messages first.
    err.finish();
    // With treeText the syntax tree's text is written in place of the ICode listing.
    out.write(style.treeText ? run.treeText : run.listing);
}

void writeJsonReport(const ItfSuiteRun& run, const KsCHostCodeModel& model,
                     const std::string& directory, ItfOutputStream& out) {
    auto put = [&out](std::string_view text) { out.write(text); };
    auto word = [](bool value) { return value ? "true" : "false"; };
    // Message texts are bytes of test files and need not be UTF-8: the JSON library replaces
    // what is not.
    auto text = [](const std::string& value) {
        // An indent of -1 gives one line with the quotes and escapes; ensure_ascii false leaves
        // UTF-8 bytes as they are.
        return nlohmann::json(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    };
    ItfTestFileNames names(run.testFiles);
    std::string head = "{\n  \"result\": ";
    head += word(run.outcome.run);
    head += ",\n  \"init\": ";
    head += word(run.outcome.init);
    head += ",\n  \"exit\": ";
    head += word(run.outcome.exit);
    head += ",\n  \"messages\": [";
    for (std::size_t i = 0; i < run.messages.size(); ++i) {
        const KsCHostMessage& m = run.messages[i];
        // Only the first message goes without a leading comma.
        head += i == 0 ? "\n    {\n      \"number\": " : ",\n    {\n      \"number\": ";
        head += std::to_string(m.number);
        head += ",\n      \"severity\": ";
        head += std::to_string(m.severity);
        head += ",\n      \"kind\": ";
        head += text(severityWord(m.severity));
        head += ",\n      \"heading\": ";
        head += text(m.heading);
        head += ",\n      \"text\": ";
        head += text(m.text);
        ItfMessageLocation location;
        if (findMessageLocation(m, directory, names, location)) {
            head += ",\n      \"file\": ";
            head += text(location.path);
            head += ",\n      \"line\": ";
            head += std::to_string(location.line);
            head += ",\n      \"column\": ";
            head += std::to_string(location.column);
        } else {
            // A message without a place has "file": null and no line or column keys.
            head += ",\n      \"file\": null";
        }
        head += "\n    }";
    }
    // No messages close as "[]"; otherwise the bracket stands on its own indented line.
    head += run.messages.empty() ? "],\n  \"icode\": " : "\n  ],\n  \"icode\": ";
    put(head);
    // The ICode printer writes at indent 2 through `put`, after the head has gone out whole.
    KsCHostICodePrinter::writeJson(model, 2, put);
    put("\n}\n");
}

std::string leakText(const ItfSuiteRun& run) {
    if (run.leakedBlocks == 0)
        return {};
    // 3 blocks of 48 bytes read "the module left 3 blocks (48 bytes) allocated"; check mode fails
    // a suite on any non-empty result.
    return "the module left " + std::to_string(run.leakedBlocks) + " blocks (" +
           std::to_string(run.leakedBytes) + " bytes) allocated";
}
