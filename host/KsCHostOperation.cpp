/*
 * Gives the host operation types their behaviour: out-of-line destructors, the operator table in
 * getter order, the range store with the pointer range in front, one argument-access object per
 * kind, and operand storage that keeps up to two operands in place. Operations are built through
 * KsCHostOperationData, which keeps both the current and the initial data type and scaling.
 * KsCHostOperationData::of maps an interface operation back to that data. Calls derive their
 * operand list from their arguments. Accesses keep their loop marks as a list of level and state
 * pairs.
 */
#include "KsCHostOperation.h"
#include "KsCHostExactCast.h"

#include <typeinfo>

KS_OpOperator::~KS_OpOperator() = default;
KS_Range::~KS_Range() = default;
KS_Operation::~KS_Operation() = default;
KS_ParamAccess::~KS_ParamAccess() = default;
KsCHostOpOperator::~KsCHostOpOperator() = default;
KsCHostOpOperatorServer::~KsCHostOpOperatorServer() = default;
KsCHostRange::~KsCHostRange() = default;
KsCHostRangeServer::~KsCHostRangeServer() = default;
KsCHostParamAccess::~KsCHostParamAccess() = default;
KsCHostOperationData::~KsCHostOperationData() = default;
KsCHostOperation::~KsCHostOperation() = default;
KsCHostCall::~KsCHostCall() = default;
KsCHostAccess::~KsCHostAccess() = default;

// Entry i must be the operator for Index value i. For example, getAddition reads at(kAddition),
// which is slot 3, holding "+".
KsCHostOpOperatorServer::KsCHostOpOperatorServer() {
    // In the order of Index.
    static constexpr struct {
        const char* name;
        KsEOpOperatorGroup group;
    } kOperators[] = {
        {"*", KS_OPGROUP_ARITHMETIC},    {"/", KS_OPGROUP_ARITHMETIC},
        {"%", KS_OPGROUP_ARITHMETIC},    {"+", KS_OPGROUP_ARITHMETIC},
        {"-", KS_OPGROUP_ARITHMETIC},    {"<<", KS_OPGROUP_SHIFT},
        {">>", KS_OPGROUP_SHIFT},        {"<", KS_OPGROUP_LOGICAL},
        {">", KS_OPGROUP_LOGICAL},       {"<=", KS_OPGROUP_LOGICAL},
        {">=", KS_OPGROUP_LOGICAL},      {"==", KS_OPGROUP_LOGICAL},
        {"!=", KS_OPGROUP_LOGICAL},      {"&", KS_OPGROUP_BITWISE},
        {"^", KS_OPGROUP_BITWISE},       {"|", KS_OPGROUP_BITWISE},
        {"&&", KS_OPGROUP_LOGICAL},      {"||", KS_OPGROUP_LOGICAL},
        {"=", KS_OPGROUP_ASSIGNMENT},    {"+=", KS_OPGROUP_ASSIGNMENT},
        {"-=", KS_OPGROUP_ASSIGNMENT},   {"*=", KS_OPGROUP_ASSIGNMENT},
        {"/=", KS_OPGROUP_ASSIGNMENT},   {"&=", KS_OPGROUP_ASSIGNMENT},
        {"|=", KS_OPGROUP_ASSIGNMENT},   {",", KS_OPGROUP_SEQUENCE},
        {"cast", KS_OPGROUP_CAST},       {"?:", KS_OPGROUP_CONDITIONAL},
        {"post++", KS_OPGROUP_INC_DEC},  {"post--", KS_OPGROUP_INC_DEC},
        {"pre++", KS_OPGROUP_INC_DEC},   {"pre--", KS_OPGROUP_INC_DEC},
        {"~", KS_OPGROUP_BIT_NOT},       {"!", KS_OPGROUP_NOT},
        {"neg", KS_OPGROUP_UNARY_MINUS},
    };
    // Checks only the count: swapping two entries still compiles but hands out the wrong
    // operators.
    static_assert(sizeof kOperators / sizeof kOperators[0] == kCount);
    for (const auto& o : kOperators)
        operators_.push_back(std::make_unique<KsCHostOpOperator>(o.name, o.group));
}

// Linear search over the names in the table. Unary minus is spelled "neg", and "++" finds nothing
// because only "post++" and "pre++" exist.
const KsCHostOpOperator* KsCHostOpOperatorServer::find(std::string_view name) const {
    for (const auto& op : operators_)
        if (op->name() == name)
            return op.get();
    return nullptr;
}

KsCHostRangeServer::KsCHostRangeServer() {
    // Made first so that getPointerRange, which returns front(), finds it.
    KsCHostRange& pointer = ranges_.emplace_back(true);
    pointer.setIntegerLowerLimit(0);
    // The upper limit is 4294967295, stored with the Integer kind rather than the Unsigned kind.
    pointer.setIntegerUpperLimit((std::int64_t{1} << 32) - 1);
}

