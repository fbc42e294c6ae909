// The rules of writing expressions as C and of the notes on operations, on expressions built by
// hand: many of them (ranges with one limit, nesting thousands deep, every parenthesis rule) no
// test file produces. Whole bodies, in the listing and the JSON, are pinned by the end-to-end
// suites and their reports (tests/e2e/statements, expressions, accesses, calls).
#include "KsCHostBodyBuilder.h"
#include "KsCHostICodePrinter.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <string>

namespace {

// Fixture shared by the printer tests: a code model from the embedded default configuration, a
// body builder over it, and one C file obtained in the constructor. global and function create
// their symbols in that file, so listing or writing the whole model prints them.
class KsCHostBodyPrinterTest : public ::testing::Test {
protected:
    // file is null until this call fills it through its last argument. globals() and function()
    // both use it, so neither may run before the constructor body.
    KsCHostBodyPrinterTest() {
        model.getApplServer()->demandCgOwnedCFile(model.getApplServer()->demandUserSubAppl(),
                                                  KsCCIdentifier("ctl"), nullptr, file);
    }

    // Creates the variable in the class GlobalVar and adds it to the file's symbol table, so it is
    // declared in the printed file.
    KsCUnparamSymbol* global(const char* name, const char* typeName, KS_Scaling* scaling) {
        KsCUnparamSymbol* symbol = model.getVariable()->create(name, 0, b.type(typeName), scaling,
                                                               varClass("GlobalVar"), nullptr);
        globals()->addMember(symbol);
        return symbol;
    }
    KsCParamSymbol* function(const char* name,
                             KsEHostListingKind kind = KsEHostListingKind::Function) {
        return model.functionSymbols().make(kind, file, name, 0, b.type("sint16"),
                                            b.defaultScaling(), nullptr, nullptr);
    }
    KsCSymbolTable* globals() { return file->getFile()->getStt()->getSymbolTable(); }
    KsCVarClassId* varClass(const char* name) {
        return model.classServer().demandVariableClass(name, nullptr, nullptr);
    }

    // Members are built in declaration order, so model exists by the time b is built from it; b
    // must stay declared after model.
    KsCHostCodeModel model{KsCHostConfig::embeddedDefault()};
    KsCHostBodyBuilder b{model};
    KsCIcFileId* file = nullptr;
};

// One expression statement at a time, appended to the body of f: its C text and its notes.
class KsCHostExpressionLineTest : public KsCHostBodyPrinterTest {
protected:
    // Of these globals only b has a scaling other than the default, lsb 0.5, and the notes cases
    // compare against it.
    KsCHostExpressionLineTest() {
        a = global("a", "sint16", b.defaultScaling());
        // Held as bb because b already names the builder; its C name is b.
        bb = global("b", "sint16", b.lsb(0.5));
        c = global("c", "sint16", b.defaultScaling());
        s = global("s", "sint32", b.defaultScaling());
        p = global("p", "sint16*", b.defaultScaling());
        v = global("v", "sint16[4]", b.defaultScaling());
        x = global("x", "float32", b.defaultScaling());
        // f is made after g, and the JSON checks find f's body at index 1 of the file's functions.
        g = function("g");
        KsCParamSymbol* f = function("f");
        model.getCodeBlockDB()->demandCodeBlock(f);
        body = f->getBodySTT();
    }

    // The last statement's line without its margin, split at the notes' comment.
    std::pair<std::string, std::string> line(KS_ExprLocation* expression) {
        b.statement(body, expression);
        std::string listing = KsCHostICodePrinter::listing(model);
        std::size_t end = listing.rfind("\n  }\n");
        // end is the newline that ends the statement's line, so searching from end - 1 finds the
        // newline before it; the 4 skips the margin.
        std::size_t start = listing.rfind('\n', end - 1) + 1 + 4;
        std::string text = listing.substr(start, end - start);
        std::size_t comment = text.find(";  /* ");
        if (comment == std::string::npos)
            return {text.substr(0, text.size() - 1), ""};
        return {text.substr(0, comment), text.substr(comment + 6, text.size() - comment - 9)};
    }
    // Each call appends one more statement, so asking text and notes of one expression lists it
    // twice; line() gives both from a single statement.
    std::string text(KS_ExprLocation* expression) { return line(expression).first; }
    std::string notes(KS_ExprLocation* expression) { return line(expression).second; }

