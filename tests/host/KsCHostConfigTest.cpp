#include "KsCHostConfig.h"
#include "ItfHostInterface/KS_DataDictionary.h"
#include "KsCHostCodeModel.h"
#include "KsCHostTestConfig.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(KsCHostConfigTest, RejectsWhatIsNoConfiguration) {
    struct Case {
        const char* json;
        const char* says;
    } cases[] = {
        {"{", "not a valid JSON document"},
        {"[]", "must be a JSON object"},
        {R"({"dataDictionary": {}})", "must be an array"},
        {R"({"dataDictionary": [{"kind": "object"}]})", "non-empty \"name\""},
        {R"({"dataDictionary": [{"name": "a/b"}]})", "contains \"/\""},
        {R"({"dataDictionary": [{"name": "T", "kind": "typedef"}]})", "integer \"baseType\""},
        {R"({"dataDictionary": [{"name": "T", "kind": "folder"}]})", "unknown \"kind\""},
        {R"({"dataDictionary": [{"name": "T", "children": 3}]})", "must be an array"},
        // What is no JSON object is refused as such before any key given twice.
        {R"({"scalings": [], "scalings": [],})", "not a valid JSON document"},
        {R"([{"scalings": [], "scalings": []}])", "must be a JSON object"},
    };
    for (const Case& c : cases) {
        KsCHostConfig config;
        std::string error;
        EXPECT_FALSE(KsCHostConfig::parse(c.json, config, error)) << c.json;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.json << " -> " << error;
    }
}

// A path leads to the first object of that path in the order the document lists them, however
// many objects share the names along it.
TEST(KsCHostConfigTest, APathLeadsToTheFirstObjectOfItInDocumentOrder) {
    KsCHostConfig config;
    std::string error;
    ASSERT_TRUE(KsCHostConfig::parse(R"({"dataDictionary": [
        {"name": "A", "children": [
            {"name": "t", "kind": "typedef", "baseType": 1},
            {"name": "t", "kind": "typedef", "baseType": 2},
            {"name": "B", "kind": "typedefGroup", "children": [
                {"name": "u", "kind": "typedef", "baseType": 3}]}]},
        {"name": "A", "children": [
            {"name": "t", "kind": "typedef", "baseType": 4},
            {"name": "B", "kind": "typedefGroup", "children": [
                {"name": "u", "kind": "typedef", "baseType": 5},
                {"name": "v", "kind": "typedef", "baseType": 6}]},
            {"name": "C", "children": [
                {"name": "w", "kind": "typedef", "baseType": 7}]}]}]})",
                                     config, error))
        << error;
    KsCHostCodeModel model(config);
    struct Case {
        const char* path;
        int baseType; // of the typedef found; 0 for none
    } cases[] = {
        {"/A/t", 1},       {"/A/B/u", 3}, {"/A/B/v", 6}, {"/A/C/w", 7},
        {"//A///B/u/", 3}, {"/A/B/x", 0}, {"/B/u", 0},
    };
    for (const Case& c : cases) {
        znddapi::ZNCDDObject object;
        EXPECT_EQ(object.ConnectToDDObject(c.path) == 0, c.baseType != 0) << c.path;
        znddapi::ZNCDDTypedef found;
        int code = 0;
        if (c.baseType != 0 && found.ConnectToDDObject(object.GetHandle()) == 0)
            found.GetBaseType(&code);
        EXPECT_EQ(code, c.baseType) << c.path;
    }
    // The first "A" holds its own children only.
    znddapi::ZNCDDObject first;
    ASSERT_EQ(first.ConnectToDDObject("/A"), 0);
    std::vector<int> codes;
    for (znddapi::ZNCDDObject child = first.GetFirstChild();
         KS_DataDictionary::isValidDdHandle(child); child = child.GetNextSibling()) {
        znddapi::ZNCDDTypedef typedefObject;
        int code = 0;
        if (typedefObject.ConnectToDDObject(child.GetHandle()) == 0)
            typedefObject.GetBaseType(&code);
        codes.push_back(code);
    }
    EXPECT_EQ(codes, (std::vector<int>{1, 2, 0}));
}

