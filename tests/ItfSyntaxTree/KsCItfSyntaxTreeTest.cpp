/*
 * Checks the generated syntax tree classes through the grammar's X-macros: `ITF_NONTERMINALS`
 * expands its first argument for each single non-terminal and its second for each one with
 * productions, and `ITF_PRODUCTIONS_<Name>` expands its argument per production. Compile-time
 * counts pin the sizes of the grammar, and generated helpers count how many downcasts answer for a
 * node. A fixture factory then creates every node kind and checks that each answers only its own
 * downcasts. Later tests cover debug numbering and its saturation at INT_MAX, the empty state of
 * new nodes, and the factory's release of memory on exit and back to a mark.
 */
#include "ItfFactory/KsCItfFactory.h"
#include "ItfSrcRef/KsCItfSrcRef.h"
#include "ItfTestSupport.h"

#include <climits>

namespace {

// Each expansion adds "+1" after a leading 0, so the sums are compile-time counts of singles and
// of productions.
#define ITF_COUNT_ONE(...) +1
#define ITF_COUNT_ABSTRACT(Name, Downcast, Children) ITF_PRODUCTIONS_##Name(ITF_COUNT_ONE)
#define ITF_COUNT_NOTHING(...)
constexpr int kSingles = 0 ITF_NONTERMINALS(ITF_COUNT_ONE, ITF_COUNT_NOTHING);
constexpr int kProductions = 0 ITF_NONTERMINALS(ITF_COUNT_NOTHING, ITF_COUNT_ABSTRACT);
// The Downcast argument is compared with 1 for both kinds: kBaseDowncasts counts the non-terminals
// that have a downcast on the base class.
#define ITF_COUNT_DOWNCAST(Name, Downcast, Children) +(Downcast == 1)
constexpr int kBaseDowncasts = 0 ITF_NONTERMINALS(ITF_COUNT_DOWNCAST, ITF_COUNT_DOWNCAST);

TEST(KsCItfSyntaxTreeTest, TheGrammarHasItsClasses) {
    // 238 productions plus 24 singles make the 262 nodes checked below.
    EXPECT_EQ(kProductions, 238);
    EXPECT_EQ(kSingles, 24);
    EXPECT_EQ(kBaseDowncasts, 73);
}

// How many of the non-terminal downcasts of the base answer for `node`, and which.
int answeringBaseDowncasts(KsCItfNonTerminal* node, KsCItfNonTerminal*& answer) {
    // Only non-terminals with Downcast 1 get an `as<Name>` call; ITF_ASK_0 and ITF_ASK_2 expand to
    // nothing. `answer` keeps the last non-null result, so it is meaningful only when the count is
    // 1.
    int count = 0;
#define ITF_ASK_0(Name)
#define ITF_ASK_2(Name)
#define ITF_ASK_1(Name)                                                                            \
    if (KsCItfNonTerminal* a = node->as##Name()) {                                                 \
        ++count;                                                                                   \
        answer = a;                                                                                \
    }
#define ITF_ASK(Name, Downcast, Children) ITF_ASK_##Downcast(Name)
    ITF_NONTERMINALS(ITF_ASK, ITF_ASK)
    return count;
}

// How many production downcasts of its non-terminal answer for a node.
#define ITF_COUNT_SIBLING(NT, Production, Children)                                                \
    count += node->as##NT##_##Production() != nullptr;
// Defines one overload per non-terminal with productions, taking that non-terminal's class and
// summing its productions' downcasts that answer non-null; a production node picks its own
// non-terminal's overload through the conversion to its base.
#define ITF_SIBLING_COUNTER(Name, Downcast, Children)                                              \
    [[maybe_unused]] int answeringProductionDowncasts(KsCItf##Name* node) {                        \
        int count = 0;                                                                             \
        ITF_PRODUCTIONS_##Name(ITF_COUNT_SIBLING) return count;                                    \
    }
// Singles have no productions, so they get no counter.
ITF_NONTERMINALS(ITF_COUNT_NOTHING, ITF_SIBLING_COUNTER)

class KsCItfSyntaxTreeNodeTest : public ItfHostTest {
protected:
    KsCItfFactory factory;
    // Runs before the base fixture's destructor, so the blocks the factory holds are back when the
    // base checks that none are left live.
    ~KsCItfSyntaxTreeNodeTest() override { factory.exit(); }
};

// A node of a production answers its production's downcast with itself, no sibling's, and
// of the base's downcasts at most its non-terminal's, again with itself.
void expectOwnDowncasts(KsCItfNonTerminal* node, KsCItfNonTerminal* ownAnswer,
                        int productionAnswers, const char* name) {
    EXPECT_EQ(ownAnswer, node) << name;
    EXPECT_EQ(productionAnswers, 1) << name;
    KsCItfNonTerminal* answer = nullptr;
    // A node may answer no base downcast, but if it answers one, that answer must be the node
    // itself.
    int answers = answeringBaseDowncasts(node, answer);
    EXPECT_LE(answers, 1) << name;
    if (answers == 1) {
        EXPECT_EQ(answer, node) << name;
    }
}

TEST_F(KsCItfSyntaxTreeNodeTest, EveryNodeAnswersOnlyItsOwnDowncasts) {
    int checked = 0;
// Creates each production's node and checks its own downcast, its siblings' and the base's.
#define ITF_CHECK_PRODUCTION(NT, Production, Children)                                             \
    {                                                                                              \
        auto* node = factory.create##NT##_##Production();                                          \
        expectOwnDowncasts(node, node->as##NT##_##Production(),                                    \
                           answeringProductionDowncasts(node), #NT "_" #Production);               \
        ++checked;                                                                                 \
    }
#define ITF_CHECK_ABSTRACT(Name, Downcast, Children) ITF_PRODUCTIONS_##Name(ITF_CHECK_PRODUCTION)
// For a single, the number of base downcasts that answer must equal its Downcast value, so one
// with Downcast 1 answers exactly once.
#define ITF_CHECK_SINGLE(Name, Downcast, Children)                                                 \
    {                                                                                              \
        KsCItfNonTerminal* answer = nullptr;                                                       \
        EXPECT_EQ(answeringBaseDowncasts(factory.create##Name(), answer), Downcast) << #Name;      \
        ++checked;                                                                                 \
    }
    ITF_NONTERMINALS(ITF_CHECK_SINGLE, ITF_CHECK_ABSTRACT)
    EXPECT_EQ(checked, 262);
    // Each non-terminal with a base downcast answers it for its productions.
    EXPECT_NE(factory.createAdditiveExpression_AddOp()->asAdditiveExpression(), nullptr);
    // A production answers its own non-terminal's base downcast only, not another's.
    EXPECT_EQ(factory.createAdditiveExpression_AddOp()->asShiftExpression(), nullptr);
    auto* assign = factory.createQualifiedAssignmentOperator_Assign();
    EXPECT_EQ(assign->asQualifiedAssignmentOperator(), assign);
}

TEST_F(KsCItfSyntaxTreeNodeTest, NumberingStopsAtTheLargestInt) {
    // Taking one slice's index plus one, and restoring it at the end, lets numbering after this
    // test continue as if the jump never happened.
    const int next = factory.createSlice()->getDebugIndex() + 1;
    // From INT_MAX - 1 the next node gets INT_MAX - 1, the one after INT_MAX, and every later one
    // stays at INT_MAX instead of overflowing.
    KsCItfNonTerminal::setNextDebugIndex(INT_MAX - 1);
    EXPECT_EQ(factory.createSlice()->getDebugIndex(), INT_MAX - 1);
    EXPECT_EQ(factory.createSlice()->getDebugIndex(), INT_MAX);
    EXPECT_EQ(factory.createSlice()->getDebugIndex(), INT_MAX);
    KsCItfNonTerminal::setNextDebugIndex(next);
}

TEST_F(KsCItfSyntaxTreeNodeTest, NewNodesAreEmptyAndNumberedInCreationOrder) {
    auto* a = factory.createAdditiveExpression_AddOp_Qualified();
    auto* b = factory.createTranslationUnit();
    auto* c = factory.createSlice();
    // Numbers run consecutively across node kinds, so one counter is shared by all of them.
    EXPECT_EQ(b->getDebugIndex(), a->getDebugIndex() + 1);
    EXPECT_EQ(c->getDebugIndex(), b->getDebugIndex() + 1);
    // New nodes start with null children, parent and source reference, an empty list and name, and
    // a zero index.
    EXPECT_EQ(a->MultiplicativeExpression, nullptr);
    EXPECT_EQ(a->AdditionalInfo_OpInfo, nullptr);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(a->getSrcRef(), nullptr);
    EXPECT_TRUE(b->ExternalDeclaration.empty());
    EXPECT_TRUE(b->ModuleName.isEmpty());
    EXPECT_EQ(c->StartIndex, 0.0);
}

TEST_F(KsCItfSyntaxTreeNodeTest, ExitReleasesEverythingAndTheFactoryServesAgain) {
    std::size_t before = memory.liveBlocks();
    // 20000 rounds of units, lists, texts and source references make sure the factory has taken
    // many blocks before exit.
    for (int i = 0; i < 20000; ++i) {
        auto* unit = factory.createTranslationUnit();
        unit->ModuleName = ZnCXString(std::string(40, 'm'));
        unit->ExternalDeclaration.push_back(factory.createExternalDeclaration_Declaration());
        factory.createString()->setText("identifier");
        factory.createSrcRef()->setFileName("file", factory);
    }
    EXPECT_GT(memory.liveBlocks(), before);
    // Exit gives back every block and reports success; a second exit also succeeds and changes
    // nothing, and the factory still creates afterwards, leaving that node for the fixture's exit.
    EXPECT_TRUE(factory.exit());
    EXPECT_EQ(memory.liveBlocks(), before);
    EXPECT_TRUE(factory.exit());
    EXPECT_NE(factory.createApplication(), nullptr);
}

// A release to a mark is what a run does after each file: everything made since goes (list and
// text storage included), what came before stays, and pooled texts stay until exit.
TEST_F(KsCItfSyntaxTreeNodeTest, ReleaseToAMarkKeepsWhatCameBefore) {
    std::size_t before = memory.liveBlocks();
    auto* kept = factory.createTranslationUnit();
    kept->ExternalDeclaration.push_back(factory.createExternalDeclaration_Declaration());
    // Interned before the mark, so the release must keep it and `intern` must give back the same
    // pointer.
    const char* pooled = factory.intern("kept.itf");
    KsCItfFactory::Mark mark = factory.mark();
    std::size_t atMark = memory.liveBlocks();
    std::size_t afterFirst = 0;
    for (int round = 0; round < 2; ++round) {
        // The file names cycle through seven texts, so the pool grows by at most seven names in
        // the first round and by none in the second.
        for (int i = 0; i < 50000; ++i) {
            auto* unit = factory.createTranslationUnit();
            unit->ExternalDeclaration.push_back(factory.createExternalDeclaration_Declaration());
            factory.createString()->setText(std::string(40, 's'));
            factory.createSrcRef()->setFileName("file" + std::to_string(i % 7), factory);
        }
        // More than 100 blocks above the mark shows that the round allocated beyond what a release
        // leaves.
        EXPECT_GT(memory.liveBlocks(), atMark + 100);
        factory.releaseTo(mark);
        // The seven pooled file names and their index are all that is left of a round; the
        // second round pools nothing new.
        if (round == 0)
            afterFirst = memory.liveBlocks();
        // After release, at most 30 blocks stay above the mark, and both rounds end at exactly the
        // same count.
        EXPECT_LE(memory.liveBlocks(), atMark + 30) << "round " << round;
        EXPECT_EQ(memory.liveBlocks(), afterFirst) << "round " << round;
        // Two objects are left: the kept unit and its declaration.
        EXPECT_EQ(factory.objectCount(), 2u);
    }
    ASSERT_EQ(kept->ExternalDeclaration.size(), 1u);
    EXPECT_NE(kept->ExternalDeclaration[0], nullptr);
    EXPECT_EQ(factory.intern("kept.itf"), pooled);
    EXPECT_STREQ(pooled, "kept.itf");
    // Exit also frees the pooled texts, so the count goes back to what it was before the test.
    EXPECT_TRUE(factory.exit());
    EXPECT_EQ(memory.liveBlocks(), before);
}

} // namespace
