/*
 * Tests the additional-info evaluator with each kind of annotation, wired to the servers of a host
 * code model. Each case builds a one-line source with sourceFor and parses it with the fixture. It
 * then takes the last node of the annotation's class and hands that node to the evaluate method of
 * its kind. The checks cover the return value, the message texts placed at the annotation, the
 * record that was filled, the scalings asked of the scale server, the host source references and
 * the memory blocks taken and freed. Cases that run in a loop clear the host's message server
 * first, so each case sees only its own messages.
 */
#include "ItfAdditionalInfo/KsCItfAdditionalInfoEvaluator.h"
#include "ItfAdditionalInfo/KsCItfIterationContextInfo.h"
#include "ItfAdditionalInfo/KsCItfOperationInfo.h"
#include "ItfAdditionalInfo/KsCItfSymbolInfo.h"
#include "ItfDataType/KsCItfDataTypeServer.h"
#include "ItfHostInterface/KS_DataTypeServer.h"
#include "ItfHostInterface/KS_SymbolClasses.h"
#include "ItfParseFixture.h"
#include "ItfSrcRef/KsCItfSrcRef.h"
#include "ItfSymbolClass/KsCItfSymbolClassServer.h"
#include "KsCHostCodeModel.h"
#include "KsCHostScaleServer.h"
#include "KsCHostScaling.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Evaluator = KsCItfAdditionalInfoEvaluator;
// These are shorthands for the shape passed to evaluateSymbolInfo together with its rows and
// columns.
constexpr auto kScalar = Evaluator::SHAPE_SCALAR;
constexpr auto kVector = Evaluator::SHAPE_VECTOR;
constexpr auto kMatrix = Evaluator::SHAPE_MATRIX;

// Where an annotation of each kind can stand.
enum class Kind { Smb, Op, Arg, Ic, Idx, Loop };

// Each kind puts the properties where its annotation is parsed: before a declaration, after an
// operator, before an argument, inside an index, or after a while condition.
std::string sourceFor(Kind kind, const std::string& properties) {
    switch (kind) {
    case Kind::Smb:
        return "SMB_INFO(" + properties + ") sint16 x;";
    case Kind::Op:
        return "void f() { r = a ADD(" + properties + ") b; }";
    case Kind::Arg:
        return "void f() { g(ARG_INFO(" + properties + ") b); }";
    case Kind::Ic:
        return "void f() { r = p[IC_INFO(" + properties + ")]; }";
    case Kind::Idx:
        return "void f() { r = p[IDX_INFO(" + properties + ") 2]; }";
    case Kind::Loop:
        return "void f() { while (i < n; LOOP_INFO(" + properties + ")) i++; }";
    }
    return "";
}

// The evaluator wired to the real module servers over the stand-in host's embedded
// configuration (classes GlobalVar, LocalVar, StdFunction, ..., keys STATIC_GLOBAL, STATIC, ...,
// scaling key LSB_1).
class KsCItfAdditionalInfoEvaluatorTest : public ItfParseTest {
protected:
    // The class and type servers are initialised from the model before the evaluator, whose init
    // is given their addresses. The source-reference server and the message list come from the
    // parse fixture.
    KsCItfAdditionalInfoEvaluatorTest() : model(KsCHostConfig::embeddedDefault()) {
        registry.addTypeName("mystery_t"); // a type name to the scanner, unknown to the host
        classes.init(model.getVarClassServer(), model.getSmbClassServer()->getFcnClassServer(),
                     model.getSmbClassServer()->getClassMutator(), &srcRefServer, &messages_);
        types.init(model.getBaseTypeServer(), model.getDataTypeServer(), model.getNumTypeServer(),
                   model.getDataTypeServer()->getPointerServer(), &srcRefServer, &messages_);
        evaluator.init(&messages_, model.getScaleServer(), &classes, &srcRefServer, &types);
    }

