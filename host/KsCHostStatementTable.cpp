/*
 * Host symbol tables search their members in order while small and build a name index once they
 * pass kIndexedFrom members. Host symbols are told which table they enter and leave. Host
 * statement tables keep their statements as a singly linked list behind a head statement, with a
 * tail pointer for appending, and each owns its symbol table.
 */
#include "KsCHostStatementTable.h"

#include "KsCHostSymbol.h"

#include <algorithm>

KsCSymbolTable::~KsCSymbolTable() = default;
KS_StatementTable::~KS_StatementTable() = default;

KsCHostSymbolTable::KsCHostSymbolTable(KS_StatementTable* stt, KsCIcFileId* file)
    : stt_(stt), file_(file) {}

KsCHostSymbolTable::~KsCHostSymbolTable() = default;

namespace {

// A symbol's name without a copy where the symbol is the host's own.
bool isNamed(const KsCSymbol* symbol, std::string_view name) {
    if (const KsCHostSymbolData* data = KsCHostSymbolData::of(symbol))
        return data->name() == name;
    return symbol->getName().str() == name;
}

} // namespace

const std::vector<KsCSymbol*>* KsCHostSymbolTable::findMembers(const ZnCXString& name) const {
    // With an index, the answer points into the index's own list for that name.
    if (index_) {
        auto found = index_->byName.find(name.view());
        return found == index_->byName.end() ? nullptr : &found->second;
    }
    named_.clear();
    for (KsCSymbol* member : members_)
        if (isNamed(member, name.str()))
            named_.push_back(member);
    return named_.empty() ? nullptr : &named_;
}

bool KsCHostSymbolTable::contains(const KsCSymbol* symbol) const {
    if (!symbol)
        return false;
    if (index_) {
        // Only the symbols that share this one's name can be it.
        auto named = namedLike(symbol);
        return named != index_->byName.end() &&
               std::find(named->second.begin(), named->second.end(), symbol) != named->second.end();
    }
    return std::find(members_.begin(), members_.end(), symbol) != members_.end();
}

KsCHostSymbolTable::ByName::iterator KsCHostSymbolTable::namedLike(const KsCSymbol* symbol) const {
    if (const KsCHostSymbolData* data = KsCHostSymbolData::of(symbol))
        return index_->byName.find(data->name());
    return index_->byName.find(symbol->getName().str());
}

std::string_view KsCHostSymbolTable::keyOf(const KsCSymbol* symbol) {
    if (const KsCHostSymbolData* data = KsCHostSymbolData::of(symbol))
        return data->name();
    // names is a deque, so emplace_back leaves earlier strings in place and the string_view keys
    // into them stay valid.
    return index_->names.emplace_back(symbol->getName().str());
}

void KsCHostSymbolTable::index(KsCSymbol* symbol) {
    index_->byName[keyOf(symbol)].push_back(symbol);
}

void KsCHostSymbolTable::addMember(KsCSymbol* symbol) {
    if (!symbol || contains(symbol))
        return;
    members_.push_back(symbol);
    if (index_) {
        index(symbol);
    } else if (members_.size() > kIndexedFrom) {
        index_ = std::make_unique<Index>();
        for (KsCSymbol* member : members_)
            index(member);
    }
    if (auto* data = KsCHostSymbolData::of(symbol))
        data->enteredInto(this);
}

bool KsCHostSymbolTable::removeMember(KsCSymbol* symbol) {
    if (!symbol || !contains(symbol))
        return false;
    // contains() proved the symbol is there, so find does not return end here.
    members_.erase(std::find(members_.begin(), members_.end(), symbol));
    if (index_) {
        auto named = namedLike(symbol);
        if (named != index_->byName.end()) {
            std::erase(named->second, symbol);
            // An emptied name is dropped, so findMembers returns null for it rather than an empty
            // list.
            if (named->second.empty())
                index_->byName.erase(named);
        }
    }
    if (auto* data = KsCHostSymbolData::of(symbol))
        data->leftTable(this);
    return true;
}

KsCHostStatementTable::KsCHostStatementTable(Kind kind, KS_StatementTable* parent,
                                             KsCIcFileId* file)
    : kind_(kind), parent_(parent), symbols_(this, file),
      head_(KsCHostStatement::Kind::Head, nullptr), tail_(&head_) {
    // The head belongs to this table, so insertBehind accepts it as a place to insert behind.
    head_.table_ = this;
}

KsCHostStatementTable::~KsCHostStatementTable() = default;

KsCSymbolTable* KsCHostStatementTable::getSymbolTable() const {
    return const_cast<KsCHostSymbolTable*>(&symbols_);
}

void KsCHostStatementTable::insertBehind(KS_Statement* tail, KS_Statement* statement) {
    KsCHostStatement* behind = KsCHostStatement::of(tail);
    KsCHostStatement* added = KsCHostStatement::of(statement);
    if (!behind || !added || behind->table_ != this || added->table_ ||
        added->kind_ == KsCHostStatement::Kind::Head)
        return;
    added->table_ = this;
    added->next_ = behind->next_;
    behind->next_ = added;
    if (tail_ == behind)
        tail_ = added;
    ++statementCount_;
}
