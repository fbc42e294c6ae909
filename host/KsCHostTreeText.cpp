#include "KsCHostTreeText.h"

#include "KsCHostDumpPage.h"
#include "KsCHostLineText.h"

#include <unordered_set>
#include <vector>

namespace {

std::string* treeSink = nullptr;

constexpr int kIndentedLevels = 100;

// A text between quotes, escaped as the line-based reports escape it, and its quotes too.
void appendQuoted(std::string& out, std::string_view text) {
    out += '"';
    for (std::size_t quote = text.find('"'); quote != std::string_view::npos;
         quote = text.find('"')) {
        appendLineText(out, text.substr(0, quote));
        out += "\\\"";
        text.remove_prefix(quote + 1);
    }
    appendLineText(out, text);
    out += '"';
}

void indent(std::string& out, int level) {
    if (level <= kIndentedLevels) {
        out.append(static_cast<std::size_t>(level) * 2, ' ');
        return;
    }
    out.append(static_cast<std::size_t>(kIndentedLevels) * 2, ' ');
    out += '[';
    out += std::to_string(level);
    out += "] ";
}

// What is still to be written: an object, or a value line already composed.
struct Pending {
    KS_Dumpable* object = nullptr;
    std::string role;
    std::string value; // the line's text after the indentation, when there is no object
    int level = 0;
};

// The common part of a node that the line itself shows (its position) or that the
// indentation does (its parent); the debug index changes with every node made before.
bool shownByTheLine(const KsCHostDumpRow& row) {
    return row.name == "Debug Idx" || row.name == "Parent" || row.name == "SrcRef";
}

} // namespace

void KsCHostTreeText::setSink(std::string* sink) {
    treeSink = sink;
}

std::string* KsCHostTreeText::sink() {
    return treeSink;
}

void KsCHostTreeText::write(KS_Dumpable* root, std::string_view role, std::string& out) {
    KsCHostDumpRecorder recorder;
    std::unordered_set<KS_Dumpable*> written;
    // Depth first from an explicit stack: trees of long operator chains are deep.
    std::vector<Pending> stack;
    stack.push_back({root, std::string(role), {}, 0});
    while (!stack.empty()) {
        Pending item = std::move(stack.back());
        stack.pop_back();
        indent(out, item.level);
        if (!item.object) {
            out += item.value;
            out += '\n';
            continue;
        }
        KsCHostDumpPage page = recorder.record(item.object);
        out += item.role;
        out += ": ";
        std::string className = page.className();
        out += className.empty() ? "?" : className;
        if (!written.insert(item.object).second) {
            // Shown once; a second link to it would repeat it, a cycle would never end.
            out += " (shown above)\n";
            continue;
        }
        KsCHostDumpPlace place = recorder.placeOf(page);
        if (place.known()) {
            out += ' ';
            out += std::to_string(place.line);
            out += ':';
            out += std::to_string(place.column);
            if (!place.token.empty()) {
                out += ' ';
                appendQuoted(out, place.token);
            }
        }
        out += '\n';

        std::vector<Pending> children;
        for (const KsCHostDumpRow& row : page.rows) {
            if (shownByTheLine(row))
                continue;
            std::string line = row.name;
            switch (row.kind) {
            case KsCHostDumpRow::Kind::Link:
                if (row.object) {
                    children.push_back({row.object, row.name, {}, item.level + 1});
                    continue;
                }
                line += ": null";
                break;
            case KsCHostDumpRow::Kind::Text:
                line += " = ";
                appendQuoted(line, row.text);
                break;
            case KsCHostDumpRow::Kind::Number:
                line += " = ";
                line += std::to_string(row.number);
                break;
            default:
                continue;
            }
            children.push_back({nullptr, {}, std::move(line), item.level + 1});
        }
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            stack.push_back(std::move(*child));
    }
}