    // Parses the annotation in its place and evaluates it into the record of its kind.
    bool evaluate(Kind kind, const std::string& properties, Evaluator::SymbolShape shape = kScalar,
                  int rows = 1, int cols = 1) {
        std::string text = sourceFor(kind, properties);
        // EXPECT rather than ASSERT is used because the gtest ASSERT macros can only be used in
        // functions that return void.
        EXPECT_NE(parse(text), nullptr) << text;
        switch (kind) {
        case Kind::Smb:
            return evaluator.evaluateSymbolInfo(latest<KsCItfAdditionalInfo_SmbInfo>(), shape, rows,
                                                cols, &symbol);
        case Kind::Op:
            return evaluator.evaluateOperationInfo(latest<KsCItfAdditionalInfo_OpInfo>(),
                                                   &operation);
        case Kind::Arg:
            return evaluator.evaluateArgumentInfo(latest<KsCItfAdditionalInfo_ArgInfo>(),
                                                  &argument);
        case Kind::Ic:
            return evaluator.evaluateIterationContextInfo(latest<KsCItfAdditionalInfo_IcInfo>(),
                                                          &context);
        case Kind::Idx:
            return evaluator.evaluateIndexInfo(latest<KsCItfAdditionalInfo_IdxInfo>(), &index);
        case Kind::Loop:
            return evaluator.evaluateLoopInfo(latest<KsCItfAdditionalInfo_LoopInfo>(), &loop);
        }
        return false;
    }
    bool symbolInfo(const std::string& properties, Evaluator::SymbolShape shape = kScalar,
                    int rows = 1, int cols = 1) {
        return evaluate(Kind::Smb, properties, shape, rows, cols);
    }
    // The last node of the class in parse order is chosen, which is the annotation in the source
    // just parsed. It is kept in `last` so that only() can place the expected message at it. The
    // result is nullptr when there is no such node.
    template <class Node> Node* latest() {
        auto all = nodes<Node>();
        last = all.empty() ? nullptr : all.back();
        return static_cast<Node*>(last);
    }

    // The traversal error as the user reads it, placed at `node`.
    static std::string placedAt(const KsCItfNonTerminal* node, const std::string& text) {
        // The text is built from the node's file name, line and column, in the form the host's
        // message server reports.
        const KsCItfSrcRef* p = node->getSrcRef();
        return "ICode test frame error: Error traversing syntax tree in file " +
               p->getFileName().str() + ", line " + std::to_string(p->getLine()) + ", column " +
               std::to_string(p->getColumn()) + ": " + text;
    }
    // A single-element list, which is what texts() should hold after clearMessages and one
    // rejection.
    std::vector<std::string> only(const std::string& text) const { return {placedAt(last, text)}; }
    // The cause of the host reference made for a node's position.
    static std::string causeOf(const KsCItfNonTerminal* node) {
        // The text is built from the node's file name, line, column and token, so two nodes at
        // different places give different causes.
        const KsCItfSrcRef* p = node->getSrcRef();
        return "Module " + p->getFileName().str() + ", Line " + std::to_string(p->getLine()) +
               ", Column " + std::to_string(p->getColumn()) + ", Token " + p->getToken().str();
    }
    static const KsCHostScaling* hostScaling(KS_Scaling* scaling) {
        // dynamic_cast gives null for a scaling of another class, and the callers assert against
        // that before they use the result.
        return dynamic_cast<const KsCHostScaling*>(scaling);
    }
    // The host's message server is a single instance, so messages pile up across evaluations until
    // it is cleared.
    void clearMessages() { KsCHostMessageServer::instance().clear(); }

    KsCHostCodeModel model;
    KsCItfSymbolClassServer classes;
    KsCItfDataTypeServer types;
    Evaluator evaluator;
    // This is the node picked by the latest call to latest().
    KsCItfNonTerminal* last = nullptr;
    // The records are reused by every evaluation in a test, which lets the tests check that each
    // evaluation resets its record.
    KsCItfSymbolInfo symbol;
    KsCItfOperationInfo operation;
    KsCItfArgumentInfo argument;
    KsCItfIterationContextInfo context;
    KsCItfIndexInfo index;
    KsCItfLoopInfo loop;
};

