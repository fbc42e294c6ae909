// The HTML flavour of a dump: a master page and one page per object reachable from it through
// linked properties, written breadth-first from a queue so that deep trees need no deep native
// stack. Pages are named after their object's class ("KsCItfTranslationUnit_2.html") and titled
// with it and its debug index; the parent of a node is a link, the test file's line the node
// stands on is shown under the page's heading, and the master page ends with an index of the
// objects the root links to, by test file.
#pragma once

#include "ItfHostInterface/KS_Dump.h"
#include "KsCHostDumpPage.h"

#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

class KsCHostDumpSite {
public:
    KsCHostDumpSite(KS_HtmlColorServer* colors, std::string directory, std::string masterFile);
    // Writes `master` and every page reachable from it; failed writes are counted in
    // KsCHostDumpWrites.
    void write(const KsCHostDumpPage& master);

private:
    struct Entry {
        std::string file;
        std::string title;
        KsCHostDumpPlace place;
    };

    std::string pageOf(KS_Dumpable* object);
    std::string render(const KsCHostDumpPage& page, const std::string& title,
                       const KsCHostDumpPlace& place);
    std::string renderIndex(const KsCHostDumpPage& master);
    std::string sourceBlock(const KsCHostDumpPlace& place);
    const std::vector<std::string>& sourceLines(const std::string& module);
    void save(const std::string& file, const std::string& text);

    KS_HtmlColorServer* colors_;
    std::string directory_;
    std::string masterFile_;
    KsCHostDumpRecorder recorder_;
    std::unordered_map<KS_Dumpable*, Entry> entries_;
    std::deque<KS_Dumpable*> pending_;
    std::unordered_map<long long, KS_Dumpable*> byDebugIndex_;
    std::unordered_map<KS_Dumpable*, std::vector<KS_Dumpable*>> rootChildren_;
    std::unordered_map<std::string, std::vector<std::string>> sources_;
    int nextPage_ = 0;
};
