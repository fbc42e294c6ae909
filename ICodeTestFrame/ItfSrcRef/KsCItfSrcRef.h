// A position in a test file: file, line, column and the text of the token matched last.
#pragma once

#include "ItfBase/KsCItfTextPool.h"
#include "ItfHostInterface/KS_Dump.h"
#include "ItfHostInterface/ZnCXString.h"

class KsCItfSrcRef : public KS_Dumpable {
public:
    // Texts are pooled by the node factory, which outlives every position it made; a position
    // carries no pointer back to its pool, since there are about as many positions as nodes.
    KsCItfSrcRef() = default;

    void setFileName(const ZnCXString& fileName, KsCItfTextPool& pool);
    void setLine(int line) { line_ = line; }
    void setColumn(int column) { column_ = column; }
    void setToken(const ZnCXString& token, KsCItfTextPool& pool);
    ZnCXString getFileName() const { return ZnCXString(place_->fileName); }
    int getLine() const { return line_; }
    int getColumn() const { return column_; }
    ZnCXString getToken() const { return ZnCXString(place_->token); }
    // The pooled texts themselves, without a copy.
    const char* fileNameText() const { return place_->fileName; }
    const char* tokenText() const { return place_->token; }
    std::size_t fileNameLength() const { return place_->fileNameLength; }
    std::size_t tokenLength() const { return place_->tokenLength; }

    // The parser's path: file name and token already pooled as a place.
    void setPosition(const KsCItfTokenPlace* place, int line, int column) {
        place_ = place;
        line_ = line;
        column_ = column;
    }

    KS_Dump* dumpContents(KS_Dump* dump, bool flag) override;

private:
    static constexpr KsCItfTokenPlace kNowhere{"", "", 0, 0};
    const KsCItfTokenPlace* place_ = &kNowhere;
    int line_ = 0;
    int column_ = 0;
};
