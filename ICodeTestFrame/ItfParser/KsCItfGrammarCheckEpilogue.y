
/* The checking parser: the automaton of the grammar without its actions, for a file whose tree
   is not wanted yet. The first syntax error reports the same message at the same token.

   It runs the generated tables with a loop of its own instead of the generated parser: without
   actions there is no value stack to keep, and the chains of one-symbol reductions that lift an
   operand through the levels of the expression grammar are taken in one step. Such a chain only
   replaces the top state: where it ends is decided by the state below, the top state and the
   lookahead, and is remembered the first time it is walked. Every other step is the generated
   parser's own, in its order, so that the check stops at the same token with the same message,
   and overflows its stack at the same depth.

   The scanner answers token codes only. A message needs the position of the last token read,
   so the scanner first scans the file again up to that token, as the building parse would have
   scanned it: a file that passes the check pays for no position. */
#include <algorithm>
#include <atomic>
#include <cstdint>

static int yyreport_syntax_error(const yypcontext_t*, KsCItfParser*, KsCItfScanner* scanner) {
    scanner->error("Syntax error");
    return 0;
}

namespace {

/* Where chains of one-symbol reductions end, by (state below, top state, lookahead): a cache of
   fixed size whose misses walk the chain again. What it holds follows from the grammar alone,
   so one cache serves every check of the process. Each entry is one word, key and state, read
   and written whole: checks in several threads at once can only find an entry or miss it. */
class UnitChainEnds {
public:
    /* The state in which the chain from `top` ends, `below` staying below it. */
    static int end(int below, int top, int token) {
        std::uint64_t key = (static_cast<std::uint64_t>(below) * YYNSTATES +
                             static_cast<std::uint64_t>(top)) * YYNTOKENS +
                            static_cast<std::uint64_t>(token) + 1;
        std::atomic<std::uint64_t>& entry =
            entries_[(static_cast<std::uint32_t>(key) * 2654435761u) >> (32 - kBits)];
        std::uint64_t held = entry.load(std::memory_order_relaxed);
        if (held >> 32 == key)
            return static_cast<int>(held & 0xFFFFu);
        int state = walk(below, top, token);
        entry.store(key << 32 | static_cast<std::uint16_t>(state), std::memory_order_relaxed);
        return state;
    }

    /* What `state` does on `token`, as the generated parser decides it: a positive number is
       the state it shifts to, a negative one the rule it reduces by, 0 a syntax error. A state
       with a default reduction does not look at `token`. */
    static int action(int state, int token) {
        int n = yypact[state];
        if (!yypact_value_is_default(n)) {
            n += token;
            if (0 <= n && n <= YYLAST && yycheck[n] == token) {
                n = yytable[n];
                return yytable_value_is_error(n) ? 0 : n;
            }
        }
        return -yydefact[state];
    }

    /* The state that the reduction to `lhs` leads to from `below`. */
    static int go(int below, int lhs) {
        int symbol = lhs - YYNTOKENS;
        int n = yypgoto[symbol] + below;
        return 0 <= n && n <= YYLAST && yycheck[n] == below ? yytable[n] : yydefgoto[symbol];
    }

private:
    static constexpr int kBits = 12;
    static_assert(static_cast<std::uint64_t>(YYNSTATES) * YYNSTATES * YYNTOKENS < (1ull << 32),
                  "a key of the cache is (state below, top state, lookahead) in 32 bits");

    static int walk(int below, int top, int token) {
        for (;;) {
            int act = action(top, token);
            if (act >= 0 || yyr2[-act] != 1)
                return top;
            top = go(below, yyr1[-act]);
        }
    }

    static inline std::atomic<std::uint64_t> entries_[1 << kBits] = {};
};

/* The check's state stack: on the native stack up to kLocalStates, beyond in blocks of the
   parser's, growing as the generated parser's does, up to its depth. */
class CheckStack {
public:
    explicit CheckStack(KsCItfParser& parser)
        : parser_(parser),
          limit_(static_cast<std::size_t>(parser.getDepth()) + 1),
          capacity_(std::min(limit_, kLocalStates)) {}
    ~CheckStack() {
        if (states_ != local_)
            parser_.releaseStack(states_);
    }
    CheckStack(const CheckStack&) = delete;
    CheckStack& operator=(const CheckStack&) = delete;

