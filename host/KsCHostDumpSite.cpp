/*
 * Writes a dump as a small HTML site. `write` takes a master page of links, gives each linked
 * object a file name in `pageOf`, then works through a queue: it records each object's page,
 * titles it, renders it and saves it. Rendering calls `pageOf` on every link, which queues objects
 * not seen before, so the walk reaches every object linked from the roots. Afterwards the master's
 * index page is saved and an entry is appended to a file-wide list that `writeIndex` turns into
 * index.html. Write failures from every site are tallied in shared file-level state that `clear`
 * resets.
 */
#include "KsCHostDumpSite.h"

#include "KsCHostDumpWrites.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <filesystem>
#include <fstream>
#include <typeinfo>
#include <utility>

namespace {

// A line of a test file is shown up to this many bytes.
constexpr std::size_t kShownLineBytes = 240;

// Counts failed writes from all sites and `writeIndex` since the last `clear`; `firstUnwritten`
// keeps only the first failure's path and reason.
std::size_t unwrittenPages = 0;
std::string firstUnwritten;

struct MasterPage {
    std::string directory;
    std::string file;
    std::string roots; // the titles of the objects it links
};
// One entry per `KsCHostDumpSite::write`, in call order; `writeIndex` writes into the directory of
// the first.
std::vector<MasterPage> masterPages;

// Writes one page whole; false with errno's reason in `error` when the system refused it.
bool writePage(const std::filesystem::path& path, const std::string& text, int& error) {
    // Cleared so that a failure that sets no errno reports EIO rather than a stale code.
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = errno != 0 ? errno : EIO;
        return false;
    }
    // A failed close after a complete write still fails the page, since buffered bytes may be lost
    // there; a close error does not replace an earlier write error.
    bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    error = written ? 0 : (errno != 0 ? errno : EIO);
    if (std::fclose(file) != 0 && written) {
        error = errno != 0 ? errno : EIO;
        written = false;
    }
    return written;
}

// Covers element text and double-quoted attributes; single quotes pass through, so every attribute
// built here uses double quotes.
std::string escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The object's class as the program names it, without namespaces, as a plain word that any
// file system and browser takes in a file name.
std::string classWord(KS_Dumpable* object) {
    int status = 0;
    const char* mangled = typeid(*object).name();
    // The demangler returns a malloc'd buffer or null, and the mangled name is the fallback.
    // Example: "ns::Foo<int>" becomes "Foo<int>" after the last "::", then "Foo_int_".
    char* name = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string text = status == 0 && name ? name : mangled;
    std::free(name);
    std::size_t scope = text.rfind("::");
    if (scope != std::string::npos)
        text.erase(0, scope + 2);
    for (char& c : text)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
            c = '_';
    return text.empty() ? "Object" : text;
}

// At most 18 digits, so the later strtoll cannot overflow a long long.
bool isDecimal(std::string_view text) {
    if (text.empty() || text.size() > 18)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

const char* const kStyle =
    "body{font-family:sans-serif}"
    "div.section{border:1px solid #999;margin:6px 0;padding:4px 8px}"
    "div.class{font-weight:bold;margin-bottom:4px}"
    "span.key{display:inline-block;min-width:16em;color:#555}"
    "pre.source{background:#f6f6f6;border-left:3px solid #999;padding:4px 8px}"
    "p.nav{font-size:90%}";

std::string head(const std::string& title) {
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + escaped(title) +
           "</title>\n<style>" + kStyle + "</style></head><body>\n";
}

} // namespace

void KsCHostDumpWrites::clear() {
    unwrittenPages = 0;
    firstUnwritten.clear();
    masterPages.clear();
}

// Nothing is written when no master page exists. Links are bare file names, relative to the first
// master's directory.
void KsCHostDumpWrites::writeIndex() {
    if (masterPages.empty())
        return;
    std::string html = head("Dump index");
    html += "<h1>Dump index</h1>\n<ul>\n";
    for (const MasterPage& master : masterPages)
        html += "<li><a href=\"" + escaped(master.file) + "\">" + escaped(master.file) + "</a> " +
                escaped(master.roots) + "</li>\n";
    html += "</ul>\n</body></html>\n";
    std::filesystem::path path = masterPages.front().directory;
    path /= "index.html";
    int error = 0;
    // The post-increment makes only the first failure set the message.
    if (!writePage(path, html, error) && unwrittenPages++ == 0)
        firstUnwritten = path.string() + ": " + std::strerror(error);
}

std::size_t KsCHostDumpWrites::failedPages() {
    return unwrittenPages;
}

const std::string& KsCHostDumpWrites::firstFailure() {
    return firstUnwritten;
}

// `colors` may be null; sections are then drawn white.
KsCHostDumpSite::KsCHostDumpSite(KS_HtmlColorServer* colors, std::string directory,
                                 std::string masterFile)
    : colors_(colors), directory_(std::move(directory)), masterFile_(std::move(masterFile)) {}