// Each refusal is one line that says where the problem is and what it is.
TEST(KsCHostConfigTest, RefusesWhatNamesSomethingTwiceOrNothing) {
    struct Case {
        const char* patch; // merged into the embedded default
        const char* where;
        const char* says;
    } cases[] = {
        // Names given twice.
        {R"({"variableClasses": [{"name": "A", "scope": "global"}, {"name": "B", "scope": "local"},
             {"name": "A", "scope": "local"}]})",
         "variableClasses[2]", "a second class of the name \"A\""},
        {R"({"functionClasses": [{"name": "F", "scope": "global"}, {"name": "F", "scope": "global"}],
             "defaultFunctionClass": "F", "functionClassKeys": {}})",
         "functionClasses[1]", "a second class of the name \"F\""},
        {R"({"scalings": [{"key": "K", "lsb": 1, "offset": 0}, {"key": "K", "lsb": 2, "offset": 0}]})",
         "scalings[1]", "a second scaling of the key \"K\""},
        {R"({"modelFunctions": [{"name": "MDL_f", "type": "void", "module": "m"},
             {"name": "MDL_f", "type": "int", "module": "m"}]})",
         "modelFunctions[1]", "a second entry of the name \"MDL_f\""},
        {R"({"modelSymbols": [{"name": "s", "type": "int", "module": "m"},
             {"name": "s", "type": "int", "module": "n"}]})",
         "modelSymbols[1]", "a second entry of the name \"s\""},
        {R"({"dataDictionary": [{"name": "V", "children": [
             {"name": "DD_a", "kind": "variable", "type": "int", "class": "GlobalVar"},
             {"name": "DD_a", "kind": "variable", "type": "int", "class": "GlobalVar"}]}]})",
         "/V/DD_a", "a second data dictionary object of this path"},
        // References to what does not exist.
        {R"({"defaultVariableClasses": {"local": "Nowhere"}})", "defaultVariableClasses.local",
         "no variable class is named \"Nowhere\""},
        {R"({"defaultVariableClasses": {"static": "GlobalVar"}})", "defaultVariableClasses.static",
         "unknown default"},
        {R"({"defaultFunctionClass": "GlobalVar"})", "defaultFunctionClass",
         "no function class is named \"GlobalVar\""},
        {R"({"variableClassKeys": {"X": "StdFunction"}})", "variableClassKeys.X",
         "no variable class is named \"StdFunction\""},
        {R"({"functionClassKeys": {"X": "Nothing"}})", "functionClassKeys.X",
         "no function class is named \"Nothing\""},
        {R"({"dataDictionary": [{"name": "V", "children": [
             {"name": "DD_a", "kind": "variable", "type": "int", "class": "NoClass"}]}]})",
         "/V/DD_a", "no variable class is named \"NoClass\""},
        {R"({"dataDictionary": [{"name": "V", "children": [
             {"name": "DD_a", "kind": "variable", "type": "int", "class": "GlobalVar",
              "scaling": "NoKey"}]}]})",
         "/V/DD_a", "no scaling has the key \"NoKey\""},
        {R"({"dataDictionary": [{"name": "V", "children": [
             {"name": "DD_a", "kind": "variable", "type": "sint17", "class": "GlobalVar"}]}]})",
         "/V/DD_a", "unknown type \"sint17\""},
        {R"({"modelFunctions": [{"name": "MDL_f", "type": "sint17", "module": "m"}]})",
         "modelFunctions[0]", "unknown type \"sint17\""},
        {R"({"modelFunctions": [{"name": "MDL_f", "type": "void", "module": "m", "class": "X"}]})",
         "modelFunctions[0]", "no function class is named \"X\""},
        {R"({"modelFunctions": [{"name": "MDL_f", "type": "void", "module": "m",
             "parameters": [{"name": "a", "type": "int"}, {"name": "b", "type": "nothing"}]}]})",
         "modelFunctions[0].parameters[1]", "unknown type \"nothing\""},
        {R"({"modelSymbols": [{"name": "s", "type": "int", "module": "m", "class": "StdFunction"}]})",
         "modelSymbols[0]", "no variable class is named \"StdFunction\""},
        // Malformed entries.
        {R"({"variableClasses": [{"name": "A", "scope": "everywhere"}]})", "variableClasses[0]",
         "unknown \"scope\""},
        {R"({"variableClasses": [{"name": "A", "scope": "global", "static": 1}]})",
         "variableClasses[0]", "\"static\" must be true or false"},
        {R"({"variableClasses": [{"name": "A", "scope": "global", "file": "a.c"}]})",
         "variableClasses[0]", "the module \"a.c\" is no C identifier"},
        {R"({"scalings": [{"key": "K", "lsb": 0, "offset": 0}]})", "scalings[0]", "LSB of 0"},
        {R"({"scalings": [{"key": "K", "lsb": [1, 2], "offset": 0}]})", "scalings[0]",
         "both be numbers or both arrays"},
        {R"({"scalings": [{"key": "K", "lsb": [1, 2], "offset": [0]}]})", "scalings[0]",
         "both be numbers or both arrays"},
        {R"({"scalings": [{"lsb": 1, "offset": 0}]})", "scalings[0]", "\"key\""},
        {R"({"modelSymbols": [{"name": "s", "type": "int"}]})", "modelSymbols[0]", "\"module\""},
        {R"({"modelSymbols": [{"name": "s", "type": "int", "module": "m",
             "parameters": []}]})",
         "modelSymbols[0]", "no \"parameters\""},
        {R"({"dataDictionary": [{"name": "V", "children": [
             {"name": "DD_a", "kind": "variable", "type": "int"}]}]})",
         "/V/DD_a", "\"class\""},
        {R"({"dataDictionary": [{"name": "V", "children": [
             {"name": "DD_a", "kind": "variable", "type": "int", "class": "GlobalVar",
              "rows": 2}]}]})",
         "/V/DD_a", "both \"rows\" and \"columns\""},
        {R"({"dataDictionary": [{"name": "V", "children": [
             {"name": "DD_a", "kind": "variable", "type": "int", "class": "GlobalVar",
              "width": 0}]}]})",
         "/V/DD_a", "\"width\" must be an integer"},
        {R"({"dataDictionary": [{"name": "V", "children": [
             {"name": "DD_a", "kind": "variable", "type": "struct S", "class": "GlobalVar",
              "children": [{"name": "t", "kind": "typedef", "baseType": 1}]}]}]})",
         "/V/DD_a/t", "components of a variable must be variables"},
        {R"({"dataDictionary": [{"name": "V", "children": [
             {"name": "DD_a", "kind": "variable", "type": "int", "class": "GlobalVar",
              "children": [{"name": "c", "kind": "variable", "type": "int"}]}]}]})",
         "/V/DD_a", "needs the type \"struct <tag>\""},
        {R"({"dataDictionary": [{"name": "V", "children": [
             {"name": "DD_a", "kind": "variable", "type": "struct S", "class": "GlobalVar",
              "children": [{"name": "c", "kind": "variable", "type": "int"}]},
             {"name": "DD_b", "kind": "variable", "type": "struct S", "class": "GlobalVar",
              "children": [{"name": "c", "kind": "variable", "type": "long"}]}]}]})",
         "/V/DD_b", "defined with other components"},
        {R"({"dataDictionary": [{"name": "V", "children": [
             {"name": "DD_a", "kind": "variable", "type": "struct S", "class": "GlobalVar",
              "children": [{"name": "c", "kind": "variable", "type": "int"}]},
             {"name": "DD_b", "kind": "variable", "type": "struct S", "class": "GlobalVar"}]}]})",
         "/V/DD_b", "needs its components as children"},
        {R"({"dataDictionary": [{"name": "V", "children": [
             {"name": "DD_a", "kind": "variable", "type": "void", "class": "GlobalVar"}]}]})",
         "/V/DD_a", "cannot be of type void"},
        {R"({"dataDictionary": [{"name": "T", "kind": "typedef", "baseType": 1,
             "type": "int9"}]})",
         "/T", "unknown \"type\" \"int9\""},
    };
    for (const Case& c : cases) {
        KsCHostConfig config;
        std::string error;
        EXPECT_FALSE(KsCHostConfig::parse(withDefault(c.patch), config, error)) << c.patch;
        std::string prefix = std::string("host configuration: ") + c.where + ": ";
        EXPECT_EQ(error.substr(0, prefix.size()), prefix) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

// A JSON object keeps one of two equal keys; the document as written is refused instead.
TEST(KsCHostConfigTest, RefusesAKeyGivenTwiceInOneObject) {
    struct Case {
        const char* json;
        const char* error;
    } cases[] = {
        {R"({"variableClassKeys": {"G": "GlobalVar", "G": "GlobalVar"}})",
         "host configuration: variableClassKeys: the key \"G\" appears twice"},
        {R"({"scalings": [], "scalings": []})",
         "host configuration: the key \"scalings\" appears twice"},
        {R"({"modelSymbols": [{"name": "s", "type": "int", "module": "m", "module": "n"}]})",
         "host configuration: modelSymbols: the key \"module\" appears twice"},
        // The keys that lead to the object, arrays passed over; the first key given twice.
        {R"({"dataDictionary": [{"name": "P", "children": [{"name": "a"},
             {"name": "t", "kind": "typedef", "baseType": 1, "baseType": 2, "name": "u"}]}]})",
         "host configuration: dataDictionary.children: the key \"baseType\" appears twice"},
        {R"({"functionClasses": [], "scalings": [], "scalings": [], "functionClasses": []})",
         "host configuration: the key \"scalings\" appears twice"},
    };
    for (const Case& c : cases) {
        KsCHostConfig config;
        std::string error;
        EXPECT_FALSE(KsCHostConfig::parse(c.json, config, error)) << c.json;
        EXPECT_EQ(error, c.error);
    }
}