// One expected rejection: where the annotation stands, its property list, and the message text
// before placing.
struct Rejection {
    Kind kind;
    const char* properties;
    const char* message;
};
// The messages the suites pin word for word (tests/e2e/user-guide/errors and others) are left to
// them; these are the unknown properties and values of each kind that no suite names.
TEST_F(KsCItfAdditionalInfoEvaluatorTest, EveryRejectionHasItsOwnMessageAtTheAnnotation) {
    const Rejection cases[] = {
        {Kind::Smb, "FOO = 1", "Unknown property in symbol info: FOO"},
        {Kind::Smb, "FOO = \"1\"", "Unknown property in symbol info: FOO"},
        {Kind::Smb, "IsLoud = TRUE", "Unknown property in symbol info: IsLoud"},
        {Kind::Op, "LEVEL = 1", "Unknown property in operation info: LEVEL"},
        {Kind::Op, "ACCESS = R", "Unknown property in operation info: ACCESS"},
        {Kind::Op, "KIND = sint16", "Unknown property in operation info: KIND"},
        {Kind::Arg, "MODE = R", "Unknown property in argument info: MODE"},
        {Kind::Arg, "KIND = sint16", "Unknown property in argument info: KIND"},
        {Kind::Arg, "OPLEVEL = scaled", "Unknown value in argument info: scaled"},
        {Kind::Ic, "NAME = ic, IC = ic", "Unknown property in iteration context info: IC"},
        {Kind::Idx, "STRICTLY = maybe", "Unknown value in index info: maybe"},
        {Kind::Idx, "OFFSET = one", "Unknown property in index info: OFFSET"},
        {Kind::Loop, "UNROLL = two", "Unknown property in loop info: UNROLL"},
    };
    // Messages are cleared per case so that texts() holds only this case's rejection.
    for (const Rejection& c : cases) {
        clearMessages();
        EXPECT_FALSE(evaluate(c.kind, c.properties)) << c.properties;
        EXPECT_EQ(texts(), only(c.message)) << c.properties;
    }
    // Once in full: the annotation's file, line and column.
    clearMessages();
    ASSERT_NE(parse("sint16 a;\n  SMB_INFO(FOO = 1) sint16 x;", "mod"), nullptr);
    EXPECT_FALSE(evaluator.evaluateSymbolInfo(latest<KsCItfAdditionalInfo_SmbInfo>(), kScalar, 1, 1,
                                              &symbol));
    EXPECT_EQ(texts(), std::vector<std::string>{"ICode test frame error: Error traversing syntax "
                                                "tree in file mod, line 2, column 19: Unknown "
                                                "property in symbol info: FOO"});
}

TEST_F(KsCItfAdditionalInfoEvaluatorTest, SymbolChecksComeInTheirOrderWhateverTheListOrder) {
    // In each row, a later check's problem goes unreported because an earlier check fails first.
    // For example, in "Unheard = TRUE, MIN = 0" the MIN/MAX check of phase 2 reports before phase
    // 3 reaches Unheard.
    const std::pair<const char*, const char*> cases[] = {
        // Phase 1 stops at its first rejection.
        {"FOO = 1, BAR = 2, SMB_KIND = nonsense", "Unknown property in symbol info: FOO"},
        {"VAR_CLASS = Nowhere, FOO = 1", "Variable class not found: Nowhere"},
        // Phase 2 in its own order.
        {"MIN = 1, LSB = 1",
         "Invalid symbol info: LSB and OFFSET must both be defined or both be undefined"},
        {"SCALE = DEFAULT_SCALING, MAX = 1, LSB = 1, OFFSET = 0",
         "Invalid symbol info: MIN and MAX must both be defined or both be undefined"},
        {"FCN_CLASS = StdFunction, DEFAULT_FCN_CLASS = STATIC, VAR_CLASS = GlobalVar, "
         "DEFAULT_VAR_CLASS = STATIC_GLOBAL",
         "Invalid symbol info: VAR_CLASS and DEFAULT_VAR_CLASS must not be defined both"},
        // Phase 3 after phase 2, in the order of the list.
        {"Unheard = TRUE, MIN = 0",
         "Invalid symbol info: MIN and MAX must both be defined or both be undefined"},
        {"IsSfEntryVar = yes, Unheard = TRUE",
         "Invalid symbol info: Invalid value of property 'IsSfEntryVar: yes"},
    };
    // Every row is rejected with exactly one message, placed at the annotation.
    for (const auto& [properties, message] : cases) {
        clearMessages();
        EXPECT_FALSE(symbolInfo(properties)) << properties;
        EXPECT_EQ(texts(), only(message)) << properties;
    }
}

TEST_F(KsCItfAdditionalInfoEvaluatorTest, ClassesAreLookedUpBeforeTheirConflictIsChecked) {
    // The second lookup runs although the first property already conflicts with it.
    EXPECT_FALSE(symbolInfo("VAR_CLASS = GlobalVar, DEFAULT_VAR_CLASS = NoSuchKey"));
    EXPECT_EQ(texts(), only("Default variable class key not supported: NoSuchKey"));
    clearMessages();
    // Both classes exist, so the conflict is reported whatever order they are listed in.
    EXPECT_FALSE(symbolInfo("DEFAULT_VAR_CLASS = STATIC_GLOBAL, VAR_CLASS = GlobalVar"));
    EXPECT_EQ(
        texts(),
        only("Invalid symbol info: VAR_CLASS and DEFAULT_VAR_CLASS must not be defined both"));
    clearMessages();
    EXPECT_FALSE(symbolInfo("FCN_CLASS = StdFunction, DEFAULT_FCN_CLASS = STATIC"));
    EXPECT_EQ(
        texts(),
        only("Invalid symbol info: FCN_CLASS and DEFAULT_FCN_CLASS must not be defined both"));
}

