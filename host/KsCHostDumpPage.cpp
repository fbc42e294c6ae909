/*
 * Lets recorded dump pages be queried, and records them. KsCHostDumpRecorder appends one row per
 * KS_Dump call to its current page. `record` swaps in a fresh page around an object's dump, so
 * recording can nest without disturbing the outer page. `placeOf` reads Module/Line/Column/Token
 * from a page or, failing that, from the recorded page of its "SrcRef" link. Page lookups are
 * linear scans that return the first match.
 */
#include "KsCHostDumpPage.h"

// A section with an empty class name is passed over for a later named one. A headline is used only
// when no named section exists, and the result is empty when there is neither.
std::string KsCHostDumpPage::className() const {
    for (const KsCHostDumpRow& row : rows)
        if (row.kind == KsCHostDumpRow::Kind::Begin && !row.name.empty())
            return row.name;
    for (const KsCHostDumpRow& row : rows)
        if (row.kind == KsCHostDumpRow::Kind::Headline)
            return row.name;
    return {};
}

const KsCHostDumpRow* KsCHostDumpPage::property(std::string_view name) const {
    // Begin, End and Headline rows never match, so a headline sharing a property's name does not
    // hide it.
    for (const KsCHostDumpRow& row : rows)
        if ((row.kind == KsCHostDumpRow::Kind::Text || row.kind == KsCHostDumpRow::Kind::Number ||
             row.kind == KsCHostDumpRow::Kind::Link) &&
            row.name == name)
            return &row;
    return nullptr;
}

bool KsCHostDumpPage::number(std::string_view name, long long& value) const {
    const KsCHostDumpRow* row = property(name);
    // A Text or Link row of that name found first makes this false even if a later Number row has
    // it; `value` is untouched on false.
    if (!row || row->kind != KsCHostDumpRow::Kind::Number)
        return false;
    value = row->number;
    return true;
}

KsCHostDumpPage KsCHostDumpRecorder::record(KS_Dumpable* object) {
    // The outer page is set aside so `record` can run while another page is being written, e.g.
    // from `placeOf`; `object` must be non-null.
    KsCHostDumpPage outer = std::move(page_);
    page_ = KsCHostDumpPage{};
    object->dump(this);
    KsCHostDumpPage written = std::move(page_);
    page_ = std::move(outer);
    return written;
}

KsCHostDumpPage KsCHostDumpRecorder::take() {
    KsCHostDumpPage written = std::move(page_);
    page_ = KsCHostDumpPage{};
    return written;
}

void KsCHostDumpRecorder::writeHeadline(int level, const ZnCXString& text,
                                        const ZnCXString& extra) {
    page_.rows.push_back({KsCHostDumpRow::Kind::Headline, text.str(), extra.str(), nullptr, level});
}

// A null object becomes a Link row to nothing whatever `link` says.
void KsCHostDumpRecorder::addProperty(const ZnCXString& name, KS_Dumpable* object, bool link) {
    // An object shown unlinked is shown by its name.
    if (link || !object)
        page_.rows.push_back({KsCHostDumpRow::Kind::Link, name.str(), {}, object, 0});
    else
        page_.rows.push_back(
            {KsCHostDumpRow::Kind::Text, name.str(), object->getNameForDump().str(), nullptr, 0});
}

void KsCHostDumpRecorder::addProperty(const ZnCXString& name, const ZnCXString& text, bool) {
    page_.rows.push_back({KsCHostDumpRow::Kind::Text, name.str(), text.str(), nullptr, 0});
}

void KsCHostDumpRecorder::addProperty(const ZnCXString& name, int value) {
    page_.rows.push_back({KsCHostDumpRow::Kind::Number, name.str(), {}, nullptr, value});
}

void KsCHostDumpRecorder::addProperty(const ZnCXString& name, KS_Dumpable* object, ConnectType) {
    page_.rows.push_back({KsCHostDumpRow::Kind::Link, name.str(), {}, object, 0});
}

// A null class name becomes an empty name, which `className` passes over.
void KsCHostDumpRecorder::beginSection(const char* className) {
    page_.rows.push_back({KsCHostDumpRow::Kind::Begin, className ? className : "", {}, nullptr, 0});
}

void KsCHostDumpRecorder::endSection() {
    page_.rows.push_back({KsCHostDumpRow::Kind::End, {}, {}, nullptr, 0});
}

KsCHostDumpPlace KsCHostDumpRecorder::placeOf(const KsCHostDumpPage& page) {
    KsCHostDumpPlace place;
    auto fill = [&place](const KsCHostDumpPage& from) {
        long long line = 0, column = 0;
        if (!from.number("Line", line) || !from.number("Column", column))
            return false;
        place.line = line;
        place.column = column;
        if (const KsCHostDumpRow* module = from.property("Module"))
            place.module = module->text;
        if (const KsCHostDumpRow* token = from.property("Token"))
            place.token = token->text;
        return true;
    };
    if (fill(page))
        return place;
    const KsCHostDumpRow* srcRef = page.property("SrcRef");
    if (srcRef && srcRef->kind == KsCHostDumpRow::Kind::Link && srcRef->object)
        fill(record(srcRef->object));
    return place;
}
