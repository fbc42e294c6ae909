/*
 * Implements the exact-type lookup of host statements and the host loop operation, which records
 * its kind, body, iteration context and source reference and hands out its body table as the loop
 * body.
 */
#include "KsCHostStatement.h"

#include "KsCHostExactCast.h"
#include "KsCHostStatementTable.h"

KS_Statement::~KS_Statement() = default;
KsCLoopOperation::~KsCLoopOperation() = default;
KsCHostStatement::~KsCHostStatement() = default;

// Asked for every statement a table takes.
KsCHostStatement* KsCHostStatement::of(KS_Statement* statement) {
    return exactCast<KsCHostStatement, KsCHostStatement>(statement);
}

KsCHostLoopOperation::KsCHostLoopOperation(Kind kind, KsCHostStatementTable* body,
                                           KsCCvIterContext* context, KsCSrcRef* srcRef)
    : kind_(kind), body_(body), context_(context), srcRef_(srcRef) {
    // A loop with a body tells that table, so the table can report this loop.
    if (body_)
        body_->setLoopOperation(this);
}

KsCHostLoopOperation::~KsCHostLoopOperation() = default;

KsCCodeStmTable* KsCHostLoopOperation::getLoopBodyCodeStt() {
    return body_;
}
