// Host statement tables and their symbol tables: a file's table holds its global symbols, a
// function's parameter table its parameters, a body's table its locals and statements, a nested
// table (block, branch, case, loop body) its own; each knows the table it is nested in, so that
// name lookups walk outwards.
#pragma once

#include "ItfHostInterface/KS_StatementTables.h"
#include "KsCHostStatement.h"

#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class KS_HOST_API KsCHostSymbolTable : public KsCSymbolTable {
public:
    KsCHostSymbolTable(KS_StatementTable* stt, KsCIcFileId* file);
    ~KsCHostSymbolTable() override;

    const std::vector<KsCSymbol*>& getMembers() const override { return members_; }
    // The members of that name in the order they entered, or null. For a small table the list
    // is made for the call and holds until the next findMembers() of the table or a change.
    const std::vector<KsCSymbol*>* findMembers(const ZnCXString& name) const override;
    // The first table a host symbol enters becomes its symbol table.
    void addMember(KsCSymbol* symbol) override;
    bool removeMember(KsCSymbol* symbol) override;
    KS_StatementTable* getStt() const override { return stt_; }
    KsCIcFileId* getFile() const override { return file_; }

    bool contains(const KsCSymbol* symbol) const;

private:
    // Most tables hold a few symbols: they are searched in order, and a table gets its index by
    // name only when it grows beyond kIndexedFrom members. The index's keys are the symbols'
    // own names; a name the host does not keep is copied into `names`.
    static constexpr std::size_t kIndexedFrom = 4;
    using ByName = std::unordered_map<std::string_view, std::vector<KsCSymbol*>>;
    struct Index {
        ByName byName;
        std::deque<std::string> names;
    };
    std::string_view keyOf(const KsCSymbol* symbol);
    // The index's entry of the symbol's name.
    ByName::iterator namedLike(const KsCSymbol* symbol) const;
    void index(KsCSymbol* symbol);

    KS_StatementTable* stt_;
    KsCIcFileId* file_;
    std::vector<KsCSymbol*> members_;
    std::unique_ptr<Index> index_;
    mutable std::vector<KsCSymbol*> named_; // findMembers' answer in a small table
};

class KS_HOST_API KsCHostStatementTable : public KsCCodeStmTable {
public:
    // Nested: a code block, a branch, a case or a loop body.
    enum class Kind { File, Parameters, Body, Nested };

    KsCHostStatementTable(Kind kind, KS_StatementTable* parent, KsCIcFileId* file);
    ~KsCHostStatementTable() override;
    KsCHostStatementTable(const KsCHostStatementTable&) = delete;
    KsCHostStatementTable& operator=(const KsCHostStatementTable&) = delete;

    KS_StatementTable* getParentStatementTable() const override { return parent_; }
    KsCSymbolTable* getSymbolTable() const override;
    KsCLoopOperation* getLoopOperation() const override { return loop_; }
    KS_Statement* getOutputTail() override { return tail_; }
    // A tail of another table, a statement that stands somewhere already, or a head change
    // nothing.
    void insertBehind(KS_Statement* tail, KS_Statement* statement) override;

    Kind kind() const { return kind_; }
    const KsCHostSymbolTable& symbols() const { return symbols_; }
    KsCHostSymbolTable& symbols() { return symbols_; }
    const KsCHostStatement& head() const { return head_; }
    // The statements in order: the first, then each one's next; null when there is none.
    const KsCHostStatement* firstStatement() const { return head_.next(); }
    std::size_t statementCount() const { return statementCount_; }
    // Made by the loop whose body the table is.
    void setLoopOperation(KsCLoopOperation* loop) { loop_ = loop; }

private:
    Kind kind_;
    KS_StatementTable* parent_;
    KsCHostSymbolTable symbols_;
    KsCHostStatement head_;
    KsCHostStatement* tail_;
    std::size_t statementCount_ = 0;
    KsCLoopOperation* loop_ = nullptr;
};
