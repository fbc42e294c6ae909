// The statement entries of the operation factory: every statement goes behind the output tail
// of its table, so a table's statements stand in source order.
#include "ItfICodeFactory/KsCItfICodeFactory.h"

#include "ItfAdditionalInfo/KsCItfAdditionalInfoEvaluator.h"
#include "ItfAdditionalInfo/KsCItfIterationContextInfo.h"
#include "ItfHostInterface/KS_CodeModel.h"
#include "ItfIterationContext/KsCItfIterationContextServer.h"
#include "ItfMessages/KsCItfMessages.h"
#include "ItfVariableServer/KsCItfVariableServer.h"

namespace {

// Reporting place passed with every internal error raised by these entries, so all reports from
// this file name the same origin.
constexpr const char* kPlace = "KsCItfICodeFactory";

// Internal error sites of the statement entries.
enum Site {
    // The hundreds group missing inputs or results shared by all entries; the tens group one
    // statement kind each (110 if, 120 switch, 130 jumps, 140 loops). Each value is passed as the
    // site argument of present or inserted.
    kSiteNoTable = 100,
    kSiteNoStatement = 101,
    kSiteNoBlock = 102,
    kSiteNoOperand = 103,
    kSiteIfRefused = 110,
    kSiteNoBranch = 111,
    kSiteSwitchRefused = 120,
    kSiteNoCase = 121,
    kSiteJumpRefused = 130,
    kSiteLoopRefused = 140,
    kSiteNoLoop = 141,
    kSiteNoBody = 142,
    kSiteNoContext = 143,
};

// Returns true for a non-null object; for null it reports an internal error at site and returns
// false. Callers chain checks with || and &&, so evaluation stops at the first failure and only
// that one is reported.
template <class T> bool present(T* object, int site) {
    if (object)
        return true;
    reportInternalError(kPlace, site);
    return false;
}

// Same pattern for an inserter's success flag: false is reported under site and passed back
// unchanged, so the caller can return it directly.
bool inserted(bool done, int site) {
    if (!done)
        reportInternalError(kPlace, site);
    return done;
}

} // namespace

// Because every entry appends behind the current output tail, successive calls leave a table's
// statements in call order. A null statement from a factory is reported at site and nothing is
// inserted. table must be non-null; every caller checks it first.
bool KsCItfICodeFactory::insertBehindTail(KsCCodeStmTable* table, KS_Statement* statement,
                                          int site) {
    if (!present(statement, site))
        return false;
    table->insertBehind(table->getOutputTail(), statement);
    return true;
}

// Creates a nested block table under table, then a statement for that block, and appends the
// statement behind the tail, so the whole block takes one statement slot in the outer table. If
// the statement is missing, false is returned but block already holds the new table.
bool KsCItfICodeFactory::createCodeBlock(KsCCodeStmTable* table, const KsCItfSrcRef* position,
                                         KsCCodeStmTable*& block) {
    if (!present(table, kSiteNoTable))
        return false;
    block = stmTableFactory_->createCodeBlockSTT(table, hostSrcRef(position));
    if (!present(block, kSiteNoBlock))
        return false;
    return insertBehindTail(table, statementFactory_->createForSTT(block, hostSrcRef(position)),
                            kSiteNoStatement);
}

// Wraps one expression in a statement at the tail. A null table or expression is reported before
// any statement is created.
bool KsCItfICodeFactory::createExpressionStatement(KsCCodeStmTable* table,
                                                   KS_ExprLocation* expression,
                                                   const KsCItfSrcRef* position) {
    if (!present(table, kSiteNoTable) || !present(expression, kSiteNoOperand))
        return false;
    return insertBehindTail(table, statementFactory_->create(expression, hostSrcRef(position)),
                            kSiteNoStatement);
}