    KS_ExprLocation* A() { return b.sym(a); }
    KS_ExprLocation* B() { return b.sym(bb); }
    KS_ExprLocation* C() { return b.sym(c); }
    KS_ExprLocation* add(KS_ExprLocation* l, KS_ExprLocation* r) {
        return b.apply(b.op().getAddition(), {l, r});
    }
    KS_ExprLocation* sub(KS_ExprLocation* l, KS_ExprLocation* r) {
        return b.apply(b.op().getSubtraction(), {l, r});
    }
    KS_ExprLocation* mul(KS_ExprLocation* l, KS_ExprLocation* r) {
        return b.apply(b.op().getMultiplication(), {l, r});
    }
    KS_ExprLocation* neg(KS_ExprLocation* operand) {
        return b.apply(b.op().getUnaryMinus(), {operand});
    }
    // l is the condition, and m and r are the two results; the result takes m's type and scaling.
    KS_ExprLocation* ternary(KS_ExprLocation* l, KS_ExprLocation* m, KS_ExprLocation* r) {
        return b.wrap(model.getBase()->createCodeLevelTernary(
            b.op().getCondExpression(), l, m, r, m->getDataType(), m->getScaling(), 0, nullptr));
    }

    KsCUnparamSymbol *a, *bb, *c, *s, *p, *v, *x;
    KsCParamSymbol* g;
    KsCCodeStmTable* body;
};

// Each case pairs a tree with its one right C spelling. A child is parenthesised when it binds
// looser than its parent, or equally tight on the side its associativity does not group: a - (b -
// c) against a - b - c, and (a ? b : c) ? a : b against the right-nested form. Adjacent minus
// signs are kept apart so that no -- token forms.
TEST_F(KsCHostExpressionLineTest, ExpressionsAreParenthesisedOnlyWhereCNeedsIt) {
    KS_OpOperatorServer& op = b.op();
    struct Case {
        const char* expected;
        KS_ExprLocation* expression;
    } cases[] = {
        {"(a + b) * c", mul(add(A(), B()), C())},
        {"a * (b + c)", mul(A(), add(B(), C()))},
        {"a + b * c", add(A(), mul(B(), C()))},
        {"a - b - c", sub(sub(A(), B()), C())},
        {"a - (b - c)", sub(A(), sub(B(), C()))},
        {"a = b = c", b.assign(A(), b.assign(B(), C()))},
        {"(a = b) + c", add(b.assign(A(), B()), C())},
        {"a, b", b.apply(op.getComma(), {A(), B()})},
        {"(a, b) + c", add(b.apply(op.getComma(), {A(), B()}), C())},
        {"a < b == b < c", b.compare(op.getEqual(), b.compare(op.getLess(), A(), B()),
                                     b.compare(op.getLess(), B(), C()))},
        {"a || b && c", b.compare(op.getOr(), A(), b.compare(op.getAnd(), B(), C()))},
        {"(a || b) && c", b.compare(op.getAnd(), b.compare(op.getOr(), A(), B()), C())},
        {"a & b | c ^ a", b.apply(op.getBitOr(), {b.apply(op.getBitAnd(), {A(), B()}),
                                                  b.apply(op.getBitXOr(), {C(), A()})})},
        {"a << b + c", b.apply(op.getLeftShift(), {A(), add(B(), C())})},
        {"(a << b) + c", add(b.apply(op.getLeftShift(), {A(), B()}), C())},
        {"a ? b : c ? a : b", ternary(A(), B(), ternary(C(), A(), B()))},
        {"(a ? b : c) ? a : b", ternary(ternary(A(), B(), C()), A(), B())},
        {"a ? (b, c) : a", ternary(A(), b.apply(op.getComma(), {B(), C()}), A())},
        {"-a", neg(A())},
        {"-(-a)", neg(neg(A()))},
        {"-(-1)", neg(b.num(-1))},
        {"-(--a)", neg(b.apply(op.getPreDecr(), {A()}))},
        {"++a", b.apply(op.getPreIncr(), {A()})},
        {"-a - -1", sub(neg(A()), b.num(-1))},
        {"!(a < b)", b.apply(op.getNot(), {b.compare(op.getLess(), A(), B())})},
        {"~a & b", b.apply(op.getBitAnd(), {b.apply(op.getBitNot(), {A()}), B()})},
        {"(a + b)++", b.apply(op.getPostIncr(), {add(A(), B())})},
        {"a++ + b", add(b.apply(op.getPostIncr(), {A()}), B())},
        {"-a++", neg(b.apply(op.getPostIncr(), {A()}))},
        {"(sint32)a", b.apply(op.getCast(), {A(), b.typeName("sint32")})},
        {"(sint32)(a + b)", b.apply(op.getCast(), {add(A(), B()), b.typeName("sint32")})},
        {"(sint32)-a", b.apply(op.getCast(), {neg(A()), b.typeName("sint32")})},
        {"*(p + 1)",
         b.wrap(model.getDerefFactory()->createScalar(add(b.sym(p), b.num(1)), nullptr))},
        {"&v[1]",
         b.wrap(model.getRefFactory()->createScalar(
             b.wrap(model.getBaseFactory()->createVector(v, b.num(1), nullptr)), nullptr))},
        {"&(&a)", b.wrap(model.getRefFactory()->createScalar(
                      b.wrap(model.getRefFactory()->createScalar(A(), nullptr)), nullptr))},
        {"v[a + 1] * 2",
         mul(b.wrap(model.getBaseFactory()->createVector(v, add(A(), b.num(1)), nullptr)),
             b.num(2))},
        {"x * 2.0", mul(b.sym(x), b.real(2))},
        {"x - -0.5", sub(b.sym(x), b.real(-0.5))},
        {"sizeof(a + b)", b.wrap(model.getStdCFcnCallFac()->callSizeOf(add(A(), B()), nullptr))},
        {"\"text\"", b.text("\"text\"")},
    };
    // Each case becomes its own statement of f. The loop's c hides the fixture's member c.
    for (const Case& c : cases)
        EXPECT_EQ(text(c.expression), c.expected);
}

// Slices, with their offsets, are pinned by the suites of iteration contexts.
TEST_F(KsCHostExpressionLineTest, ACommaArgumentIsParenthesised) {
    // Left bare, the comma in the second argument would read as one more argument separator, hence
    // (b, c).
    KS_ExprLocation* arguments[] = {A(), b.apply(b.op().getComma(), {B(), C()})};
    KS_FunctionCallInserter call(model.container());
    // The count 2 matches the arguments array, and the other per-argument arrays are null. If the
    // inserter refuses, ASSERT ends the test before getCallOperation is read.
    ASSERT_TRUE(call.insertFunctionCall(g, 2, arguments, nullptr, nullptr, nullptr, nullptr,
                                        nullptr, nullptr, nullptr, false));
    EXPECT_EQ(text(b.wrap(call.getCallOperation())), "g(a, (b, c))");
}

// What the notes say beyond the level: the rule of docs/icode-listing.md, one case per
// departure from what the listing takes as obvious that no suite's listing shows (a scaling, a
// type, a level or a range of an annotation, a cast and ?: are the suite expressions').
TEST_F(KsCHostExpressionLineTest, NotesShowWhatDiffersFromTheObvious) {
    // The two & cases differ only in whether the default scaling is given. Without it the result
    // carries lsb 0.5, b's scaling, and the note names it. The cast keeps b's type sint16 rather
    // than sint32, so its note names the type, while b's scaling goes unmentioned.
    KS_OpOperatorServer& op = b.op();
    using Options = KsCHostBodyBuilder::Options;
    KS_DataType* sint16 = b.type("sint16");
    KS_DataType* sint32 = b.type("sint32");
    KS_DataType* boolean = model.getBaseTypeServer()->getBool();
    KS_Scaling* boolScaling = model.getScaleServer()->getDefaultBoolScaling();
    // Limits set as floating values print with a decimal part.
    KS_Range* floatFull = model.getRangeServer()->createRange();
    floatFull->setFloatLowerLimit(-32768);
    floatFull->setFloatUpperLimit(32767);
    // Only the upper limit is set, and the lower one prints as ?.
    KS_Range* halfSet = model.getRangeServer()->createRange();
    halfSet->setIntegerUpperLimit(5);
    KS_ExprLocation* retyped = A();
    retyped->setExprLocDataType(sint32);
    KS_QualifiedSymbolOp* element = model.getBaseFactory()->createVector(v, b.num(0), nullptr);
    element->markAsStrictlyQualifiedWithinParentLoop(1);
    // The same access without this change is the case whose notes are empty.
    KS_ExprLocation* rescaled = b.wrap(model.getBaseFactory()->createScalar(a, nullptr));
    rescaled->setExprLocScaling(b.lsb(2));
    // Options fields left out keep the builder's defaults. Only the createScaledLevelBinary case
    // passes a null range, and only that case is noted as having no range.
    struct Case {
        const char* expected;
        KS_ExprLocation* expression;
    } cases[] = {
        {"+ SCALED", add(A(), B())},
        {"+ CODE flags 0x10", b.apply(op.getAddition(), {A(), B()},
                                      Options{.level = KsEHostOpLevel::Code, .flags = 0x10})},
        {"+ SCALED range [-32768.0, 32767.0]",
         b.apply(op.getAddition(), {A(), B()}, Options{.range = floatFull})},
        {"+ SCALED range [?, 5]", b.apply(op.getAddition(), {A(), B()}, Options{.range = halfSet})},
        {"+ SCALED range pointer",
         b.apply(op.getAddition(), {A(), B()},
                 Options{.range = model.getRangeServer()->getPointerRange()})},
        {"+ SCALED no range",
         b.wrap(model.getBase()->createScaledLevelBinary(op.getAddition(), A(), B(), sint16,
                                                         b.defaultScaling(), nullptr, 0, nullptr))},
        // Comparisons and ! are bool with the bool scaling.
        {"< SCALED", b.compare(op.getLess(), A(), B())},
        {"< SCALED type sint16 scaling DEFAULT_SCALING",
         b.apply(op.getLess(), {A(), B()}, Options{.type = sint16})},
        {"! SCALED", b.apply(op.getNot(), {A()}, Options{.type = boolean, .scaling = boolScaling})},
        // Bitwise results take the default scaling.
        {"& SCALED", b.apply(op.getBitAnd(), {B(), A()}, Options{.scaling = b.defaultScaling()})},
        {"& SCALED scaling lsb 0.5 offset 0", b.apply(op.getBitAnd(), {B(), A()})},
        // A cast takes the type of its type and the scaling of its operand.
        {"cast SCALED type sint16", b.apply(op.getCast(), {B(), b.typeName("sint32")})},
        // Leaves and accesses speak only when changed or marked.
        {"", b.sym(a)},
        {"a type sint32", retyped},
        {"vector v strict@1", b.wrap(element)},
        {"", b.wrap(model.getBaseFactory()->createScalar(a, nullptr))},
        {"scalar a scaling lsb 2 offset 0", rescaled},
    };
    // The streamed text() runs only when the check fails, and it then appends the expression once
    // more.
    for (const Case& c : cases)
        EXPECT_EQ(notes(c.expression), c.expected) << text(c.expression);
}

TEST_F(KsCHostExpressionLineTest, CallNotesShowArgumentsThatDifferFromTheirValues) {
    KS_ExprLocation* arguments[] = {A(), B()};
    KS_ParamAccess* accesses[] = {KS_ParamAccess::createReadOnly(),
                                  KS_ParamAccess::createWriteOnlyOutput()};
    // Per argument, the note shows only what differs from the value passed. a is sint16 with the
    // default scaling, so of sint16 and lsb 4 only the scaling appears. b is sint16 with lsb 0.5,
    // so of sint32 and lsb 0.5 only the type appears.
    KS_DataType* types[] = {b.type("sint16"), b.type("sint32")};
    KS_Scaling* scalings[] = {b.lsb(4), b.lsb(0.5)};
    KS_FunctionCallInserter call(model.container());
    ASSERT_TRUE(call.insertFunctionCall(g, 2, arguments, accesses, types, scalings, nullptr,
                                        nullptr, b.range(0, 9), nullptr, true));
    EXPECT_EQ(notes(b.wrap(call.getCallOperation())),
              "g() CODE (R scaling lsb 4 offset 0, W_OUTPUT type sint32) range [0, 9]");
}

// A floating constant and a floating range limit read the same in both views: a negative zero
// keeps its sign in the JSON, and the values JSON has no number for are strings spelled as the
// listing spells them.
TEST_F(KsCHostExpressionLineTest, FloatingValuesReadTheSameInTheListingAndTheJson) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0.0"},    {-0.0, "-0.0"}, {2.5, "2.5"},   {kInf, "inf"},
        {-kInf, "-inf"}, {nan, "nan"},   {-nan, "-nan"},
    };
    for (const Case& c : cases) {
        // The lower limit is the value and the upper its negation: for 2.5 the range is [2.5,
        // -2.5], for -inf it is [-inf, inf].
        KS_Range* range = model.getRangeServer()->createRange();
        range->setFloatLowerLimit(c.value);
        range->setFloatUpperLimit(-c.value);
        auto [text, notes] = line(b.apply(b.op().getAddition(), {b.sym(x), b.real(c.value)},
                                          KsCHostOpOptions{.range = range}));
        // opposite spells -value: 0.0 gives -0.0, -nan gives nan, and 2.5 gives -2.5.
        const char* negated = c.text[0] == '-' ? c.text + 1 : nullptr;
        std::string opposite = negated ? negated : std::string("-") + c.text;
        EXPECT_EQ(text, std::string("x + ") + c.text);
        EXPECT_EQ(notes, "+ SCALED range [" + std::string(c.text) + ", " + opposite + "]");

        nlohmann::json parsed = nlohmann::json::parse(KsCHostICodePrinter::json(model));
        const nlohmann::json& operation = parsed.at("files")
                                              .at(0)
                                              .at("functions")
                                              .at(1)
                                              .at("body")
                                              .at("statements")
                                              .back()
                                              .at("expression");
        // A finite value must arrive as a JSON floating number that is equal to it and has the
        // same sign bit; only the signbit check tells -0.0 from 0.0, which compare equal.
        // Infinities and NaNs must arrive as the listing's spelling in a string. ASSERT_TRUE here
        // returns from the lambda only, so the loop goes on.
        auto same = [&](const nlohmann::json& shown, double value, const std::string& spelled) {
            if (std::isfinite(value)) {
                ASSERT_TRUE(shown.is_number_float()) << shown;
                EXPECT_EQ(shown.get<double>(), value) << spelled;
                EXPECT_EQ(std::signbit(shown.get<double>()), std::signbit(value)) << spelled;
            } else {
                EXPECT_EQ(shown, spelled);
            }
        };
        same(operation.at("operands").at(1).at("value"), c.value, c.text);
        same(operation.at("min"), c.value, c.text);
        same(operation.at("max"), -c.value, opposite);
    }
}

