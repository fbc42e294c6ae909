// The control object's contract with its servers, for every one of them: init visits them in
// the host's order and stops at the first that fails; exit finishes them in the same order,
// stops at the first that refuses and leaves it and the later ones alive for the destructor.
#include "ItfAdditionalInfo/KsCItfAdditionalInfoEvaluator.h"
#include "ItfControl/KsCItfControl.h"
#include "ItfDataType/KsCItfDataTypeServer.h"
#include "ItfExprLocation/KsCItfExprLocationDB.h"
#include "ItfFactory/KsCItfFactory.h"
#include "ItfFunctionServer/KsCItfFileServer.h"
#include "ItfFunctionServer/KsCItfFunctionServer.h"
#include "ItfICodeFactory/KsCItfICodeFactory.h"
#include "ItfICodeGenerator/KsCItfICodeGenerator.h"
#include "ItfInput/KsCItfInput.h"
#include "ItfIterationContext/KsCItfIterationContextServer.h"
#include "ItfMessages/KsCItfMessages.h"
#include "ItfSrcRef/KsCItfSrcRefServer.h"
#include "ItfSymbolClass/KsCItfSymbolClassServer.h"
#include "ItfTestSupport.h"
#include "ItfTypeNameRegistry/KsCItfTypeNameRegistry.h"
#include "ItfVariableServer/KsCItfVariableServer.h"
#include "KsCHostCodeModel.h"
#include "KsCHostOptions.h"

#include <string>
#include <vector>

namespace {

// What the servers did, and which of them is to fail.
struct Script {
    // Each call is recorded in order as "init <name>" or "exit <name>".
    std::vector<std::string> calls;
    // Left unset, it names no server, so every init succeeds.
    std::string failInit;
    std::string failExit;
};

// A server of class S that writes its init and exit into the script; the init it overrides is
// S's own, whatever its parameters.
template <class S, class Init> class Journaled;
// This specialisation takes Args from the type of &S::init, so the override has exactly S::init's
// parameter list. It needs S::init to be virtual and not overloaded.
template <class S, class... Args> class Journaled<S, bool (S::*)(Args...)> : public S {
public:
    Journaled(Script& script, std::string name) : script_(script), name_(std::move(name)) {}
    bool init(Args... args) override {
        script_.calls.push_back("init " + name_);
        // The call is recorded before the failure is checked, so a failing server still shows in
        // calls. Because of &&, the failing server's own init is not run.
        return script_.failInit != name_ && S::init(args...);
    }
    bool exit() override {
        script_.calls.push_back("exit " + name_);
        // A refused exit is recorded, but S::exit is not run for it.
        return script_.failExit != name_ && S::exit();
    }

private:
    Script& script_;
    std::string name_;
};
template <class S> S* journaled(S* original, Script& script, const char* name) {
    // The server built by the base control is replaced by a journaled object of the same class,
    // which is built with its default constructor.
    delete original;
    return new Journaled<S, decltype(&S::init)>(script, name);
}

// The servers in the order the host's contract gives for init and exit.
const std::vector<std::string> kServers = {"input",        "factory",           "iCodeGenerator",
                                           "messages",     "variables",         "dataTypes",
                                           "files",        "functions",         "symbolClasses",
                                           "iCodeFactory", "typeNameRegistry",  "exprLocations",
                                           "srcRefs",      "iterationContexts", "additionalInfo"};

class JournalControl : public KsCItfControl {
public:
    // The base constructor has already built every server, and each is swapped here in turn. The
    // order of these lines does not decide the order of init.
    explicit JournalControl(Script& script) {
        input_ = journaled(input_, script, "input");
        factory_ = journaled(factory_, script, "factory");
        iCodeGenerator_ = journaled(iCodeGenerator_, script, "iCodeGenerator");
        messages_ = journaled(messages_, script, "messages");
        variableServer_ = journaled(variableServer_, script, "variables");
        dataTypeServer_ = journaled(dataTypeServer_, script, "dataTypes");
        fileServer_ = journaled(fileServer_, script, "files");
        functionServer_ = journaled(functionServer_, script, "functions");
        symbolClassServer_ = journaled(symbolClassServer_, script, "symbolClasses");
        iCodeFactory_ = journaled(iCodeFactory_, script, "iCodeFactory");
        typeNameRegistry_ = journaled(typeNameRegistry_, script, "typeNameRegistry");
        exprLocationDB_ = journaled(exprLocationDB_, script, "exprLocations");
        srcRefServer_ = journaled(srcRefServer_, script, "srcRefs");
        iterationContextServer_ = journaled(iterationContextServer_, script, "iterationContexts");
        additionalInfoEvaluator_ = journaled(additionalInfoEvaluator_, script, "additionalInfo");
    }
    // The servers still alive, in field order.
    std::vector<std::string> alive() const {
        std::vector<std::string> names;
        // The fields are listed in kServers' order, so fields[i] belongs to kServers[i]. A null
        // field is a server the control has released.
        const void* fields[] = {input_,
                                factory_,
                                iCodeGenerator_,
                                messages_,
                                variableServer_,
                                dataTypeServer_,
                                fileServer_,
                                functionServer_,
                                symbolClassServer_,
                                iCodeFactory_,
                                typeNameRegistry_,
                                exprLocationDB_,
                                srcRefServer_,
                                iterationContextServer_,
                                additionalInfoEvaluator_};
        for (std::size_t i = 0; i < kServers.size(); ++i)
            if (fields[i])
                names.push_back(kServers[i]);
        return names;
    }
};

// Gives the expected journal for the first count servers. For example, calls("init", 2) gives
// "init input" and "init factory".
std::vector<std::string> calls(const char* verb, std::size_t count) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < count; ++i)
        out.push_back(std::string(verb) + " " + kServers[i]);
    return out;
}