// The if inserter places the whole if statement behind the tail itself, so no insertBehindTail
// call follows. The caller then fills thenTable with the branch's statements. A refused insertion
// reports site 110, and a missing then table reports 111.
bool KsCItfICodeFactory::createIfThen(KsCCodeStmTable* table, KS_ExprLocation* condition,
                                      const KsCItfSrcRef* position, KsCCodeStmTable*& thenTable) {
    if (!present(table, kSiteNoTable) || !present(condition, kSiteNoOperand))
        return false;
    KsCIfInserter inserter(container_);
    if (!inserted(inserter.insertIfThen(condition, table->getOutputTail(), hostSrcRef(position)),
                  kSiteIfRefused))
        return false;
    thenTable = inserter.getThenTable();
    return present(thenTable, kSiteNoBranch);
}

// Both branch tables are assigned before checking. If the then table is missing, the short-circuit
// skips the else check and only one error is reported, even though elseTable has been written.
bool KsCItfICodeFactory::createIfThenElse(KsCCodeStmTable* table, KS_ExprLocation* condition,
                                          const KsCItfSrcRef* position, KsCCodeStmTable*& thenTable,
                                          KsCCodeStmTable*& elseTable) {
    if (!present(table, kSiteNoTable) || !present(condition, kSiteNoOperand))
        return false;
    KsCIfInserter inserter(container_);
    if (!inserted(
            inserter.insertIfThenElse(condition, table->getOutputTail(), hostSrcRef(position)),
            kSiteIfRefused))
        return false;
    thenTable = inserter.getThenTable();
    elseTable = inserter.getElseTable();
    return present(thenTable, kSiteNoBranch) && present(elseTable, kSiteNoBranch);
}

// Every case value is checked before the inserter runs, so it never receives a null operand. For
// three case values, tables gets four slots: indexes 0 to 2 for the cases in order and 3 for the
// default. The inserter must fill all of them.
bool KsCItfICodeFactory::createSwitch(KsCCodeStmTable* table, KS_ExprLocation* value,
                                      const Locations& caseValues, const KsCItfSrcRef* position,
                                      Tables& caseTables) {
    if (!present(table, kSiteNoTable) || !present(value, kSiteNoOperand))
        return false;
    for (KS_ExprLocation* caseValue : caseValues)
        if (!present(caseValue, kSiteNoOperand))
            return false;
    // One table per case and the default's last.
    Tables tables(caseValues.size() + 1, nullptr);
    // The inserter takes raw arrays plus a count, so the vector sizes are passed as data()
    // pointers with the count cast to int.
    KS_ControlFlowInserter inserter(container_);
    if (!inserted(inserter.insertSwitch(table->getOutputTail(), value,
                                        static_cast<int>(caseValues.size()), caseValues.data(),
                                        hostSrcRef(position), tables.data()),
                  kSiteSwitchRefused))
        return false;
    // The default table is checked like the case tables, so a switch without a default body is
    // treated as a failure.
    for (KsCCodeStmTable* caseTable : tables)
        if (!present(caseTable, kSiteNoCase))
            return false;
    // caseTables is replaced only after every slot passed its check, so on any failure the
    // caller's vector keeps its former contents.
    caseTables.swap(tables);
    return true;
}