// What FLAGS and OFFSET give is pinned by the suite annotation-values; no test file spells a
// value that is not a number.
TEST_F(KsCItfAdditionalInfoEvaluatorTest, NotANumberGivesZero) {
    // flagsValue and offsetValue are static and are called here directly with a NaN.
    EXPECT_EQ(Evaluator::flagsValue(std::nan("")), 0u);
    EXPECT_EQ(Evaluator::offsetValue(std::nan("")), 0);
}

// The listing shows one LSB/OFFSET pair alike for every shape (suite annotation-values); the
// scale server must still be asked for a scaling of the symbol's shape.
TEST_F(KsCItfAdditionalInfoEvaluatorTest, OnePairAsksTheScaleServerForTheSymbolsShape) {
    using K = KsCHostScaling::Kind;
    // There is one row per shape: a 1×1 scalar, a 1×4 vector and a 2×3 matrix.
    const struct {
        Evaluator::SymbolShape shape;
        int rows;
        int cols;
        K kind;
    } cases[] = {
        {kScalar, 1, 1, K::Scalar}, {kVector, 1, 4, K::Vector}, {kMatrix, 2, 3, K::Matrix}};
    for (const auto& c : cases) {
        // The column counts 1, 4 and 3 differ, so streaming c.cols tells which row failed.
        ASSERT_TRUE(symbolInfo("LSB = 0.5, OFFSET = 1", c.shape, c.rows, c.cols)) << c.cols;
        const KsCHostScaling* scaling = hostScaling(symbol.getScaling());
        ASSERT_NE(scaling, nullptr);
        EXPECT_EQ(scaling->kind(), c.kind);
        EXPECT_EQ(scaling->rows(), c.rows);
        EXPECT_EQ(scaling->columns(), c.cols);
        // A single LSB and a single OFFSET are kept as one-element lists, whatever the shape's
        // size.
        EXPECT_EQ(scaling->lsbs(), std::vector<double>{0.5});
        EXPECT_EQ(scaling->offsets(), std::vector<double>{1});
    }
    // Operations and arguments have scalar scalings.
    ASSERT_TRUE(evaluate(Kind::Op, "OFFSET = 3, LSB = 0.75"));
    ASSERT_TRUE(evaluate(Kind::Arg, "OFFSET = 3, LSB = 0.75"));
    for (KS_Scaling* given : {operation.getScaling(), argument.getScaling()})
        EXPECT_EQ(hostScaling(given)->kind(), K::Scalar);
    EXPECT_TRUE(messages().empty());
}

TEST_F(KsCItfAdditionalInfoEvaluatorTest, ScaleWithLsbIsRejectedAfterTheScalingWasRequested) {
    // The cast reaches the host scale server's list of every scaling it has handed out.
    auto* scales = dynamic_cast<KsCHostScaleServer*>(model.getScaleServer());
    ASSERT_NE(scales, nullptr);
    // This tells whether a scalar scaling with exactly this LSB and OFFSET was ever requested.
    auto requested = [&](double lsb, double offset) {
        for (const auto& s : scales->scalings())
            if (s->kind() == KsCHostScaling::Kind::Scalar &&
                s->lsbs() == std::vector<double>{lsb} &&
                s->offsets() == std::vector<double>{offset})
                return true;
        return false;
    };
    // The pair must not be present beforehand, so that finding it afterwards proves this
    // evaluation asked for it.
    ASSERT_FALSE(requested(0.125, 7));
    EXPECT_FALSE(symbolInfo("SCALE = DEFAULT_SCALING, LSB = 0.125, OFFSET = 7"));
    EXPECT_EQ(texts(),
              only("Invalid symbol info: SCALE and (LSB, OFFSET) must not be defined both."));
    EXPECT_TRUE(requested(0.125, 7));
    ASSERT_FALSE(requested(0.0625, 9));
    // For an operation, only the request is checked. SCALE stands between LSB and OFFSET to show
    // that the list order does not matter.
    EXPECT_FALSE(evaluate(Kind::Op, "LSB = 0.0625, SCALE = DEFAULT_SCALING, OFFSET = 9"));
    EXPECT_TRUE(requested(0.0625, 9));
}