KS_Range* KsCHostRangeServer::createRange() {
    // Appending to a deque leaves existing elements in place, so range pointers handed out earlier
    // stay valid while the server lives.
    return &ranges_.emplace_back();
}

// Process-wide, like the host's own: the module compares accesses by identity.
KS_ParamAccess* KS_ParamAccess::createReadOnly() {
    // A function-local static is built on the first call and is the same object on every later
    // call.
    static KsCHostParamAccess access("R");
    return &access;
}

KS_ParamAccess* KS_ParamAccess::createReadWrite() {
    static KsCHostParamAccess access("RW");
    return &access;
}

KS_ParamAccess* KS_ParamAccess::createWriteOnly() {
    static KsCHostParamAccess access("W");
    return &access;
}

KS_ParamAccess* KS_ParamAccess::createWriteOnlyOutput() {
    static KsCHostParamAccess access("W_OUTPUT");
    return &access;
}

KS_ParamAccess* KS_ParamAccess::createReadWriteOutput() {
    static KsCHostParamAccess access("RW_OUTPUT");
    return &access;
}

KsCHostOperands::KsCHostOperands(std::span<KS_ExprLocation* const> operands)
    : count_(operands.size()) {
    KS_ExprLocation** to = inPlace_;
    // More than two operands, such as a call with three arguments, go to a separate block. Because
    // the block pointer shares storage with the in-place slots, every reader must test count_
    // again to know which one is in use.
    if (count_ > kInPlace)
        to = more_ = new KS_ExprLocation*[count_];
    std::copy(operands.begin(), operands.end(), to);
}

KsCHostOperands::~KsCHostOperands() {
    // Only a count above kInPlace means more_ was allocated.
    if (count_ > kInPlace)
        delete[] more_;
}

KsCHostOperationData::KsCHostOperationData(Kind kind, KS_OpOperator* op,
                                           std::span<KS_ExprLocation* const> operands,
                                           KS_DataType* type, KS_Scaling* scaling, KS_Range* range,
                                           unsigned flags, KsEHostOpLevel level, KsCSrcRef* srcRef)
    : kind_(kind), level_(level), flags_(flags), op_(op), operands_(operands), type_(type),
      scaling_(scaling), initialType_(type), initialScaling_(scaling), range_(range),
      srcRef_(srcRef) {}

// Asked for every operation result the host makes.
KsCHostOperationData* KsCHostOperationData::of(KS_Operation* operation) {
    return exactCast<KsCHostOperationData, KsCHostOperation, KsCHostAccess, KsCHostCall>(operation);
}

const KsCHostOperationData* KsCHostOperationData::of(const KS_Operation* operation) {
    // Delegates to the non-const overload, and the result is made const again.
    return of(const_cast<KS_Operation*>(operation));
}

const KsCHostOpOperator* KsCHostOperationData::hostOperator() const {
    // Null when op_ is null, as for calls and accesses, or when op_ belongs to another
    // implementation.
    return dynamic_cast<const KsCHostOpOperator*>(op_);
}

KsCHostCall::KsCHostCall(KsCParamSymbol* function, bool macro, std::vector<Argument> arguments,
                         KS_DataType* type, KS_Scaling* scaling, KS_Range* range,
                         KsEHostOpLevel level, KsCSrcRef* srcRef)
    : KsCHostOperation(Kind::Call, nullptr, values(arguments), type, scaling, range, 0, level,
                       srcRef),
      function_(function), macro_(macro), arguments_(std::move(arguments)) {}

std::vector<KS_ExprLocation*> KsCHostCall::values(const std::vector<Argument>& arguments) {
    std::vector<KS_ExprLocation*> values;
    values.reserve(arguments.size());
    // Keeps only the value pointers, in argument order. Access, type, scaling and name are read
    // from arguments_.
    for (const Argument& a : arguments)
        values.push_back(a.value);
    return values;
}

KsCHostAccess::KsCHostAccess(KsEHostAccessForm form, KsCSymbol* symbol,
                             std::span<KS_ExprLocation* const> operands, KS_DataType* type,
                             KS_Scaling* scaling, KsCSrcRef* srcRef)
    : KsCHostOperationBase(Kind::Access, nullptr, operands, type, scaling, nullptr, 0,
                           KsEHostOpLevel::None, srcRef),
      form_(form), symbol_(symbol) {}

KsEHostMarkState KsCHostAccess::strictness(int level) const {
    for (const auto& [marked, state] : strictness_)
        if (marked == level)
            return state;
    // A level that was never marked or unmarked reads as Unset.
    return KsEHostMarkState::Unset;
}

void KsCHostAccess::setStrictness(int level, KsEHostMarkState state) {
    // Each level appears only once. For example, marking 0, marking 1, then unmarking 0 gives [(0,
    // Unmarked), (1, Marked)].
    for (auto& [marked, current] : strictness_)
        if (marked == level) {
            current = state;
            return;
        }
    strictness_.emplace_back(level, state);
}