// Two construction paths. Without icInfo, a loop inserter builds the loop and places it behind the
// tail. With icInfo, the loop operation factory builds the loop over the looked-up context, and a
// separate operation statement is appended. expressions holds initialisation, condition and
// increment at indexes 0, 1 and 2; while and do-while read only index 1.
bool KsCItfICodeFactory::createLoop(LoopKind kind, KsCCodeStmTable* table,
                                    KS_ExprLocation* const expressions[3],
                                    KsCItfAdditionalInfo_IcInfo* icInfo,
                                    KsCItfAdditionalInfo_LoopInfo* loopInfo,
                                    const KsCItfSrcRef* position, KsCCodeStmTable*& body) {
    if (!present(table, kSiteNoTable))
        return false;
    // The iteration context is settled before the loop exists; the loop variable after it, so a
    // failing LOOP_INFO leaves the loop in the code model like any object made before a failure.
    KsCCvIterContext* context = nullptr;
    // Failures of evaluation or lookup return false without a report here. Only a lookup that
    // succeeds yet leaves context null is reported, at site 143.
    if (icInfo) {
        KsCItfIterationContextInfo info;
        if (!evaluator_->evaluateIterationContextInfo(icInfo, &info) ||
            !iterationContextServer_->lookup(info.getName(), position, context))
            return false;
        if (!present(context, kSiteNoContext))
            return false;
    }
    KsCLoopOperation* loop = nullptr;
    if (!context) {
        KsCLoopInserter inserter(container_);
        KS_Statement* tail = table->getOutputTail();
        bool done = false;
        // Generic reaching this branch leaves done false and is reported as refused at 140.
        // createGenericLoopStatement prevents this by requiring icInfo, which either yields a
        // context or returns early.
        switch (kind) {
        case LoopKind::While:
            done = inserter.insertWhile(expressions[1], tail, hostSrcRef(position));
            break;
        case LoopKind::DoWhile:
            done = inserter.insertDoWhile(expressions[1], tail, hostSrcRef(position));
            break;
        case LoopKind::For:
            done = inserter.insertForLoop(tail, hostSrcRef(position), expressions);
            break;
        case LoopKind::Generic:
            break;
        }
        if (!inserted(done, kSiteLoopRefused))
            return false;
        // Both results are needed: body goes back to the caller, and loop receives the loop symbol
        // below.
        body = inserter.getLoopCodeStt();
        loop = inserter.getLoopOperation();
        if (!present(body, kSiteNoBody) || !present(loop, kSiteNoLoop))
            return false;
    } else {
        switch (kind) {
        case LoopKind::While:
            loop =
                loopOpFactory_->createWhile(table, context, expressions[1], hostSrcRef(position));
            break;
        case LoopKind::DoWhile:
            loop =
                loopOpFactory_->createDoWhile(table, context, expressions[1], hostSrcRef(position));
            break;
        case LoopKind::For:
            loop = loopOpFactory_->createForLoop(table, context, expressions, hostSrcRef(position));
            break;
        case LoopKind::Generic:
            loop = loopOpFactory_->createGenericLoop(table, context, hostSrcRef(position));
            break;
        }
        // The factory-made loop enters the table only through the operation statement appended
        // behind the tail. If that statement is missing, false is returned with the loop already
        // created.
        if (!present(loop, kSiteNoLoop) ||
            !insertBehindTail(table,
                              statementFactory_->createForOperation(loop, hostSrcRef(position)),
                              kSiteNoStatement))
            return false;
        // On this path the body table is read from the loop operation itself rather than from an
        // inserter.
        body = loop->getLoopBodyCodeStt();
        if (!present(body, kSiteNoBody))
            return false;
    }
    if (loopInfo) {
        KsCItfLoopInfo info;
        if (!evaluator_->evaluateLoopInfo(loopInfo, &info))
            return false;
        KsCUnparamSymbol* loopSymbol = nullptr;
        // The loop variable is looked up relative to the enclosing table, not the body. Loop info
        // without a defined variable leaves the loop without a symbol and still succeeds.
        if (info.isLoopVariableDefined()) {
            if (!variableServer_->lookupVariable(info.getLoopVariable(), table, position,
                                                 loopSymbol))
                return false;
            loop->setLoopSymbol(loopSymbol);
        }
    }
    return true;
}

// Only the condition slot is filled. The condition is checked here because createLoop does not
// check the expressions it receives.
bool KsCItfICodeFactory::createWhileStatement(KsCCodeStmTable* table, KS_ExprLocation* condition,
                                              KsCItfAdditionalInfo_IcInfo* icInfo,
                                              KsCItfAdditionalInfo_LoopInfo* loopInfo,
                                              const KsCItfSrcRef* position,
                                              KsCCodeStmTable*& body) {
    if (!present(condition, kSiteNoOperand))
        return false;
    KS_ExprLocation* const expressions[3] = {nullptr, condition, nullptr};
    return createLoop(LoopKind::While, table, expressions, icInfo, loopInfo, position, body);
}