TEST_F(KsCItfAdditionalInfoEvaluatorTest, UnknownTypeIsReportedByTheTypeServerAndTheEvaluator) {
    // TYPE is on the second line, so the property's position differs from the annotation's. The
    // ASSERT_NE below makes sure of this, so the front and back checks can tell the two references
    // apart.
    ASSERT_NE(parse("void f() { r = a ADD(LSB = 1,\n    TYPE = mystery_t) b; }"), nullptr);
    auto* node = latest<KsCItfAdditionalInfo_OpInfo>();
    auto* property = first<KsCItfAdditionalInfoPropertyValue_TYPE_NAME>();
    ASSERT_NE(causeOf(property), causeOf(node));
    EXPECT_FALSE(evaluator.evaluateOperationInfo(node, &operation));
    // The type server works and reports at the property, the evaluator at the annotation.
    EXPECT_EQ(texts(), (std::vector<std::string>{
                           "ICode test frame error: Undeclared identifier of datatype: mystery_t",
                           placedAt(node, "Unknown value in operation info: mystery_t")}));
    // The first host reference was made for the TYPE property by the type server, and the last for
    // the annotation by the evaluator.
    ASSERT_FALSE(hostSrcRefs.references().empty());
    EXPECT_EQ(hostSrcRefs.references().front().cause(), causeOf(property));
    EXPECT_EQ(hostSrcRefs.references().back().cause(), causeOf(node));

    clearMessages();
    EXPECT_FALSE(evaluate(Kind::Arg, "TYPE = mystery_t"));
    // There are two messages, the type server's and then the evaluator's, and only the evaluator's
    // placed one is compared.
    ASSERT_EQ(texts().size(), 2u);
    EXPECT_EQ(texts()[1], placedAt(last, "Unknown value in argument info: mystery_t"));
}

// The values of IC_INFO, IDX_INFO and LOOP_INFO are pinned by the suite annotation-values.
TEST_F(KsCItfAdditionalInfoEvaluatorTest, AnAccessThatNeedsAnIterationContextHasItsAnnotation) {
    // Unlike the other kinds, a null iteration-context annotation is rejected. The name stays
    // undefined, and exactly one internal-error message is written.
    EXPECT_FALSE(evaluator.evaluateIterationContextInfo(nullptr, &context));
    EXPECT_FALSE(context.isNameDefined());
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].number, 10007);
    EXPECT_EQ(messages()[0].text, "Internal error. Error code: KsCItfAdditionalInfoEvaluator 41. "
                                  "Contact Zandor's technical support team.");
}

TEST_F(KsCItfAdditionalInfoEvaluatorTest, NoAnnotationLeavesTheRecordReset) {
    // Each record is first given values, so the null evaluations that follow have something to
    // reset.
    ASSERT_TRUE(symbolInfo("MIN = \"1,2,3,4\", MAX = 5, FLAGS = 1, IsRootInterface = TRUE, "
                           "MAX = \"6,7,8\"",
                           kMatrix, 2, 2));
    ASSERT_TRUE(evaluate(Kind::Op, "MIN = 1, OPLEVEL = CODE"));
    ASSERT_TRUE(evaluate(Kind::Arg, "ACCESS = W"));
    ASSERT_TRUE(evaluate(Kind::Idx, "STRICTLY = TRUE"));
    ASSERT_TRUE(evaluate(Kind::Loop, "VAR = i"));

    // With no annotation the evaluation succeeds and leaves the record at its defaults.
    EXPECT_TRUE(evaluator.evaluateSymbolInfo(nullptr, kMatrix, 2, 2, &symbol));
    EXPECT_FALSE(symbol.isAnyDefined());
    // For sizes of at least 1, the product is 1 only when the minimum list has one row and the
    // maximum list one column.
    EXPECT_EQ(symbol.getMinValues().rows() * symbol.getMaxValues().columns(), 1);
    EXPECT_FALSE(symbol.getIsRootInterface());
    EXPECT_TRUE(evaluator.evaluateOperationInfo(nullptr, &operation));
    EXPECT_FALSE(operation.isAnyDefined());
    EXPECT_EQ(operation.getMinValue(), 0.0);
    EXPECT_TRUE(evaluator.evaluateArgumentInfo(nullptr, &argument));
    EXPECT_FALSE(argument.isAnyDefined());
    EXPECT_EQ(argument.getAccess(), 0);
    EXPECT_TRUE(evaluator.evaluateIndexInfo(nullptr, &index));
    EXPECT_FALSE(index.isAnyDefined());
    EXPECT_TRUE(evaluator.evaluateLoopInfo(nullptr, &loop));
    EXPECT_FALSE(loop.isAnyDefined());
    EXPECT_TRUE(loop.getLoopVariable().isEmpty());
    // Nor does a new evaluation keep what the last one set.
    ASSERT_TRUE(symbolInfo("FLAGS = 1"));
    ASSERT_TRUE(symbolInfo("SMB_KIND = SMB_MACRO"));
    EXPECT_FALSE(symbol.isFlagsDefined());
    EXPECT_TRUE(messages().empty());
}

