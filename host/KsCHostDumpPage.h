// What one object writes on its page of a dump, kept as data for the HTML pages. The text tree
// takes the same calls as they are made (KsCHostTreeText), so the two show the same trees.
#pragma once

#include "ItfHostInterface/KS_Dump.h"
#include "ItfHostInterface/KsHostApi.h"

#include <string>
#include <string_view>
#include <vector>

// One call the object made while writing its page, in the order it made them.
struct KsCHostDumpRow {
    enum class Kind { Begin, End, Headline, Link, Text, Number };
    Kind kind = Kind::Text;
    std::string name;              // section class, headline text or property name
    std::string text;              // text value, or a headline's extra text
    KS_Dumpable* object = nullptr; // a linked object; null for a link to nothing
    long long number = 0;          // integer value, or a headline's level
};

struct KS_HOST_API KsCHostDumpPage {
    std::vector<KsCHostDumpRow> rows;

    // The class the page is about: its first section, else its first headline.
    std::string className() const;
    // The first property of that name, or null.
    const KsCHostDumpRow* property(std::string_view name) const;
    bool number(std::string_view name, long long& value) const;
};

// Where a page's object stands in a test file, from its own Module/Line/Column properties or
// from those of the position it links as "SrcRef".
struct KsCHostDumpPlace {
    std::string module; // base name of the test file
    long long line = 0;
    long long column = 0;
    std::string token;
    bool known() const { return line > 0; }
};

// A dump writer that keeps what an object writes instead of rendering it.
class KS_HOST_API KsCHostDumpRecorder : public KS_Dump {
public:
    // What `object` writes on its page; the page being recorded meanwhile is kept.
    KsCHostDumpPage record(KS_Dumpable* object);
    // Takes what was written straight to the recorder (a master page).
    KsCHostDumpPage take();

    void setMasterFile(const ZnCXString&, const ZnCXString&) override {}
    void writeHeadline(int level, const ZnCXString& text, const ZnCXString& extra) override;
    void addProperty(const ZnCXString& name, KS_Dumpable* object, bool link) override;
    void addProperty(const ZnCXString& name, const ZnCXString& text, bool link) override;
    void addProperty(const ZnCXString& name, int value) override;
    void addProperty(const ZnCXString& name, KS_Dumpable* object, ConnectType type) override;
    void beginSection(const char* className) override;
    void endSection() override;
    void closeAllFiles() override {}

    // Where the object of `page` stands; `record` supplies the page of its "SrcRef".
    KsCHostDumpPlace placeOf(const KsCHostDumpPage& page);

private:
    KsCHostDumpPage page_;
};