TEST(KsCHostConfigTest, EmbeddedDefaultHasClassesDefaultsAndScalings) {
    KsCHostCodeModel model(KsCHostConfig::embeddedDefault());
    KsCHostClassServer& classes = model.classServer();
    for (const char* name :
         {"GlobalVar", "StaticGlobalVar", "LocalVar", "InputParam", "OutputParam", "MacroVar"})
        EXPECT_NE(classes.demandVariableClass(name, nullptr, nullptr), nullptr) << name;
    for (const char* name : {"StdFunction", "StaticFunction", "MacroFunction"})
        EXPECT_NE(classes.demandFunctionClass(name, nullptr, nullptr), nullptr) << name;
    EXPECT_TRUE(
        classes.demandSlFunctionInputParameterDefault(nullptr)->getVarClass()->isScopeCallByVal());
    EXPECT_TRUE(
        classes.demandSlFunctionOutputParameterDefault(nullptr)->getVarClass()->isScopeCallByRef());
    EXPECT_TRUE(classes.demandSlLocalDefault(nullptr)->getVarClass()->isScopeLocal());
    EXPECT_TRUE(classes.demandSlGlobalDefault(nullptr)->getVarClass()->isScopeGlobal());
    EXPECT_TRUE(
        classes.demandVariableClass("MacroVar", nullptr, nullptr)->getVarClass()->isMacro());
    EXPECT_NE(classes.getDefaultFunctionClass(nullptr), nullptr);
    EXPECT_NE(classes.demandDefaultVariableClassByVariableClassSpec("GLOBAL", nullptr), nullptr);
    EXPECT_NE(classes.demandDefaultFunctionClassByFunctionClassSpec("STATIC", nullptr), nullptr);
    EXPECT_NE(model.scaleServer().getScalingByDDKey("LSB_1", false), nullptr);
    EXPECT_TRUE(model.applicationServer().files().empty());
    EXPECT_TRUE(model.symbolDB().symbols().empty());
}

