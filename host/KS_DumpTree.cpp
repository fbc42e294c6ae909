// The stand-in dump library: what the objects write is recorded, then drawn as linked HTML
// pages (KsCHostDumpSite) or, for the syntax tree when a text sink is set, drawn straight into
// an indented text tree as the objects write (KsCHostTreeText).
#include "ItfHostInterface/KS_Dump.h"
#include "KsCHostDumpPage.h"
#include "KsCHostDumpSite.h"
#include "KsCHostTreeText.h"

#include <string>

namespace {

ZnCXString outputDirectory;

// The master page of the syntax tree's dump; the text sink takes that dump only.
const char* const kTreeMasterFile = "ItfApplication.html";

class PaletteColorServer : public KS_HtmlColorServer {
public:
    ZnCXString colorOf(const char* className) override {
        static const char* const palette[] = {"#eef3fb", "#eefbf1", "#fbf6ee", "#f6eefb",
                                              "#fbeeee", "#eefbfb", "#f9fbee", "#f1f1f1"};
        unsigned hash = 0;
        for (const char* p = className ? className : ""; *p; ++p)
            hash = hash * 31u + static_cast<unsigned char>(*p);
        return palette[hash % (sizeof palette / sizeof *palette)];
    }
};

} // namespace

KS_Dumpable::~KS_Dumpable() = default;
ZnCXString KS_Dumpable::getDumpFileName() {
    return "";
}
ZnCXString KS_Dumpable::getNameForDump() {
    return "";
}
ZnCXString KS_Dumpable::getLinkNameForDump() {
    return "";
}
ZnCXString KS_Dumpable::getColorForDump() {
    return "";
}
void KS_Dumpable::dumpStart(KS_Dump* dump, const char* className) {
    dump->beginSection(className);
}
void KS_Dumpable::dumpFinish(KS_Dump* dump) {
    dump->endSection();
}
void KS_Dumpable::dump(KS_Dump* dump) {
    dumpContents(dump, false);
}
KS_Dump* KS_Dumpable::dumpContents(KS_Dump*, bool) {
    return nullptr;
}

KS_HtmlColorServer::~KS_HtmlColorServer() = default;
KS_Dump::~KS_Dump() = default;

void KS_DumpHtml::setOutputDirectory(const ZnCXString& directory) {
    outputDirectory = directory;
}
ZnCXString KS_DumpHtml::getOutputDirectory() {
    return outputDirectory;
}

KS_HtmlColorServer* GLB_GetHtmlColorServer() {
    static PaletteColorServer server;
    return &server;
}

struct KS_DumpTree::Impl {
    KS_HtmlColorServer* colors = nullptr;
    std::string masterFile;
    // What the module writes straight to the dump: the master page.
    KsCHostDumpRecorder master;
};

KS_DumpTree::KS_DumpTree(KS_HtmlColorServer* colors) : impl_(new Impl()) {
    impl_->colors = colors;
}

KS_DumpTree::~KS_DumpTree() {
    closeAllFiles();
    delete impl_;
}

void KS_DumpTree::setMasterFile(const ZnCXString& fileName, const ZnCXString&) {
    // The module's title is a placeholder; the master page is titled by its file instead.
    impl_->masterFile = fileName.str();
    impl_->master.take();
}

void KS_DumpTree::writeHeadline(int level, const ZnCXString& text, const ZnCXString& extra) {
    impl_->master.writeHeadline(level, text, extra);
}

void KS_DumpTree::addProperty(const ZnCXString& name, KS_Dumpable* object, bool link) {
    impl_->master.addProperty(name, object, link);
}

void KS_DumpTree::addProperty(const ZnCXString& name, const ZnCXString& text, bool link) {
    impl_->master.addProperty(name, text, link);
}

void KS_DumpTree::addProperty(const ZnCXString& name, int value) {
    impl_->master.addProperty(name, value);
}

void KS_DumpTree::addProperty(const ZnCXString& name, KS_Dumpable* object, ConnectType type) {
    impl_->master.addProperty(name, object, type);
}

void KS_DumpTree::beginSection(const char* className) {
    impl_->master.beginSection(className);
}

void KS_DumpTree::endSection() {
    impl_->master.endSection();
}

void KS_DumpTree::closeAllFiles() {
    if (impl_->masterFile.empty())
        return;
    KsCHostDumpPage master = impl_->master.take();
    std::string masterFile = std::move(impl_->masterFile);
    impl_->masterFile.clear();
    if (KsCHostTextSink* sink = KsCHostTreeText::sink()) {
        if (masterFile != kTreeMasterFile)
            return;
        for (const KsCHostDumpRow& row : master.rows)
            if (row.kind == KsCHostDumpRow::Kind::Link && row.object)
                KsCHostTreeText::write(row.object, row.name, *sink);
        return;
    }
    KsCHostDumpSite site(impl_->colors, outputDirectory.str(), masterFile);
    site.write(master);
}