// An object keeps one file name for the site's life and is queued only the first time, so each
// page is recorded and saved once. Generated names share one counter across classes, e.g. the
// second unnamed object, a Foo, gets "Foo_2.html".
std::string KsCHostDumpSite::pageOf(KS_Dumpable* object) {
    auto found = entries_.find(object);
    if (found != entries_.end())
        return found->second.file;
    std::string file = object->getDumpFileName().str();
    if (file.empty())
        file = classWord(object) + "_" + std::to_string(++nextPage_) + ".html";
    entries_[object].file = file;
    pending_.push_back(object);
    return file;
}

// Roots are queued first, in master order. The empty child list created here marks the object as a
// root for the loop below.
void KsCHostDumpSite::write(const KsCHostDumpPage& master) {
    for (const KsCHostDumpRow& row : master.rows)
        if (row.kind == KsCHostDumpRow::Kind::Link && row.object) {
            pageOf(row.object);
            rootChildren_[row.object];
        }
    // First in, first out: pages are written in the order their objects were first linked, and
    // `render` adds to `pending_` while the loop runs.
    while (!pending_.empty()) {
        KS_Dumpable* object = pending_.front();
        pending_.pop_front();
        KsCHostDumpPage page = recorder_.record(object);
        Entry& entry = entries_[object];
        entry.place = recorder_.placeOf(page);
        entry.title = page.className();
        if (entry.title.empty())
            entry.title = classWord(object);
        long long index = 0;
        if (page.number("Debug Idx", index)) {
            entry.title += " #" + std::to_string(index);
            // An index already taken keeps its first object.
            byDebugIndex_.emplace(index, object);
        } else if (page.number("Line", index) && entry.place.known()) {
            entry.title += " " + entry.place.module + " line " + std::to_string(entry.place.line) +
                           ", column " + std::to_string(entry.place.column);
        }
        // Only roots collect children: every non-null link except SrcRef, in page order,
        // duplicates kept. `renderIndex` lists them.
        auto root = rootChildren_.find(object);
        if (root != rootChildren_.end())
            for (const KsCHostDumpRow& row : page.rows)
                if (row.kind == KsCHostDumpRow::Kind::Link && row.object && row.name != "SrcRef")
                    root->second.push_back(row.object);
        // Taken as copies before `render`, which calls `pageOf` and can add entries.
        std::string file = entry.file;
        std::string title = entry.title;
        KsCHostDumpPlace place = entry.place;
        save(file, render(page, title, place));
    }
    // Written after the loop, so every root's title is known.
    save(masterFile_, renderIndex(master));
    std::string roots;
    for (const KsCHostDumpRow& row : master.rows)
        if (row.kind == KsCHostDumpRow::Kind::Link && row.object)
            roots += (roots.empty() ? "" : ", ") + entries_[row.object].title;
    masterPages.push_back({directory_, masterFile_, roots});
}

// Begin and End rows nest section divs, counted by `depth`. A row outside any section opens an
// implicit section that stays open until an End or the page's end.
std::string KsCHostDumpSite::render(const KsCHostDumpPage& page, const std::string& title,
                                    const KsCHostDumpPlace& place) {
    std::string html = head(title);
    html += "<p class=\"nav\"><a href=\"" + escaped(masterFile_) + "\">Index</a></p>\n";
    int depth = 0;
    bool sourceShown = false;
    auto row = [&html, &depth](const std::string& name, const std::string& valueHtml) {
        if (depth == 0) {
            html += "<div class=\"section\">\n";
            ++depth;
        }
        html += "<div><span class=\"key\">" + escaped(name) + "</span> <span>" + valueHtml +
                "</span></div>\n";
    };
    for (const KsCHostDumpRow& r : page.rows) {
        switch (r.kind) {
        case KsCHostDumpRow::Kind::Begin: {
            // The color goes into a style attribute, so it is escaped like any text.
            std::string color = colors_ ? colors_->colorOf(r.name.c_str()).str() : "#ffffff";
            html += "<div class=\"section\" style=\"background:" + escaped(color) +
                    "\"><div class=\"class\">" + escaped(r.name) + "</div>\n";
            ++depth;
            break;
        }
        case KsCHostDumpRow::Kind::End:
            // An End with no open section is ignored.
            if (depth > 0) {
                html += "</div>\n";
                --depth;
            }
            break;
        case KsCHostDumpRow::Kind::Headline: {
            // Levels are clamped to the HTML heading range: 0 gives h1, 9 gives h6.
            std::string level = std::to_string(r.number < 1 ? 1 : r.number > 6 ? 6 : r.number);
            html += "<h" + level + ">" + escaped(r.name);
            if (!r.text.empty())
                html += " <small>" + escaped(r.text) + "</small>";
            html += "</h" + level + ">\n";
            // The line of the test file goes under the first heading, where the eye lands.
            if (!sourceShown) {
                html += sourceBlock(place);
                sourceShown = true;
            }
            break;
        }
        case KsCHostDumpRow::Kind::Link:
            if (!r.object) {
                row(r.name, "null");
            } else {
                // This may queue an object not seen before, which the write loop then records.
                std::string target = pageOf(r.object);
                std::string text = r.object->getLinkNameForDump().str();
                if (text.empty())
                    text = classWord(r.object);
                row(r.name, "<a href=\"" + escaped(target) + "\">" + escaped(text) + "</a>");
            }
            break;
        case KsCHostDumpRow::Kind::Text: {
            // A node names its parent by the parent's debug index: the parent's page is
            // written before its children's, so the index is known here.
            auto parent = r.name == "Parent" && isDecimal(r.text)
                              ? byDebugIndex_.find(std::strtoll(r.text.c_str(), nullptr, 10))
                              : byDebugIndex_.end();
            if (parent != byDebugIndex_.end()) {
                const Entry& target = entries_[parent->second];
                row(r.name, "<a href=\"" + escaped(target.file) + "\">" + escaped(r.text) +
                                "</a> " + escaped(target.title));
            } else {
                row(r.name, escaped(r.text));
            }
            break;
        }
        case KsCHostDumpRow::Kind::Number:
            row(r.name, std::to_string(r.number));
            break;
        }
    }
    // Closes every section still open, the implicit one included.
    while (depth-- > 0)
        html += "</div>\n";
    // A page without headlines shows its source line at the end.
    if (!sourceShown)
        html += sourceBlock(place);
    html += "</body></html>\n";
    return html;
}