TEST(KsCHostConfigTest, ModelFunctionsAndSymbolsAreInTheirModulesFiles) {
    KsCHostCodeModel model(defaultConfigWith(R"({
        "modelFunctions": [
            {"name": "MDL_step", "type": "void", "module": "plant"},
            {"name": "MDL_gain", "type": "sint16", "module": "tools", "class": "StaticFunction",
             "parameters": [{"name": "in", "type": "sint16"}, {"name": "out", "type": "sint16*"}]}],
        "modelSymbols": [{"name": "plant_state", "type": "sint32", "module": "plant"},
                         {"name": "table", "type": "uint8[4]", "module": "plant",
                          "class": "StaticGlobalVar"}]})"));
    const auto& files = model.applicationServer().files();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0]->name(), "plant.c");
    EXPECT_EQ(files[1]->name(), "tools.c");
    const auto& plant = files[0]->table().symbols().getMembers();
    ASSERT_EQ(plant.size(), 3u);
    auto* step = plant[0]->asParamSymbol();
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->getName(), "MDL_step");
    EXPECT_TRUE(step->isFunction());
    EXPECT_EQ(step->getNrOfParameters(), 0);
    EXPECT_EQ(step->getFcnClassId()->getFcnClass()->getName(), "StdFunction");
    EXPECT_EQ(KsCHostSymbolData::of(step)->scaling(), model.scaleServer().getDefaultVoidScaling());
    EXPECT_EQ(step->getSymbolTable()->getFile()->getFile()->getBaseName(), "plant");
    EXPECT_EQ(plant[1]->getName(), "plant_state");
    EXPECT_EQ(plant[1]->asUnparamSymbol()->getVarClassId()->getVarClass()->getName(), "GlobalVar");
    EXPECT_EQ(plant[2]->getDataType()->getName(), "uint8[4]");

    auto* gain = files[1]->table().symbols().getMembers().at(0)->asParamSymbol();
    EXPECT_EQ(gain->getFcnClassId()->getFcnClass()->getName(), "StaticFunction");
    ASSERT_EQ(gain->getNrOfParameters(), 2);
    EXPECT_EQ(gain->getParameter(0)->getName(), "in");
    EXPECT_EQ(gain->getParameter(1)->getDataType()->getName(), "sint16*");
    EXPECT_EQ(gain->getParameter(0)->getVarClassId()->getVarClass()->getName(), "InputParam");

    // The module finds them in the symbol database.
    std::vector<std::string> names;
    for (KsCHostSymbolData* s : model.symbolDB().symbols())
        names.push_back(s->name());
    EXPECT_EQ(names, (std::vector<std::string>{"MDL_step", "MDL_gain", "in", "out", "plant_state",
                                               "table"}));
}

TEST(KsCHostConfigTest, AConfigurationIsReadWhole) {
    // Parsing into a used configuration leaves nothing of the old one.
    KsCHostConfig config = defaultConfigWith(R"({"modelSymbols": [
        {"name": "s", "type": "int", "module": "m"}]})");
    std::string error;
    ASSERT_TRUE(KsCHostConfig::parse("{}", config, error)) << error;
    EXPECT_TRUE(config.modelSymbols.empty());
    EXPECT_TRUE(config.variableClasses.empty());
    EXPECT_EQ(config.ddObjects.size(), 1u);
    EXPECT_EQ(config.findPath("/"), 0);
    EXPECT_EQ(config.findPath("/Pool"), -1);
}