    yy_state_t* base() { return states_; }
    /* Whether a state may be pushed above `top`, growing the stack when `top` is its last
       place; false when it may not grow any more or no memory is left for it. `top` is moved
       into a new block. */
    bool roomAbove(yy_state_t*& top) {
        return top < last_ || grow(top);
    }

private:
    bool grow(yy_state_t*& top) {
        std::size_t used = static_cast<std::size_t>(top - states_) + 1;
        if (capacity_ >= limit_)
            return false;
        std::size_t grown = std::min(capacity_ * 2, limit_);
        auto* block = static_cast<yy_state_t*>(parser_.allocateStack(grown * sizeof(yy_state_t)));
        if (!block)
            return false;
        std::copy(states_, states_ + used, block);
        if (states_ != local_)
            parser_.releaseStack(states_);
        states_ = block;
        capacity_ = grown;
        last_ = states_ + capacity_ - 1;
        top = states_ + used - 1;
        return true;
    }

    static constexpr std::size_t kLocalStates = 256;
    KsCItfParser& parser_;
    std::size_t limit_;
    std::size_t capacity_;
    yy_state_t local_[kLocalStates];
    yy_state_t* states_ = local_;
    yy_state_t* last_ = local_ + capacity_ - 1; // the stack's last place
};

/* The stack is exhausted: reported at the last token read, as the generated parser does. */
int exhausted(KsCItfParser& parser, KsCItfScanner& scanner, std::size_t tokensRead) {
    scanner.rescan(tokensRead);
    yyerror(&parser, &scanner, "memory exhausted");
    return 2;
}

/* 0 accepted, 1 refused with a message said, 2 the stack exhausted. A state is pushed where
   the generated parser pushes one; the stack is full when the state pushed takes its last
   place, and a reduction by a rule of one symbol or more never fills it. */
int runCheck(KsCItfParser& parser, KsCItfScanner& scanner) {
    CheckStack stack(parser);
    yy_state_t* top = stack.base();
    int state = 0;
    int lookahead = ITF_ITFCHECKEMPTY;
    int token = YYSYMBOL_YYEMPTY;
    std::size_t tokensRead = 0;
    *top = 0;
    if (!stack.roomAbove(top))
        return exhausted(parser, scanner, tokensRead);
    for (;;) {
        if (!yypact_value_is_default(yypact[state]) && lookahead == ITF_ITFCHECKEMPTY) {
            lookahead = scanner.lexCode();
            ++tokensRead;
            if (lookahead <= ITF_YYEOF) {
                lookahead = ITF_YYEOF;
                token = YYSYMBOL_YYEOF;
            } else if (lookahead == ITF_ITFCHECKerror) {
                /* A token buffer overflow, which the scanner reports when it meets it again;
                   no state of the grammar takes the error token. */
                scanner.rescan(tokensRead);
                return 1;
            } else {
                token = YYTRANSLATE(lookahead);
            }
        }
        int act = UnitChainEnds::action(state, token);
        if (act > 0) {
            state = act;
            lookahead = ITF_ITFCHECKEMPTY;
            token = YYSYMBOL_YYEMPTY;
            *++top = static_cast<yy_state_t>(state);
            if (!stack.roomAbove(top))
                return exhausted(parser, scanner, tokensRead);
            if (state == YYFINAL)
                return 0;
            continue;
        }
        int rule = -act;
        if (rule == 0) {
            yypcontext_t context = {top, static_cast<yysymbol_kind_t>(token)};
            scanner.rescan(tokensRead);
            yyreport_syntax_error(&context, &parser, &scanner);
            return 1;
        }

        int length = yyr2[rule];
        if (length == 1 && lookahead != ITF_ITFCHECKEMPTY) {
            state = UnitChainEnds::end(top[-1], state, token);
            *top = static_cast<yy_state_t>(state);
        } else {
            top -= length;
            state = UnitChainEnds::go(*top, yyr1[rule]);
            *++top = static_cast<yy_state_t>(state);
            if (length == 0 && !stack.roomAbove(top))
                return exhausted(parser, scanner, tokensRead);
        }
        if (state == YYFINAL)
            return 0;
    }
}

} // namespace

int KsCItfParser::check(KsCItfScanner* scanner) {
    if (!scanner || !theParseInfo) {
        reportInternalError(kParserSource, 101);
        return 1;
    }
    return runCheck(*this, *scanner) == 0 ? 0 : 1;
}
