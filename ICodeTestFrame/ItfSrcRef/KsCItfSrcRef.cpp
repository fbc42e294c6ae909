#include "ItfSrcRef/KsCItfSrcRef.h"

void KsCItfSrcRef::setFileName(const ZnCXString& fileName, KsCItfTextPool& pool) {
    place_ = pool.internPlace(pool.intern(fileName.view()), place_->token);
}

void KsCItfSrcRef::setToken(const ZnCXString& token, KsCItfTextPool& pool) {
    place_ = pool.internPlace(place_->fileName, pool.intern(token.view()));
}

KS_Dump* KsCItfSrcRef::dumpContents(KS_Dump* dump, bool) {
    dumpStart(dump, "KsCItfSrcRef");
    dump->writeHeadline(1, "KsCItfSrcRef", "");
    dump->addProperty("Module", ZnCXString(place_->fileName), false);
    dump->addProperty("Line", line_);
    dump->addProperty("Column", column_);
    dump->addProperty("Token", ZnCXString(place_->token), false);
    dumpFinish(dump);
    return nullptr;
}