// What is not JSON is refused with the line and column where reading stopped; nothing of the
// document, whatever bytes it holds, starts a second line of the message.
TEST(KsCHostConfigTest, RefusesWhatIsNoJsonSayingWhere) {
    struct Case {
        std::string json;
        std::string start; // the message begins with this
        std::string says;
    } cases[] = {
        {"", "host configuration: the document is empty: ", "a JSON object, {} at least"},
        {" \n\t\r\n", "host configuration: the document is empty: ", "a JSON object"},
        {"{\n  \"scalings\": [\n    {\"key\": \"K\", \"lsb\": x}\n  ]\n}",
         "host configuration: line 3, column 25: not a valid JSON document: ", "invalid literal"},
        {R"({"a": 1,})", "host configuration: line 1, column 9: not a valid JSON document: ",
         "expected string literal"},
        {"{}\n{}", "host configuration: line 2, column 1: not a valid JSON document: ",
         "expected end of input"},
        {"[[[", "host configuration: line 1, column 4: not a valid JSON document: ",
         "unexpected end of input"},
        // The library's message for a number too large for a double carries no line.
        {"{\"scalings\": [{\"key\": \"K\",\n \"lsb\": 1e400, \"offset\": 0}]}",
         "host configuration: line 2, column ", "number overflow parsing '1e400'"},
        {"{\"a\nb\": 1}",
         "host configuration: line 1, column 4: not a valid JSON document: ", "control character"},
        {"{\"a\xff\": 1}",
         "host configuration: line 1, column 4: not a valid JSON document: ", "ill-formed UTF-8"},
        {"{\"key\\n\": 1, \"key\\n\": 2}", "host configuration: the key \"key\\n\" appears twice",
         ""},
    };
    for (const Case& c : cases) {
        KsCHostConfig config;
        std::string error;
        EXPECT_FALSE(KsCHostConfig::parse(c.json, config, error)) << c.json;
        EXPECT_EQ(error.substr(0, c.start.size()), c.start) << error;
        EXPECT_NE(error.find(c.says, c.start.size()), std::string::npos) << error;
        EXPECT_EQ(error.find_first_of(std::string("\n\r\0", 3)), std::string::npos) << error;
    }
}

// A key the loader does not know would otherwise be passed over in silence, its value lost.
TEST(KsCHostConfigTest, RefusesUnknownKeys) {
    struct Case {
        const char* patch; // merged into the embedded default
        const char* where;
        const char* key;
    } cases[] = {
        {R"({"scalngs": []})", "the document", "scalngs"},
        {R"({"dataDictionary": [{"name": "F", "type": "int16"}]})", "/F", "type"},
        {R"({"dataDictionary": [{"name": "G", "kind": "typedefGroup", "baseType": 3}]})", "/G",
         "baseType"},
        {R"({"dataDictionary": [{"name": "T", "kind": "typedef", "baseType": 3, "type": "int16",
             "children": []}]})",
         "/T", "children"},
        {R"({"dataDictionary": [{"name": "V", "children": [
             {"name": "DD_a", "kind": "variable", "type": "int", "clas": "GlobalVar"}]}]})",
         "/V/DD_a", "clas"},
        {R"({"scalings": [{"key": "K", "lsb": 1, "offset": 0, "lbs": 2}]})", "scalings[0]", "lbs"},
        {R"({"variableClasses": [{"name": "A", "scope": "global", "Static": true}]})",
         "variableClasses[0]", "Static"},
        {R"({"functionClasses": [{"name": "F", "scope": "global", "module": "m"}]})",
         "functionClasses[0]", "module"},
        {R"({"modelFunctions": [{"name": "MDL_f", "type": "void", "module": "m",
             "return": "int"}]})",
         "modelFunctions[0]", "return"},
        {R"({"modelFunctions": [{"name": "MDL_f", "type": "void", "module": "m",
             "parameters": [{"name": "a", "type": "int", "class": "InputParam"}]}]})",
         "modelFunctions[0].parameters[0]", "class"},
        {R"({"modelSymbols": [{"name": "s", "type": "int", "module": "m", "scaling": "K"}]})",
         "modelSymbols[0]", "scaling"},
    };
    for (const Case& c : cases) {
        KsCHostConfig config;
        std::string error;
        EXPECT_FALSE(KsCHostConfig::parse(withDefault(c.patch), config, error)) << c.patch;
        std::string start = std::string("host configuration: ") + c.where + ": unknown key \"" +
                            c.key + "\" (known: ";
        EXPECT_EQ(error.substr(0, start.size()), start) << error;
    }
    KsCHostConfig config;
    std::string error;
    EXPECT_FALSE(KsCHostConfig::parse(
        withDefault(R"({"variableClasses": [{"name": "A", "scope": "global", "Static": true}]})"),
        config, error));
    EXPECT_EQ(error, "host configuration: variableClasses[0]: unknown key \"Static\" (known: "
                     "name, scope, static, macro, file)");
}