// Renders a table with one row per root, then one list per root of the children gathered during
// `write`. A master file "dump.html" is titled "dump".
std::string KsCHostDumpSite::renderIndex(const KsCHostDumpPage& master) {
    std::string stem = std::filesystem::path(masterFile_).stem().string();
    std::string html = head(stem + ": index");
    html += "<h1>" + escaped(stem) + "</h1>\n<div class=\"section\">\n";
    for (const KsCHostDumpRow& row : master.rows) {
        if (row.kind != KsCHostDumpRow::Kind::Link || !row.object)
            continue;
        const Entry& root = entries_[row.object];
        html += "<div><span class=\"key\">" + escaped(row.name) + "</span> <span><a href=\"" +
                escaped(root.file) + "\">" + escaped(root.title) + "</a></span></div>\n";
    }
    html += "</div>\n";
    for (const KsCHostDumpRow& row : master.rows) {
        if (row.kind != KsCHostDumpRow::Kind::Link || !row.object)
            continue;
        const std::vector<KS_Dumpable*>& children = rootChildren_[row.object];
        if (children.empty())
            continue;
        bool files = false;
        // The heading is "Test files" if any child has a module. Such children are labelled
        // "<module>.itf" followed by their title; the others by title alone.
        for (KS_Dumpable* child : children)
            files = files || !entries_[child].place.module.empty();
        html += files ? "<h2>Test files</h2>\n<ul>\n" : "<h2>Contents</h2>\n<ul>\n";
        for (KS_Dumpable* child : children) {
            const Entry& entry = entries_[child];
            std::string label =
                entry.place.module.empty() ? entry.title : entry.place.module + ".itf";
            html += "<li><a href=\"" + escaped(entry.file) + "\">" + escaped(label) + "</a>";
            if (!entry.place.module.empty()) {
                html += ' ';
                html += escaped(entry.title);
            }
            html += "</li>\n";
        }
        html += "</ul>\n";
    }
    html += "</body></html>\n";
    return html;
}

std::string KsCHostDumpSite::sourceBlock(const KsCHostDumpPlace& place) {
    // Nothing is shown for an unknown place or one with no module. A line past the end of the
    // file, including one that could not be read, shows only "module.itf:line:column". `known`
    // guarantees line >= 1, so `line - 1` is a valid index.
    if (!place.known() || place.module.empty())
        return {};
    const std::vector<std::string>& lines = sourceLines(place.module);
    std::string where =
        place.module + ".itf:" + std::to_string(place.line) + ":" + std::to_string(place.column);
    if (place.line > static_cast<long long>(lines.size()))
        return "<p class=\"nav\">" + escaped(where) + "</p>\n";
    std::string text = lines[static_cast<std::size_t>(place.line - 1)];
    // Long lines are cut at 240 bytes and marked with "...".
    if (text.size() > kShownLineBytes)
        text = text.substr(0, kShownLineBytes) + "...";
    return "<pre class=\"source\">" + escaped(where) + "\n" + escaped(text) + "</pre>\n";
}

// The test files lie in the current directory while the module dumps.
const std::vector<std::string>& KsCHostDumpSite::sourceLines(const std::string& module) {
    // Each module is cached, an empty result included, so a file is read at most once per site.
    auto found = sources_.find(module);
    if (found != sources_.end())
        return found->second;
    std::vector<std::string>& lines = sources_[module];
    // A module name containing '/' yields no lines, and no file is opened.
    if (module.find('/') != std::string::npos)
        return lines;
    // A file that fails to open leaves the list empty; trailing CRs are stripped so CRLF files
    // show cleanly.
    std::ifstream file(module + ".itf", std::ios::binary);
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
    }
    return lines;
}

void KsCHostDumpSite::save(const std::string& file, const std::string& text) {
    // Pages are saved under the site's directory, and failures join the shared tally.
    std::filesystem::path path = directory_;
    path /= file;
    int error = 0;
    if (!writePage(path, text, error) && unwrittenPages++ == 0)
        firstUnwritten = path.string() + ": " + std::strerror(error);
}
