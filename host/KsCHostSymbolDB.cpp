/*
 * Owns adopted symbols, lists them in creation order and chains the symbols of each name through
 * nextNamed_, with the name index keeping the first, the last and the count of each chain. adopt
 * takes ownership and then registers the symbol, and forall and forallNamed hand each symbol to
 * the visitor as a param or unparam object. The static KS_SymbolDB operations go to the database
 * passed to install, and do nothing while none is installed.
 */
#include "KsCHostSymbolDB.h"

KS_SmbDBParamObj::~KS_SmbDBParamObj() = default;
KS_SmbDBUnparamObj::~KS_SmbDBUnparamObj() = default;
KS_SmbDBObjVisitor::~KS_SmbDBObjVisitor() = default;

namespace {

KsCHostSymbolDB* installed = nullptr;

} // namespace

KsCHostSymbolDB::KsCHostSymbolDB() = default;

KsCHostSymbolDB::~KsCHostSymbolDB() {
    // Clears the slot only when this database is the one installed, so another database installed
    // later stays current.
    if (installed == this)
        installed = nullptr;
}

KsCHostSymbolDB* KsCHostSymbolDB::current() {
    return installed;
}

void KsCHostSymbolDB::install(KsCHostSymbolDB* database) {
    installed = database;
}

void KsCHostSymbolDB::registerSymbol(KsCHostSymbolData* symbol) {
    symbols_.push_back(symbol);
    Named& named = *byName_.demand(symbol->name()).first;
    // Appends to the chain's tail: a second "x" is linked from the first one's nextNamed_, leaving
    // first unchanged, last the new symbol and count 2.
    if (named.last)
        named.last->nextNamed_ = symbol;
    else
        named.first = symbol;
    named.last = symbol;
    ++named.count;
}

KsCHostUnparamSymbol* KsCHostSymbolDB::adopt(std::unique_ptr<KsCHostUnparamSymbol> symbol) {
    KsCHostUnparamSymbol* adopted = symbol.get();
    owned_.push_back(std::move(symbol));
    registerSymbol(adopted);
    return adopted;
}

KsCHostParamSymbol* KsCHostSymbolDB::adopt(std::unique_ptr<KsCHostParamSymbol> symbol) {
    KsCHostParamSymbol* adopted = symbol.get();
    owned_.push_back(std::move(symbol));
    registerSymbol(adopted);
    return adopted;
}

void KsCHostSymbolDB::visit(KsCHostSymbolData* symbol, KS_SmbDBObjVisitor& visitor) {
    // Param symbols are tried first; a symbol of neither kind is skipped.
    if (auto* param = dynamic_cast<KsCHostParamSymbol*>(symbol))
        visitor.visit(static_cast<KS_SmbDBParamObj*>(param));
    else if (auto* unparam = dynamic_cast<KsCHostUnparamSymbol*>(symbol))
        visitor.visit(static_cast<KS_SmbDBUnparamObj*>(unparam));
}

// By index: a visitor may create symbols, which the vectors then grow by.
void KsCHostSymbolDB::forall(KS_SmbDBObjVisitor& visitor) const {
    for (std::size_t i = 0, n = symbols_.size(); i < n; ++i)
        visit(symbols_[i], visitor);
}

// Copied before the first visit: a visitor may create symbols, which may move the index.
void KsCHostSymbolDB::forallNamed(const std::string& name, KS_SmbDBObjVisitor& visitor) const {
    const Named* named = byName_.find(name);
    if (!named)
        return;
    KsCHostSymbolData* symbol = named->first;
    // Walking count links stops at the old last, so a symbol of this name created during the visit
    // is not reached.
    for (std::size_t i = 0, n = named->count; i < n; ++i, symbol = symbol->nextNamed_)
        visit(symbol, visitor);
}

void KS_SymbolDB::forallObj(KS_SmbDBObjVisitor& visitor) {
    if (installed)
        installed->forall(visitor);
}

void KS_SymbolDB::forallObjNamed(const ZnCXString& name, KS_SmbDBObjVisitor& visitor) {
    if (installed)
        installed->forallNamed(name.str(), visitor);
}