// An integer must fit the field it is read into: cut to the field's width, 4294967311 would
// become the base type 15 and mark the typedef as not registered.
TEST(KsCHostConfigTest, IntegersMustFitTheirField) {
    auto typedefWith = [](const std::string& baseType) {
        return withDefault(R"({"dataDictionary": [{"name": "T", "kind": "typedef", "baseType": )" +
                           baseType + "}]}");
    };
    auto variableWith = [](const std::string& members) {
        return withDefault(R"({"dataDictionary": [{"name": "V", "children": [{"name": "DD_a", )"
                           R"("kind": "variable", "type": "int", "class": "GlobalVar", )" +
                           members + "}]}]}");
    };
    const std::string baseRange = "\"baseType\" must be an integer from -2147483648 to 2147483647";
    const std::string widthRange = "\"width\" must be an integer from 1 to 16777216";
    struct Case {
        std::string json;
        std::string error; // empty: loads
    } cases[] = {
        {typedefWith("2147483647"), ""},
        {typedefWith("-2147483648"), ""},
        {typedefWith("15"), ""},
        {typedefWith("4294967311"), "/T: " + baseRange + ", not 4294967311"},
        {typedefWith("2147483648"), "/T: " + baseRange + ", not 2147483648"},
        {typedefWith("-2147483649"), "/T: " + baseRange + ", not -2147483649"},
        {typedefWith("18446744073709551615"), "/T: " + baseRange + ", not 18446744073709551615"},
        {typedefWith("18446744073709551616"), "/T: " + baseRange + ", not 1.8446744073709552e+19"},
        {typedefWith("3.0"), "/T: " + baseRange + ", not 3.0"},
        {typedefWith("3.5"), "/T: " + baseRange + ", not 3.5"},
        {typedefWith("3e0"), "/T: " + baseRange + ", not 3.0"},
        {typedefWith("\"3\""), "/T: " + baseRange + ", not a string"},
        {typedefWith("true"), "/T: " + baseRange + ", not a boolean"},
        {typedefWith("null"), "/T: " + baseRange + ", not null"},
        {typedefWith("[3]"), "/T: " + baseRange + ", not an array"},
        {variableWith(R"("width": 16777216)"), ""},
        {variableWith(R"("width": 16777217)"), "/V/DD_a: " + widthRange + ", not 16777217"},
        {variableWith(R"("width": 0)"), "/V/DD_a: " + widthRange + ", not 0"},
        {variableWith(R"("width": -1)"), "/V/DD_a: " + widthRange + ", not -1"},
        {variableWith(R"("width": 4294967297)"), "/V/DD_a: " + widthRange + ", not 4294967297"},
        {variableWith(R"("width": 18446744073709551615)"),
         "/V/DD_a: " + widthRange + ", not 18446744073709551615"},
        {variableWith(R"("width": 2.0)"), "/V/DD_a: " + widthRange + ", not 2.0"},
        {variableWith(R"("rows": 2, "columns": 4294967298)"),
         "/V/DD_a: \"columns\" must be an integer from 1 to 16777216, not 4294967298"},
        {variableWith(R"("rows": {}, "columns": 2)"),
         "/V/DD_a: \"rows\" must be an integer from 1 to 16777216, not an object"},
    };
    for (const Case& c : cases) {
        KsCHostConfig config;
        std::string error;
        bool loaded = KsCHostConfig::parse(c.json, config, error);
        EXPECT_EQ(loaded, c.error.empty()) << c.json << " -> " << error;
        if (!c.error.empty()) {
            EXPECT_EQ(error, "host configuration: " + c.error);
        }
    }
    KsCHostConfig config = parsedConfig(typedefWith("-2147483648"));
    int found = config.findPath("/T");
    ASSERT_GE(found, 0);
    EXPECT_EQ(config.ddObjects[found].baseType, -2147483647 - 1);
}

