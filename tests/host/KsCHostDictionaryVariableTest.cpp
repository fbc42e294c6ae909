/*
 * Tests how a code model built from a small data dictionary turns its variables into expression
 * descriptors and symbols. The follow helper resolves a name or path through the tuple server and
 * walks each sub-tuple down to the last descriptor. The symbolOf helper asks the expression
 * factory for a symbol from that descriptor, and scalingOf reads the scaling from the symbol's
 * host data. The tests check the shaped types and default scalings of vectors and matrices, the
 * order of a struct's leaves by dictionary path, and that null or typeless descriptors give no
 * symbol.
 */
#include "ItfHostInterface/KS_DataDictionary.h"
#include "KsCHostCodeModel.h"
#include "KsCHostTestConfig.h"

#include <gtest/gtest.h>

namespace {

// What the module finds by a name, and the classes and scalings of the components of the
// symbols made of the dictionary's variables, are pinned by the suite data-dictionary.
const char* const kVariables = R"({"dataDictionary": [{"name": "Vars", "children": [
    {"name": "DD_speed", "kind": "variable", "type": "sint16", "class": "GlobalVar"},
    {"name": "DD_samples", "kind": "variable", "type": "uint8", "class": "GlobalVar", "width": 4},
    {"name": "DD_gain", "kind": "variable", "type": "float32", "class": "GlobalVar",
     "rows": 2, "columns": 3},
    {"name": "DD_pos", "kind": "variable", "type": "struct Pos", "class": "GlobalVar",
     "children": [
        {"name": "x", "kind": "variable", "type": "sint16"},
        {"name": "y", "kind": "variable", "type": "sint16"},
        {"name": "inner", "kind": "variable", "type": "struct In", "children": [
            {"name": "z", "kind": "variable", "type": "uint8", "width": 2}]}]}]}]})";

class KsCHostDictionaryVariableTest : public ::testing::Test {
protected:
    // The descriptor at the end of the tuple's chain, and the names along it.
    KS_ExprDescr* follow(const char* nameOrPath, std::vector<std::string>* chain = nullptr) {
        // A null tuple means the name did not resolve, and follow then returns null without
        // touching chain.
        KS_ExprDescrTupel* tuple = model.tupelServer()->createExprDescrTupel(nameOrPath);
        if (!tuple)
            return nullptr;
        // Each pass records the current descriptor's name, outermost first, then descends until a
        // tuple has no sub-tuple.
        while (true) {
            if (chain)
                chain->push_back(tuple->getExprDescr()->getNameIdentifier().getName().str());
            if (!tuple->hasSubTupel())
                return tuple->getExprDescr();
            tuple = tuple->getSubTupel();
        }
    }
    KsCUnparamSymbol* symbolOf(KS_ExprDescr* descr) {
        KsCUnparamSymbol* symbol = nullptr;
        // EXPECT rather than ASSERT lets the helper return a value; on failure the error is
        // recorded and the returned symbol stays null.
        EXPECT_TRUE(model.getExpressionFactory()->demandSymbolExpression(descr, symbol));
        return symbol;
    }
    KS_DataType* type(const char* name) { return model.dataTypeServer().find(name); }
    KS_Scaling* scalingOf(KsCSymbol* symbol) { return KsCHostSymbolData::of(symbol)->scaling(); }

    // The default configuration is extended with kVariables, so every test here sees the four
    // dictionary variables.
    KsCHostCodeModel model{defaultConfigWith(kVariables)};
};

TEST_F(KsCHostDictionaryVariableTest, VectorsAndMatricesHaveTheirShapedTypes) {
    KS_ExprDescr* samples = follow("DD_samples");
    KS_ExprDescr* gain = follow("DD_gain");
    EXPECT_FALSE(samples->isScalar());
    EXPECT_FALSE(gain->isScalar());
    // Width 4 gives "uint8[4]", and rows 2 with columns 3 give "float32[2][3]"; comparing pointers
    // expects the type server to return one object per name.
    EXPECT_EQ(samples->getDataType(), type("uint8[4]"));
    EXPECT_EQ(gain->getDataType(), type("float32[2][3]"));
    // Without a scaling key, one LSB 1 OFFSET 0 for every element.
    EXPECT_EQ(scalingOf(symbolOf(samples)), model.scaleServer().getVector(4, 1, 0, nullptr));
    EXPECT_EQ(scalingOf(symbolOf(gain)), model.scaleServer().getMatrix(2, 3, 1, 0, nullptr));
}

TEST_F(KsCHostDictionaryVariableTest, AStructuredVariableHasItsLeavesInOrder) {
    KS_ExprDescr* pos = follow("DD_pos");
    EXPECT_TRUE(pos->isSymbolKindStruct());
    // A structured variable is still scalar, unlike the vector and matrix above.
    EXPECT_TRUE(pos->isScalar());
    EXPECT_EQ(pos->getDataType()->getName(), "struct Pos");
    KsCExprDescrStructTool tool(model.exprDescrComponent());
    std::vector<KS_ExprDescr*> leaves;
    // Leaves come depth first in declaration order, so the nested z follows x and y.
    ASSERT_TRUE(tool.collectAllLeafComponents(
        KsCExprDescrCloneData(pos, pos->getNameIdentifier(), pos->getExprDescrVariableClass(),
                              nullptr, SMB_VARIABLE),
        leaves));
    std::vector<std::string> paths;
    for (KS_ExprDescr* leaf : leaves)
        paths.push_back(leaf->getDDSourceRef()->getDdPath().str());
    EXPECT_EQ(paths, (std::vector<std::string>{"/Vars/DD_pos/x", "/Vars/DD_pos/y",
                                               "/Vars/DD_pos/inner/z"}));
    KS_ExprDescr* speed = follow("DD_speed");
    std::vector<KS_ExprDescr*> none;
    // A plain sint16 variable has no components, so collection fails and adds nothing.
    EXPECT_FALSE(tool.collectAllLeafComponents(
        KsCExprDescrCloneData(speed, speed->getNameIdentifier(), nullptr, nullptr, SMB_VARIABLE),
        none));
    EXPECT_TRUE(none.empty());
}

TEST_F(KsCHostDictionaryVariableTest, ForeignOrTypelessDescriptorsMakeNoSymbol) {
    KsCUnparamSymbol* symbol = nullptr;
    EXPECT_FALSE(model.getExpressionFactory()->demandSymbolExpression(nullptr, symbol));
    KS_ExprDescr* speed = follow("DD_speed");
    // Clearing the type makes the descriptor typeless, which the factory refuses just as it
    // refuses null.
    speed->setDataType(nullptr);
    EXPECT_FALSE(model.getExpressionFactory()->demandSymbolExpression(speed, symbol));
    EXPECT_EQ(symbol, nullptr);
}

} // namespace
