// The checks of a model function, each of which ends a run. What model functions, classes that
// name a file, library files and functions shared across files make is pinned by the suites
// model-functions, class-files, library-files, static-functions and functions.
#include "ItfGenerationFixture.h"

namespace {

constexpr const char* kTraversal = "ICode test frame error: Error traversing syntax tree in file ";

class KsCItfFunctionServerTest : public ItfGenerationTest {
protected:
    // A model with functions in the module "t" (the test file) and in "other".
    static KsCHostConfig modelConfig() {
        return configWith(R"({
            "modelFunctions": [
                {"name": "MDL_ok", "type": "sint16", "module": "t"},
                {"name": "MDL_elsewhere", "type": "sint16", "module": "other"},
                {"name": "MDL_params", "type": "sint16", "module": "t",
                 "parameters": [{"name": "p", "type": "sint16"}]}
            ]
        })");
    }
};

TEST_F(KsCItfFunctionServerTest, ModelFunctionsAreCheckedBeforeTheyAreTakenOver) {
    struct Case {
        const char* source;
        const char* error;
    } cases[] = {
        {"sint16 MDL_ok();", "t, line 1, column 16: Declarations of model functions are not "
                             "supported."},
        {"sint16 MDL_missing() { }", "t, line 1, column 24: Function MDL_missing not found in "
                                     "model"},
        {"sint32 MDL_ok() { }", "t, line 1, column 19: Datatype of function in model does not "
                                "match datatype of function in file"},
        {"sint16 MDL_elsewhere() { }", "t, line 1, column 26: Module of function in model "
                                       "(other) does not match module of function in file (t)"},
        {"sint16 MDL_params() { }", "t, line 1, column 23: Function in model must not have "
                                    "parameters"},
    };
    for (const Case& c : cases) {
        KsCHostMessageServer::instance().clear();
        EXPECT_FALSE(run(c.source, modelConfig())) << c.source;
        EXPECT_EQ(texts(), std::vector<std::string>{std::string(kTraversal) + c.error}) << c.source;
    }
}

} // namespace