// A variable's scaling holds one LSB/OFFSET for all elements or one per element, as a symbol
// annotation must: a scalar takes 1, a vector of width N 1 or N, an R x C matrix 1 or R * C.
TEST(KsCHostConfigTest, AVariablesScalingFitsItsShape) {
    const std::string scalings = R"("scalings": [
        {"key": "NUMBER", "lsb": 0.5, "offset": 0},
        {"key": "ONE", "lsb": [0.5], "offset": [1]},
        {"key": "TWO", "lsb": [1, 2], "offset": [0, 0]},
        {"key": "THREE", "lsb": [1, 2, 4], "offset": [0, 0, 0]},
        {"key": "FOUR", "lsb": [1, 2, 4, 8], "offset": [0, 0, 0, 0]},
        {"key": "SIX", "lsb": [1, 2, 3, 4, 5, 6], "offset": [0, 0, 0, 0, 0, 0]}])";
    // DD_a under /V with the given members, "type" included.
    auto variable = [&](const std::string& members) {
        return withDefault(R"({"dataDictionary": [{"name": "V", "children": [{"name": "DD_a", )"
                           R"("kind": "variable", "class": "GlobalVar", )" +
                           members + "}]}], " + scalings + "}");
    };
    auto scalar = [&](const std::string& key) {
        return variable(R"("type": "sint16", "scaling": ")" + key + "\"");
    };
    auto vector = [&](int width, const std::string& key) {
        return variable(R"("type": "sint16", "width": )" + std::to_string(width) +
                        R"(, "scaling": ")" + key + "\"");
    };
    auto matrix = [&](int rows, int columns, const std::string& key) {
        return variable(R"("type": "sint16", "rows": )" + std::to_string(rows) +
                        R"(, "columns": )" + std::to_string(columns) + R"(, "scaling": ")" + key +
                        "\"");
    };
    struct Case {
        std::string json;
        std::string error; // after "host configuration: "; empty: loads
    } cases[] = {
        {scalar("NUMBER"), ""},
        {scalar("ONE"), ""},
        {scalar("TWO"), "/V/DD_a: the scaling \"TWO\": 1 value for a scalar, 2 given"},
        {vector(3, "NUMBER"), ""},
        {vector(3, "ONE"), ""},
        {vector(3, "THREE"), ""},
        {vector(3, "TWO"),
         "/V/DD_a: the scaling \"TWO\": 1 or 3 values for a vector of width 3, 2 given"},
        {vector(3, "FOUR"),
         "/V/DD_a: the scaling \"FOUR\": 1 or 3 values for a vector of width 3, 4 given"},
        {vector(1, "ONE"), ""},
        {vector(1, "TWO"),
         "/V/DD_a: the scaling \"TWO\": 1 value for a vector of width 1, 2 given"},
        {matrix(2, 2, "NUMBER"), ""},
        {matrix(2, 2, "ONE"), ""},
        {matrix(2, 2, "FOUR"), ""},
        {matrix(2, 2, "TWO"),
         "/V/DD_a: the scaling \"TWO\": 1 or 4 values for a 2 x 2 matrix, 2 given"},
        {matrix(2, 2, "THREE"),
         "/V/DD_a: the scaling \"THREE\": 1 or 4 values for a 2 x 2 matrix, 3 given"},
        // Elements are rows times columns, neither of them alone.
        {matrix(2, 3, "SIX"), ""},
        {matrix(2, 3, "TWO"),
         "/V/DD_a: the scaling \"TWO\": 1 or 6 values for a 2 x 3 matrix, 2 given"},
        {matrix(2, 3, "THREE"),
         "/V/DD_a: the scaling \"THREE\": 1 or 6 values for a 2 x 3 matrix, 3 given"},
        // The shape is the variable's type, however it is written.
        {variable(R"("type": "sint16[3]", "scaling": "THREE")"), ""},
        {variable(R"("type": "sint16[3]", "scaling": "TWO")"),
         "/V/DD_a: the scaling \"TWO\": 1 or 3 values for a vector of width 3, 2 given"},
        {variable(R"("type": "sint16[2][2]", "scaling": "THREE")"),
         "/V/DD_a: the scaling \"THREE\": 1 or 4 values for a 2 x 2 matrix, 3 given"},
        {variable(R"("type": "sint16*", "scaling": "TWO")"),
         "/V/DD_a: the scaling \"TWO\": 1 value for a scalar, 2 given"},
        // A structure is one element; each component has its own shape.
        {variable(R"("type": "struct S", "scaling": "TWO", "children": [
             {"name": "c", "kind": "variable", "type": "sint16"}])"),
         "/V/DD_a: the scaling \"TWO\": 1 value for a structure, 2 given"},
        {variable(R"("type": "struct S", "children": [
             {"name": "c", "kind": "variable", "type": "sint16", "width": 2, "scaling": "TWO"},
             {"name": "d", "kind": "variable", "type": "sint16", "width": 2, "scaling": "THREE"}])"),
         "/V/DD_a/d: the scaling \"THREE\": 1 or 2 values for a vector of width 2, 3 given"},
    };
    for (const Case& c : cases) {
        KsCHostConfig config;
        std::string error;
        bool loaded = KsCHostConfig::parse(c.json, config, error);
        EXPECT_EQ(loaded, c.error.empty()) << c.json << " -> " << error;
        if (c.error.empty())
            EXPECT_GE(config.findPath("/V/DD_a"), 0) << c.json;
        else
            EXPECT_EQ(error, "host configuration: " + c.error) << c.json;
    }
}

