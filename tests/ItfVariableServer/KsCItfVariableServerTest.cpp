// Variables through whole runs: class scopes, macros and the checks of data dictionary
// variables. The defaults of declarations without annotation and what data dictionary variables
// make are pinned by the listings of the suites (declarations, data-dictionary).
#include "ItfGenerationFixture.h"

namespace {

// kTraversal opens each error and kWarning each warning as texts() returns them; every expected
// message below is one of these, then the file, line and column, then the message's own words.
constexpr const char* kTraversal = "ICode test frame error: Error traversing syntax tree in file ";
constexpr const char* kWarning = "ICode test frame warning: File ";
// The words that close every warning in the first test, so each case there gives only the position
// that goes before them.
const std::string kScopeOfClass =
    "Scope of variable class in symbol info does not match scope of variable in file";

class KsCItfVariableServerTest : public ItfGenerationTest {
protected:
    // A host configuration whose data dictionary holds three variables, each with a set type and
    // class, and DD_table with a width of 4.
    static KsCHostConfig dictionary() {
        return configWith(R"({"dataDictionary": [{"name": "Variables", "children": [
            {"name": "DD_speed", "kind": "variable", "type": "sint16", "class": "GlobalVar"},
            {"name": "DD_table", "kind": "variable", "type": "uint8", "class": "GlobalVar",
             "width": 4},
            {"name": "DD_out", "kind": "variable", "type": "sint16", "class": "OutputParam"}
        ]}]})");
    }
};

TEST_F(KsCItfVariableServerTest, AClassOfTheAnnotationIsUsedEvenWhenItsScopeDoesNotFit) {
    struct Case {
        const char* source;
        // The cases show that OutputParam warns on a plain sint16 parameter but not on arrays of
        // one or two dimensions, and that InputParam warns on a pointer.
        const char* warning; // "" when none
    } cases[] = {
        {"SMB_INFO(VAR_CLASS = LocalVar) sint16 x;", "t, line 1, column 40: "},
        {"SMB_INFO(VAR_CLASS = GlobalVar) sint16 x;", ""},
        {"void f() { SMB_INFO(VAR_CLASS = GlobalVar) sint16 x; }", "t, line 1, column 52: "},
        {"void f() { SMB_INFO(DEFAULT_VAR_CLASS = LOCAL) sint16 x = 1; }", ""},
        {"void f(SMB_INFO(VAR_CLASS = OutputParam) sint16 a) { }", "t, line 1, column 50: "},
        {"void f(SMB_INFO(VAR_CLASS = OutputParam) sint16 a[2]) { }", ""},
        {"void f(SMB_INFO(VAR_CLASS = OutputParam) sint16 a[2][2]) { }", ""},
        {"void f(SMB_INFO(VAR_CLASS = InputParam) sint16 *a) { }", "t, line 1, column 50: "},
        {"void f(SMB_INFO(VAR_CLASS = GlobalVar) sint16 a[2]) { }", "t, line 1, column 51: "},
    };
    for (const Case& c : cases) {
        // Emptied before each case so texts() holds only what this run said; otherwise the
        // warnings of earlier cases would pile up and fail later comparisons.
        KsCHostMessageServer::instance().clear();
        EXPECT_TRUE(run(c.source)) << c.source;
        if (*c.warning == '\0')
            EXPECT_EQ(texts(), std::vector<std::string>{}) << c.source;
        else
            EXPECT_EQ(texts(), std::vector<std::string>{kWarning + (c.warning + kScopeOfClass)})
                << c.source;
    }
}

// A macro as a formal parameter is refused by the suite smb-macro-parameter; a macro can be an
// initialised matrix.
TEST_F(KsCItfVariableServerTest, AMacroCanBeAnInitialisedMatrix) {
    EXPECT_TRUE(run("SMB_INFO(VAR_CLASS = MacroVar) sint16 M[2][2] = {{1, 2}, {3, 4}};"));
    // The listing must keep the initialiser in the declaration and tag it as a macro of class
    // MacroVar.
    EXPECT_NE(listing().find("sint16 M[2][2] = {{1, 2}, {3, 4}};  /* macro, class MacroVar"),
              std::string::npos)
        << listing();
}

TEST_F(KsCItfVariableServerTest, DataDictionaryVariablesMustAgreeWithTheDeclaration) {
    struct Case {
        const char* source;
        const char* error;
    } cases[] = {
        {"sint32 DD_speed;", "t, line 1, column 16: Datatype of variable in data dictionary does "
                             "not match datatype of variable in file"},
        {"uint8 DD_table[3];", "t, line 1, column 18: Datatype of variable in data dictionary "
                               "does not match datatype of variable in file"},
        {"sint16 DD_out;", "t, line 1, column 14: Datatype of variable in data dictionary does "
                           "not match datatype of variable in file"},
        {"sint16 DD_missing;", "t, line 1, column 18: Creation of data dictionary variable "
                               "DD_missing failed"},
    };
    for (const Case& c : cases) {
        KsCHostMessageServer::instance().clear();
        // Each case differs from the dictionary in type, width or class, or uses a name the
        // dictionary lacks, and must be refused with exactly one error; DD_out's case expects the
        // datatype message although both types are sint16.
        EXPECT_FALSE(run(c.source, dictionary())) << c.source;
        EXPECT_EQ(texts(), std::vector<std::string>{std::string(kTraversal) + c.error}) << c.source;
    }
}

} // namespace