// Same layout as the while entry, with index 1 as the condition and the other slots null. Only the
// kind passed on differs.
bool KsCItfICodeFactory::createDoWhileStatement(KsCCodeStmTable* table, KS_ExprLocation* condition,
                                                KsCItfAdditionalInfo_IcInfo* icInfo,
                                                KsCItfAdditionalInfo_LoopInfo* loopInfo,
                                                const KsCItfSrcRef* position,
                                                KsCCodeStmTable*& body) {
    if (!present(condition, kSiteNoOperand))
        return false;
    KS_ExprLocation* const expressions[3] = {nullptr, condition, nullptr};
    return createLoop(LoopKind::DoWhile, table, expressions, icInfo, loopInfo, position, body);
}

// All three clauses must be present, so a for statement with an empty clause is reported at site
// 103 and nothing is built.
bool KsCItfICodeFactory::createForStatement(KsCCodeStmTable* table, KS_ExprLocation* initialisation,
                                            KS_ExprLocation* condition, KS_ExprLocation* increment,
                                            KsCItfAdditionalInfo_IcInfo* icInfo,
                                            KsCItfAdditionalInfo_LoopInfo* loopInfo,
                                            const KsCItfSrcRef* position, KsCCodeStmTable*& body) {
    if (!present(initialisation, kSiteNoOperand) || !present(condition, kSiteNoOperand) ||
        !present(increment, kSiteNoOperand))
        return false;
    KS_ExprLocation* const expressions[3] = {initialisation, condition, increment};
    return createLoop(LoopKind::For, table, expressions, icInfo, loopInfo, position, body);
}

bool KsCItfICodeFactory::createGenericLoopStatement(KsCCodeStmTable* table,
                                                    KsCItfAdditionalInfo_IcInfo* icInfo,
                                                    KsCItfAdditionalInfo_LoopInfo* loopInfo,
                                                    const KsCItfSrcRef* position,
                                                    KsCCodeStmTable*& body) {
    // Only the loop operation factory makes a generic loop, and only over a context.
    if (!present(icInfo, kSiteNoContext))
        return false;
    // No expression is passed; the generic loop is built from the context alone.
    KS_ExprLocation* const expressions[3] = {nullptr, nullptr, nullptr};
    return createLoop(LoopKind::Generic, table, expressions, icInfo, loopInfo, position, body);
}

// The control-flow inserter places the return behind the tail itself. A refusal is reported at
// 130, the site shared by every jump entry below.
bool KsCItfICodeFactory::createReturn(KsCCodeStmTable* table, KS_ExprLocation* value,
                                      const KsCItfSrcRef* position) {
    if (!present(table, kSiteNoTable) || !present(value, kSiteNoOperand))
        return false;
    KS_ControlFlowInserter inserter(container_);
    return inserted(
        inserter.insertScaledReturn(table->getOutputTail(), value, hostSrcRef(position)),
        kSiteJumpRefused);
}

// Same as createReturn without an operand to check, so only the table is validated.
bool KsCItfICodeFactory::createVoidReturn(KsCCodeStmTable* table, const KsCItfSrcRef* position) {
    if (!present(table, kSiteNoTable))
        return false;
    KS_ControlFlowInserter inserter(container_);
    return inserted(inserter.insertVoidReturn(table->getOutputTail(), hostSrcRef(position)),
                    kSiteJumpRefused);
}

// The inserter is given only the tail and source reference. Any refusal, whatever its cause, is
// reported under the jump site.
bool KsCItfICodeFactory::createBreak(KsCCodeStmTable* table, const KsCItfSrcRef* position) {
    if (!present(table, kSiteNoTable))
        return false;
    KS_ControlFlowInserter inserter(container_);
    return inserted(inserter.insertBreak(table->getOutputTail(), hostSrcRef(position)),
                    kSiteJumpRefused);
}

// Mirrors createBreak, differing only in the inserter call.
bool KsCItfICodeFactory::createContinue(KsCCodeStmTable* table, const KsCItfSrcRef* position) {
    if (!present(table, kSiteNoTable))
        return false;
    KS_ControlFlowInserter inserter(container_);
    return inserted(inserter.insertContinue(table->getOutputTail(), hostSrcRef(position)),
                    kSiteJumpRefused);
}