// However deep expressions and statements nest, the listing and the JSON show every level,
// without exhausting the stack and with the JSON still one valid document. Left-nested chains are
// ItfRunTest's, through the module: 100 000 operators, each operand in its place.
TEST_F(KsCHostExpressionLineTest, DeepNestingIsShownInFull) {
    // The two expression statements made first stay in f's body, so once the for statement is
    // added the body holds 3.
    constexpr int kDepth = 5000;
    // a - (1 - (2 - ... (4999 - 5000))), right-nested: the parentheses close where they open.
    KS_ExprLocation* difference = b.num(kDepth);
    // Built from the innermost operand out. With a depth of 3 this gives a - (1 - (2 - 3)), and
    // the expected string is a, then " - (1", " - (2", " - 3" and two closing parentheses.
    for (int i = kDepth - 1; i >= 1; --i)
        difference = sub(b.num(i), difference);
    difference = sub(A(), difference);
    std::string expected = "a";
    for (int i = 1; i < kDepth; ++i)
        expected += " - (" + std::to_string(i);
    expected += " - " + std::to_string(kDepth) + std::string(kDepth - 1, ')');
    EXPECT_EQ(text(difference), expected);

    // -(-(...(-a))): each minus apart from the next one, at every level.
    KS_ExprLocation* negation = A();
    // With a depth of 3 the expected text is -(-(-a)).
    for (int i = 0; i < kDepth; ++i)
        negation = neg(negation);
    std::string negated;
    for (int i = 1; i < kDepth; ++i)
        negated += "-(";
    EXPECT_EQ(text(negation), negated + "-a" + std::string(kDepth - 1, ')'));

    // Statements nested 1000 blocks deep, the innermost holding a statement of its own.
    constexpr int kBlocks = 1000;
    KsCCodeStmTable* table = body;
    // Each pass appends, at the end of the current table, a for statement holding a new block,
    // then descends into that block.
    for (int i = 0; i < kBlocks; ++i) {
        KsCCodeStmTable* block =
            model.getStatementTableFactory()->createCodeBlockSTT(table, nullptr);
        table->insertBehind(table->getOutputTail(),
                            model.getStatementFactory()->createForSTT(block, nullptr));
        table = block;
    }
    b.statement(table, add(A(), C()));
    std::string listing = KsCHostICodePrinter::listing(model);
    // The innermost statement sits at 4 + 2 * 1000 = 2004 spaces, and its block's closing brace
    // two spaces less on the next line.
    std::string margin(4 + 2 * kBlocks, ' ');
    EXPECT_NE(listing.find("\n" + margin + "a + c;  /* + SCALED */\n" + margin.substr(2) + "}\n"),
              std::string::npos);

    // The JSON: the innermost statement.
    nlohmann::json parsed = nlohmann::json::parse(KsCHostICodePrinter::json(model), nullptr, false);
    // With no callback and exceptions off, an invalid text becomes a discarded value instead of
    // throwing.
    ASSERT_FALSE(parsed.is_discarded());
    const nlohmann::json& statements =
        parsed.at("files").at(0).at("functions").at(1).at("body").at("statements");
    ASSERT_EQ(statements.size(), 3u);
    const nlohmann::json* node = &statements[2];
    for (int level = 0; level < kBlocks; ++level) {
        ASSERT_EQ(node->at("kind"), "block") << level;
        ASSERT_EQ(node->at("statements").size(), 1u) << level;
        node = &node->at("statements").at(0);
    }
    EXPECT_EQ(node->at("kind"), "expression");
    EXPECT_EQ(node->at("expression").at("operands").at(1).at("name"), "c");
}

} // namespace
