// The ICode the code model holds: every operation, expression location, statement, nested
// statement table and loop operation that its factories and inserters made, each kept in
// creation order and owned here until the model goes. They stand in an arena: a run makes
// millions of them, and the model releases them all at once.
#pragma once

#include "KsCHostArena.h"
#include "KsCHostExprLocation.h"
#include "KsCHostOperation.h"
#include "KsCHostStatementTable.h"

#include <deque>
#include <string>
#include <string_view>

class KS_HOST_API KsCHostICodeStore {
public:
    KsCHostICodeStore();
    ~KsCHostICodeStore();
    KsCHostICodeStore(const KsCHostICodeStore&) = delete;
    KsCHostICodeStore& operator=(const KsCHostICodeStore&) = delete;

    // An operation of kind T (an operator, an access, a call) made with `args`.
    template <class T, class... Args> T* newOperation(Args&&... args) {
        return operations_.make<T>(std::forward<Args>(args)...);
    }
    template <class... Args> KsCHostExprLocation* newLocation(Args&&... args) {
        return locations_.make(std::forward<Args>(args)...);
    }
    // A copy of a text location's text, kept as long as the store.
    const std::string* keepText(std::string_view text) { return &texts_.emplace_back(text); }
    // A statement not yet inserted anywhere.
    KsCHostStatement* newStatement(KsCHostStatement::Kind kind, KsCSrcRef* srcRef);
    // A nested table under `parent` (null for none), in the parent's file.
    KsCHostStatementTable* newTable(KS_StatementTable* parent);
    // A loop with its new body table nested in `table`.
    KsCHostLoopOperation* newLoop(KsCHostLoopOperation::Kind kind, KS_StatementTable* table,
                                  KsCCvIterContext* context, KsCSrcRef* srcRef);

    const KsCHostOwnedList<KsCHostOperationData>& operations() const { return operations_; }
    const KsCHostOwnedList<KsCHostExprLocation>& locations() const { return locations_; }
    const KsCHostOwnedList<KsCHostStatement>& statements() const { return statements_; }
    const KsCHostOwnedList<KsCHostStatementTable>& tables() const { return tables_; }
    const KsCHostOwnedList<KsCHostLoopOperation>& loops() const { return loops_; }

private:
    // Declared first, destroyed last: the lists destroy their objects, then the arena goes.
    KsCHostArena arena_;
    KsCHostOwnedList<KsCHostOperationData> operations_{arena_};
    KsCHostOwnedList<KsCHostExprLocation> locations_{arena_};
    KsCHostOwnedList<KsCHostStatement> statements_{arena_};
    KsCHostOwnedList<KsCHostStatementTable> tables_{arena_};
    KsCHostOwnedList<KsCHostLoopOperation> loops_{arena_};
    std::deque<std::string> texts_;
};
