/*
 * Checks the host's symbol layer through the code model's servers. It covers the shape checks of
 * the initializer and the range builder, and which server accepts parameters for which kind of
 * symbol. It also checks that the static symbol database answers for the current model only, and
 * that a visitor may add symbols while the database walks them. Each test starts from a fresh
 * model of the embedded default config.
 */
#include "KsCHostCodeModel.h"
#include "KsCHostTestConfig.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Records what the symbol database hands a visitor: "P:name" for parameterised symbols,
// "U:name" for unparameterised ones.
class Recorder : public KS_SmbDBObjVisitor {
public:
    void visit(KS_SmbDBParamObj* object) override {
        seen.push_back("P:" + object->getParamSymbol()->getName().str());
    }
    void visit(KS_SmbDBUnparamObj* object) override {
        seen.push_back("U:" + object->getUnparamSymbol()->getName().str());
    }
    std::vector<std::string> seen;
};

class KsCHostSymbolTest : public ::testing::Test {
protected:
    // Demands a C file of the user sub-application under the module name; the demand must report
    // success and fills f through its out parameter.
    KsCIcFileId* file(const char* module) {
        KsCIcFileId* f = nullptr;
        EXPECT_TRUE(model.applicationServer().demandCgOwnedCFile(
            model.applicationServer().demandUserSubAppl(), KsCCIdentifier(module), nullptr, f));
        return f;
    }
    KS_DataType* type(const char* name) { return model.dataTypeServer().find(name); }
    KsCVarClassId* varClass(const char* name) {
        return model.classServer().demandVariableClass(name, nullptr, nullptr);
    }
    KsCFcnClassId* fcnClass(const char* name) {
        return model.classServer().demandFunctionClass(name, nullptr, nullptr);
    }
    KS_Scaling* defaultScaling() { return model.scaleServer().getDefaultScaling(); }
    // Every variable gets the class GlobalVar and the default scaling; only the name and the type
    // vary.
    KsCUnparamSymbol* variable(const char* name, const char* typeName = "sint16") {
        return model.getVariable()->create(name, 0x200000, type(typeName), defaultScaling(),
                                           varClass("GlobalVar"), nullptr);
    }
    KsCParamSymbol* function(KsCIcFileId* f, const char* name) {
        return model.getFunction()->createFunctionAndDepStt(
            f, name, 0x200000, type("void"), defaultScaling(), fcnClass("StdFunction"), nullptr);
    }
    // Dereferences without a null check, so it may only be given symbols the host model created.
    static const KsCHostSymbolData& data(KsCSymbol* symbol) {
        return *KsCHostSymbolData::of(symbol);
    }

    KsCHostCodeModel model{KsCHostConfig::embeddedDefault()};
};

TEST_F(KsCHostSymbolTest, TheInitializerChecksTheShape) {
    KsCSymbolInitializer initializer(model.container());
    KsCUnparamSymbol* scalar = variable("s");
    KsCUnparamSymbol* vector = variable("v", "sint16[3]");
    KsCUnparamSymbol* matrix = variable("m", "sint16[2][2]");
    const double values[] = {1, 2, 3, 4};

    EXPECT_TRUE(initializer.initScalarWithValue(scalar, 5, true, 0));
    EXPECT_EQ(data(scalar).initValues(), std::vector<double>{5});
    // A scalar value is refused for a three-element vector.
    EXPECT_FALSE(initializer.initScalarWithValue(vector, 5, true, 0));

    // Counts 2 and 4 both miss the vector's 3 elements and are refused; only an exact count of 3
    // is accepted.
    EXPECT_FALSE(initializer.initVectorWithValues(vector, values, 2, 1));
    EXPECT_FALSE(initializer.initVectorWithValues(vector, values, 4, 1));
    EXPECT_FALSE(initializer.initVectorWithValues(scalar, values, 1, 1));
    // A matrix is not a vector even when the value count fits its 2x2 elements.
    EXPECT_FALSE(initializer.initVectorWithValues(matrix, values, 4, 1));
    // None of the refused calls leaves a partial initialization behind.
    EXPECT_FALSE(data(vector).hasInit());
    EXPECT_TRUE(initializer.initVectorWithValues(vector, values, 3, 1));
    EXPECT_EQ(data(vector).initValues(), (std::vector<double>{1, 2, 3}));

    // Three values for a 2x2 matrix fall one short and are refused.
    EXPECT_FALSE(initializer.initMatrixWithValues(matrix, values, 3, 1));
    EXPECT_FALSE(initializer.initMatrixWithValues(vector, values, 3, 1));
    // Four values fill the 2x2 matrix row by row, in the order given.
    EXPECT_TRUE(initializer.initMatrixWithValues(matrix, values, 4, 1));
    EXPECT_EQ(data(matrix).initValues(), (std::vector<double>{1, 2, 3, 4}));
}