// The host's data type server finds a typedef by its name: a name that typedefs of different
// types share, or that names one of the host's types, would find the other type without a word.
TEST(KsCHostConfigTest, TypedefsWithATypeNeedANameOfTheirOwn) {
    struct Case {
        const char* patch;
        const char* error; // nullptr: loads
    } cases[] = {
        {R"({"dataDictionary": [{"name": "X", "children": [
             {"name": "A", "kind": "typedefGroup", "children": [
                 {"name": "t", "kind": "typedef", "baseType": 3, "type": "int16"}]},
             {"name": "B", "kind": "typedefGroup", "children": [
                 {"name": "t", "kind": "typedef", "baseType": 5, "type": "int32"}]}]}]})",
         "/X/B/t: a second typedef of the name \"t\" with another type: \"int32\", where /X/A/t "
         "has \"int16\""},
        {R"({"dataDictionary": [{"name": "X", "children": [
             {"name": "sint16", "kind": "typedef", "baseType": 3, "type": "uint16"}]}]})",
         "/X/sint16: a second typedef of the name \"sint16\" with another type: \"uint16\", where "
         "/Pool/Typedefs/Integer/sint16 has \"int16\""},
        {R"({"dataDictionary": [{"name": "int", "kind": "typedef", "baseType": 3,
             "type": "int16"}]})",
         "/int: the name \"int\" is already a type of the host"},
        {R"({"dataDictionary": [{"name": "int16", "kind": "typedef", "baseType": 3,
             "type": "int16"}]})",
         "/int16: the name \"int16\" is already a type of the host"},
        {R"({"dataDictionary": [{"name": "sint16*", "kind": "typedef", "baseType": 3,
             "type": "int16"}]})",
         "/sint16*: the name of a typedef with a type must be a C identifier, as the test files "
         "write it"},
        // One name and one type: whichever the name finds, it is the same type.
        {R"({"dataDictionary": [{"name": "X", "children": [
             {"name": "sint16", "kind": "typedef", "baseType": 3, "type": "int16"}]}]})",
         nullptr},
        // Without a type the host does not know the typedef by its name: nothing to confuse.
        {R"({"dataDictionary": [{"name": "X", "children": [
             {"name": "sint16", "kind": "typedef", "baseType": 15},
             {"name": "int", "kind": "typedef", "baseType": 15}]}]})",
         nullptr},
    };
    for (const Case& c : cases) {
        KsCHostConfig config;
        std::string error;
        bool loaded = KsCHostConfig::parse(withDefault(c.patch), config, error);
        EXPECT_EQ(loaded, c.error == nullptr) << c.patch << " -> " << error;
        if (c.error) {
            EXPECT_EQ(error, std::string("host configuration: ") + c.error);
        }
    }
}

// An empty or non-string "type" is no representation: it used to pass as an absent one and left
// the typedef unknown to the host, which failed the run much later.
TEST(KsCHostConfigTest, ATypedefsTypeIsARepresentation) {
    struct Case {
        const char* type;
        const char* says;
    } cases[] = {
        {R"("")", "unknown \"type\" \"\" (int8, "},
        {R"("Int16")", "unknown \"type\" \"Int16\" (int8, "},
        {R"(" int16")", "unknown \"type\" \" int16\" (int8, "},
        {"16", "\"type\" must be a string"},
        {"null", "\"type\" must be a string"},
    };
    for (const Case& c : cases) {
        KsCHostConfig config;
        std::string error;
        std::string patch = R"({"dataDictionary": [{"name": "T", "kind": "typedef", "baseType": 3,
                                "type": )" +
                            std::string(c.type) + "}]}";
        EXPECT_FALSE(KsCHostConfig::parse(withDefault(patch), config, error)) << c.type;
        EXPECT_EQ(error.rfind(std::string("host configuration: /T: ") + c.says, 0), 0u) << error;
    }
}

// A hostile document nests 100 000 levels deep. The reader builds the document without
// recursion and walks it no deeper than the dictionary's 64 levels: every such document is
// refused with one line, none overflows the stack.
TEST(KsCHostConfigTest, DeepNestingIsRefusedWithoutExhaustingTheStack) {
    constexpr int kLevels = 100000;
    auto repeat = [](const std::string& text, int times) {
        std::string out;
        out.reserve(text.size() * times);
        for (int i = 0; i < times; ++i)
            out += text;
        return out;
    };
    struct Case {
        std::string json;
        std::string error;
    } cases[] = {
        {repeat("[", kLevels) + repeat("]", kLevels), "the document must be a JSON object"},
        {repeat("{\"x\": ", kLevels) + "1" + repeat("}", kLevels),
         "the document: unknown key \"x\" (known: "},
        {"{\"dataDictionary\": " + repeat("[", kLevels) + repeat("]", kLevels) + "}",
         "/: a data dictionary object must be a JSON object"},
        {"{\"dataDictionary\": [" + repeat("{\"name\": \"g\", \"children\": [", kLevels) +
             repeat("]}", kLevels) + "]}",
         repeat("/g", 64) + ": data dictionary nested deeper than 64 levels"},
        {"{\"scalings\": [{\"key\": \"K\", \"offset\": 0, \"lsb\": " + repeat("[", kLevels) +
             repeat("]", kLevels) + "}]}",
         "scalings[0]: \"lsb\" must be a number or a non-empty array of numbers"},
        {"{\"variableClassKeys\": {\"G\": " + repeat("{\"G\": ", kLevels) + "1" +
             repeat("}", kLevels) + "}}",
         "variableClassKeys.G: must name a class"},
        {repeat("[", kLevels), "line 1, column 100001: not a valid JSON document: "},
    };
    for (const Case& c : cases) {
        KsCHostConfig config;
        std::string error;
        EXPECT_FALSE(KsCHostConfig::parse(c.json, config, error));
        std::string start = "host configuration: " + c.error;
        EXPECT_EQ(error.substr(0, start.size()), start) << error.substr(0, 200);
    }
}

} // namespace