class KsCItfControlOrderTest : public ItfHostTest {
protected:
    // Every test builds its own model from the embedded default configuration.
    KsCHostCodeModel model{KsCHostConfig::embeddedDefault()};
    KsCHostOptions options;

    bool init(KsCItfControl& control) {
        return control.init(model.container(), model.exprDescrComponent(), model.codeViewData(),
                            model.tupelServer(), &options);
    }
};

TEST_F(KsCItfControlOrderTest, InitAndExitVisitEveryServerInTheHostsOrder) {
    Script script;
    JournalControl control(script);
    // With no failure set, init visits all fifteen servers.
    ASSERT_TRUE(init(control));
    EXPECT_EQ(script.calls, calls("init", kServers.size()));
    script.calls.clear();
    EXPECT_TRUE(control.exit());
    EXPECT_EQ(script.calls, calls("exit", kServers.size()));
    // After a successful exit, every server field is null.
    EXPECT_TRUE(control.alive().empty());
    // A second exit finds nothing to finish and answers true.
    script.calls.clear();
    // The second exit finds no server left to visit, so the script stays empty.
    EXPECT_TRUE(control.exit());
    EXPECT_TRUE(script.calls.empty());
}

TEST_F(KsCItfControlOrderTest, InitStopsAtWhicheverServerFails) {
    // Each position in kServers fails once, with a fresh script and a fresh control.
    for (std::size_t failing = 0; failing < kServers.size(); ++failing) {
        Script script;
        script.failInit = kServers[failing];
        {
            JournalControl control(script);
            EXPECT_FALSE(init(control)) << kServers[failing];
            // The journal holds every earlier server and the failing one, but none after it.
            EXPECT_EQ(script.calls, calls("init", failing + 1)) << kServers[failing];
        }
        // The control's scope has closed, so no live blocks means its destructor freed every
        // server, whether or not it had been initialised.
        EXPECT_EQ(memory.liveBlocks(), 0u) << kServers[failing];
    }
}

TEST_F(KsCItfControlOrderTest, ExitStopsAtWhicheverServerRefusesAndTheRestIsReleasedLater) {
    for (std::size_t failing = 0; failing < kServers.size(); ++failing) {
        Script script;
        script.failExit = kServers[failing];
        {
            JournalControl control(script);
            ASSERT_TRUE(init(control));
            script.calls.clear();
            // The journal holds every earlier server and the refusing one, but none after it.
            EXPECT_FALSE(control.exit()) << kServers[failing];
            EXPECT_EQ(script.calls, calls("exit", failing + 1)) << kServers[failing];
            // The refusing server and all later ones are still alive, while the earlier ones were
            // released by exit.
            std::vector<std::string> rest(kServers.begin() + failing, kServers.end());
            EXPECT_EQ(control.alive(), rest) << kServers[failing];
        }
        // The destructor finishes what the failed exit left.
        EXPECT_EQ(memory.liveBlocks(), 0u) << kServers[failing];
    }
}

} // namespace