TEST_F(KsCHostSymbolTest, RangesMustHaveTheSymbolsShape) {
    const double lows[] = {-1, -2, -3, -4, -5, -6};
    const double highs[] = {1, 2, 3, 4, 5, 6};
    struct Case {
        const char* type;
        int rows, columns;
        bool accepted;
    } cases[] = {
        {"sint16", 1, 1, true},        {"sint16", 1, 2, false},       {"sint16", 2, 1, false},
        {"sint16*", 1, 1, true},       {"sint16[3]", 1, 3, true},     {"sint16[3]", 3, 1, false},
        {"sint16[3]", 1, 2, false},    {"sint16[3]", 1, 1, false},    {"sint16[2][3]", 2, 3, true},
        {"sint16[2][3]", 3, 2, false}, {"sint16[2][3]", 1, 6, false},
    };
    // A pointer counts as 1x1, a vector only as one row of its length, and a matrix only as its
    // own rows by columns. So 1x6 for sint16[2][3] is refused although it holds the same 6 values.
    for (const Case& c : cases) {
        KsCUnparamSymbol* symbol = variable("r", c.type);
        // Rows, columns and the values they cover; both arrays have six entries, enough for the
        // largest shape, 2x3.
        KsCConstArray2 min{c.rows, c.columns, lows};
        KsCConstArray2 max{c.rows, c.columns, highs};
        EXPECT_EQ(KsCSmbConstRangeBuilder::setUserDefinedRanges(symbol, min, max), c.accepted)
            << c.type << " " << c.rows << "x" << c.columns;
        // A refused range leaves the symbol without one.
        EXPECT_EQ(data(symbol).hasRange(), c.accepted) << c.type;
        if (c.accepted) {
            // The stored range holds rows times columns values, e.g. 2 * 3 = 6 for sint16[2][3].
            std::size_t n = static_cast<std::size_t>(c.rows * c.columns);
            EXPECT_EQ(data(symbol).minValues(), std::vector<double>(lows, lows + n));
            EXPECT_EQ(data(symbol).maxValues(), std::vector<double>(highs, highs + n));
        }
    }
    // MIN and MAX must agree with each other as well.
    KsCUnparamSymbol* vector = variable("w", "sint16[2]");
    // Each shape alone would fit nothing here, and the two differ from each other (1x2 against
    // 1x3), so the pair is refused.
    EXPECT_FALSE(
        KsCSmbConstRangeBuilder::setUserDefinedRanges(vector, {1, 2, lows}, {1, 3, highs}));
    // A function's range is its return value's.
    KsCParamSymbol* f = model.getFunction()->createFunctionAndDepStt(
        file("a"), "f", 0, type("sint16"), defaultScaling(), fcnClass("StdFunction"), nullptr);
    // The sint16 return value makes the function take a 1x1 range.
    EXPECT_TRUE(KsCSmbConstRangeBuilder::setUserDefinedRanges(f, {1, 1, lows}, {1, 1, highs}));
    EXPECT_EQ(data(f).minValues(), std::vector<double>{-1});
}

TEST_F(KsCHostSymbolTest, EachServerAddsParametersOnlyToItsOwnKind) {
    KsCIcFileId* a = file("a");
    KsCParamSymbol* f = function(a, "f");
    KsCParamSymbol* macro = model.getParamMacro()->createParamMacroAndDepStt(
        "M", 0, type("sint16"), defaultScaling(), fcnClass("MacroFunction"), a, nullptr);
    KsCUnparamSymbol* p = model.getFunction()->createParamSymbol(
        "p", 0, type("sint16"), defaultScaling(), varClass("InputParam"), nullptr);
    // The parameterised macro server refuses a function, and the function server refuses a macro.
    EXPECT_FALSE(model.getParamMacro()->addToParameterList(f, p));
    EXPECT_FALSE(model.getFunction()->addToParameterList(macro, p));
    // A null symbol or a null parameter is refused as well.
    EXPECT_FALSE(model.getFunction()->addToParameterList(nullptr, p));
    EXPECT_FALSE(model.getFunction()->addToParameterList(f, nullptr));
    EXPECT_TRUE(model.getParamMacro()->addToParameterList(macro, p));
    // Only the accepted call added a parameter; the refused calls left the function with none.
    EXPECT_EQ(macro->getNrOfParameters(), 1);
    EXPECT_EQ(f->getNrOfParameters(), 0);
}

// KS_SymbolDB is static, so its answers depend on which model is current.
TEST_F(KsCHostSymbolTest, TheDatabaseIsThatOfTheCurrentModel) {
    variable("outer");
    {
        KsCHostCodeModel inner{KsCHostConfig::embeddedDefault()};
        inner.getVariable()->create("inner", 0, inner.dataTypeServer().find("int"),
                                    inner.scaleServer().getDefaultScaling(), nullptr, nullptr);
        Recorder seen;
        // Building the inner model made its database current, so the outer variable is not seen.
        KS_SymbolDB::forallObj(seen);
        EXPECT_EQ(seen.seen, std::vector<std::string>{"U:inner"});
    }
    // The inner model's end leaves no database current; the outer one is not reinstated.
    Recorder after;
    // Nothing is visited at all, not even the outer model's variable.
    KS_SymbolDB::forallObj(after);
    EXPECT_TRUE(after.seen.empty());
}

TEST_F(KsCHostSymbolTest, AVisitorMayCreateSymbolsWhileItVisits) {
    struct Creating : KS_SmbDBObjVisitor {
        std::function<void()> create;
        int visits = 0;
        void visit(KS_SmbDBParamObj*) override { ++visits; }
        void visit(KS_SmbDBUnparamObj*) override {
            ++visits;
            create();
        }
    } visitor;
    visitor.create = [this] { variable("x"); };
    // One x exists before the walks start.
    variable("x");
    KS_SymbolDB::forallObjNamed("x", visitor);
    // The by-name walk visited only the x that existed when it began, not the one its visit
    // created.
    EXPECT_EQ(visitor.visits, 1);
    KS_SymbolDB::forallObj(visitor);
    // The full walk met the two existing x's, two visits for a total of 3, and created two more
    // without visiting them.
    EXPECT_EQ(visitor.visits, 3);
    // 1 original + 1 from the by-name walk + 2 from the full walk = 4.
    EXPECT_EQ(model.symbolDB().named("x")->size(), 4u);
}

} // namespace
