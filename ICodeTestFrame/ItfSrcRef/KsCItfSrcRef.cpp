/*
 * Sets a position's file name or token by interning a new pooled place, and writes the position's
 * page in the tree dump.
 */
#include "ItfSrcRef/KsCItfSrcRef.h"

void KsCItfSrcRef::setFileName(const ZnCXString& fileName, KsCItfTextPool& pool) {
    // The place holds the file name and the token together, so changing one of them interns a new
    // pair that keeps the other. The shared place itself is never written.
    place_ = pool.internPlace(pool.intern(fileName.view()), place_->token);
}

void KsCItfSrcRef::setToken(const ZnCXString& token, KsCItfTextPool& pool) {
    place_ = pool.internPlace(place_->fileName, pool.intern(token.view()));
}

KS_Dump* KsCItfSrcRef::dumpContents(KS_Dump* dump, bool) {
    // Written once per node of a tree dump: the names are made once.
    static const ZnCXString className("KsCItfSrcRef"), noExtra, module("Module"), line("Line"),
        column("Column"), token("Token");
    dumpStart(dump, "KsCItfSrcRef");
    dump->writeHeadline(1, className, noExtra);
    dump->addProperty(module, ZnCXString(place_->fileName), false);
    dump->addProperty(line, line_);
    dump->addProperty(column, column_);
    dump->addProperty(token, ZnCXString(place_->token), false);
    dumpFinish(dump);
    return nullptr;
}
