/*
 * Creates statements, nested statement tables and loops inside the store's arena-backed lists,
 * which keep them until the store goes. A loop's body is a new table nested in the loop's own
 * table.
 */
#include "KsCHostICodeStore.h"

KsCHostICodeStore::KsCHostICodeStore() = default;
KsCHostICodeStore::~KsCHostICodeStore() = default;

KsCHostStatement* KsCHostICodeStore::newStatement(KsCHostStatement::Kind kind, KsCSrcRef* srcRef) {
    return statements_.make(kind, srcRef);
}

KsCHostStatementTable* KsCHostICodeStore::newTable(KS_StatementTable* parent) {
    // Without a parent, or where the parent has no symbol table, the new table gets no file.
    KsCSymbolTable* symbols = parent ? parent->getSymbolTable() : nullptr;
    return tables_.make(KsCHostStatementTable::Kind::Nested, parent,
                        symbols ? symbols->getFile() : nullptr);
}

KsCHostLoopOperation* KsCHostICodeStore::newLoop(KsCHostLoopOperation::Kind kind,
                                                 KS_StatementTable* table,
                                                 KsCCvIterContext* context, KsCSrcRef* srcRef) {
    return loops_.make(kind, newTable(table), context, srcRef);
}
