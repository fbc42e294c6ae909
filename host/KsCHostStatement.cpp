#include "KsCHostStatement.h"

#include "KsCHostStatementTable.h"

#include <typeinfo>

KS_Statement::~KS_Statement() = default;
KsCLoopOperation::~KsCLoopOperation() = default;
KsCHostStatement::~KsCHostStatement() = default;

// Asked for every statement a table takes: the host's own are told by their type's identity
// before the cast.
KsCHostStatement* KsCHostStatement::of(KS_Statement* statement) {
    if (statement && typeid(*statement) == typeid(KsCHostStatement))
        return static_cast<KsCHostStatement*>(statement);
    return dynamic_cast<KsCHostStatement*>(statement);
}

KsCHostLoopOperation::KsCHostLoopOperation(Kind kind, KsCHostStatementTable* body,
                                           KsCCvIterContext* context, KsCSrcRef* srcRef)
    : kind_(kind), body_(body), context_(context), srcRef_(srcRef) {
    if (body_)
        body_->setLoopOperation(this);
}

KsCHostLoopOperation::~KsCHostLoopOperation() = default;

KsCCodeStmTable* KsCHostLoopOperation::getLoopBodyCodeStt() {
    return body_;
}