TEST_F(KsCItfAdditionalInfoEvaluatorTest, NumberListsReadEachPieceAsAtofDoes) {
    // Each piece between commas is read as atof reads it. Leading blanks are skipped and reading
    // stops at the first character that cannot continue a number. So "  7abc" gives 7, "1 2" gives
    // 1, and "abc" or an empty piece gives 0. An empty text is still one piece.
    const std::pair<const char*, std::vector<double>> cases[] = {
        {"1, 2.5,-3", {1.0, 2.5, -3.0}},
        {"  7abc", {7.0}},
        {"abc", {0.0}},
        {"", {0.0}},
        {"1,,2", {1.0, 0.0, 2.0}},
        {"\t-4e2 ,+.5", {-400.0, 0.5}},
        {"1 2", {1.0}},
    };
    for (const auto& [text, numbers] : cases) {
        // The 42.0 already in the list must stay in front of the new numbers.
        Evaluator::NumberList list{42.0}; // appended to, never replaced
        EXPECT_TRUE(evaluator.parseNumberList(text, list)) << text;
        std::vector<double> expected{42.0};
        expected.insert(expected.end(), numbers.begin(), numbers.end());
        // The list is copied into a vector so that it compares with the expected numbers whatever
        // its own container.
        EXPECT_EQ(std::vector<double>(list.begin(), list.end()), expected) << text;
    }
}

TEST_F(KsCItfAdditionalInfoEvaluatorTest, EveryEvaluationGivesBackWhatItTook) {
    const std::pair<Kind, const char*> cases[] = {
        {Kind::Smb, "IsRootInterface = TRUE, IsSfEntryVar = FALSE, MIN = \"1,2\", MAX = \"3,4\""},
        {Kind::Smb, "IsRootInterface = TRUE, Unheard = x, Another = y, MIN = 1, MAX = 3"},
        {Kind::Smb, "IsRootInterface = TRUE, LSB = 1, FOO = 1, Another = y"},
        {Kind::Smb, "IsRootInterface = TRUE, Another = y, MIN = 2"},
        {Kind::Smb, "IsRootInterface = maybe, IsSfEntryVar = TRUE"},
        {Kind::Op, "OPLEVEL = CODE, FOO = 1"},
        {Kind::Ic, "OFFSET = 1"},
    };
    for (const auto& [kind, properties] : cases) {
        std::string text = sourceFor(kind, properties);
        ASSERT_NE(parse(text), nullptr) << text;
        // A host reference first, so that those of the evaluation only regrow the list of them.
        srcRefServer.getHostSrcRef(latest<KsCItfAdditionalInfoPropertyValueList>()->getSrcRef());
        // The counts are taken after the parse and after the host reference, so any difference
        // comes from the evaluation alone.
        std::size_t live = memory.liveBlocks();
        std::size_t taken = memory.totalBlocks();
        if (kind == Kind::Smb)
            evaluator.evaluateSymbolInfo(latest<KsCItfAdditionalInfo_SmbInfo>(), kVector, 1, 2,
                                         &symbol);
        else if (kind == Kind::Op)
            evaluator.evaluateOperationInfo(latest<KsCItfAdditionalInfo_OpInfo>(), &operation);
        else
            evaluator.evaluateIterationContextInfo(latest<KsCItfAdditionalInfo_IcInfo>(), &context);
        EXPECT_EQ(memory.liveBlocks(), live) << properties;
        if (kind == Kind::Smb) { // the pairs came from the module's allocation pair
            EXPECT_GT(memory.totalBlocks(), taken) << properties;
        }
    }
    // This is checked once, after all cases.
    EXPECT_EQ(memory.foreignFrees(), 0u);
}

} // namespace
