// The default classes: demanded from the host once, parameter defaults given the scope their
// direction needs, and a default the host lacks reported instead of passed on.
#include "ItfSymbolClass/KsCItfSymbolClassServer.h"
#include "ItfGenerationFixture.h"
#include "ItfHostInterface/KS_SymbolClasses.h"
#include "ItfMessages/KsCItfMessages.h"
#include "ItfSrcRef/KsCItfSrcRefServer.h"

namespace {

// The host's variable class server, counting the demands of default classes.
class CountingVarClassServer : public KsCVarClassServer {
public:
    // Wraps the host's variable class server without owning it: each of the six default demands
    // adds one to `demands` before forwarding the same source reference, so a test can tell how
    // often a default was asked of the host.
    explicit CountingVarClassServer(KsCVarClassServer& host) : host_(host) {}
    KsCVarClassId* demandSlGlobalDefault(KsCSrcRef* s) override {
        ++demands;
        return host_.demandSlGlobalDefault(s);
    }
    KsCVarClassId* demandSlGlobalInitDefault(KsCSrcRef* s) override {
        ++demands;
        return host_.demandSlGlobalInitDefault(s);
    }
    KsCVarClassId* demandSlLocalDefault(KsCSrcRef* s) override {
        ++demands;
        return host_.demandSlLocalDefault(s);
    }
    KsCVarClassId* demandSlLocalInitDefault(KsCSrcRef* s) override {
        ++demands;
        return host_.demandSlLocalInitDefault(s);
    }
    KsCVarClassId* demandSlFunctionInputParameterDefault(KsCSrcRef* s) override {
        ++demands;
        return host_.demandSlFunctionInputParameterDefault(s);
    }
    KsCVarClassId* demandSlFunctionOutputParameterDefault(KsCSrcRef* s) override {
        ++demands;
        return host_.demandSlFunctionOutputParameterDefault(s);
    }
    // The two lookups by name or by spec are forwarded uncounted, so `demands` counts
    // default-class demands only.
    KsCVarClassId* demandVariableClass(const ZnCXString& n, KsCVarClassId* t,
                                       KsCSrcRef* s) override {
        return host_.demandVariableClass(n, t, s);
    }
    KsCVarClassId* demandDefaultVariableClassByVariableClassSpec(const ZnCXString& k,
                                                                 KsCSrcRef* s) override {
        return host_.demandDefaultVariableClassByVariableClassSpec(k, s);
    }
    int demands = 0;

private:
    // A reference into the host model, so the model must outlive this wrapper.
    KsCVarClassServer& host_;
};

class KsCItfSymbolClassServerTest : public ItfGenerationTest {
protected:
    // A class server over a host of that configuration.
    void start(const KsCHostConfig& config) {
        // Order matters: the counting wrapper refers into the model, the source reference server
        // wraps the model's, messages need that server, and the class server takes all of them
        // last.
        model = std::make_unique<KsCHostCodeModel>(config);
        counting = std::make_unique<CountingVarClassServer>(*model->getVarClassServer());
        srcRefs.init(model->getSrcRefServer());
        messages_.init(&srcRefs, nullptr);
        KsCSmbClassServer* smb = model->getSmbClassServer();
        server.init(counting.get(), smb->getFcnClassServer(), smb->getClassMutator(), &srcRefs,
                    &messages_);
    }
    // Exits the source reference server this fixture initialised in `start`.
    ~KsCItfSymbolClassServerTest() override { srcRefs.exit(); }

    std::unique_ptr<CountingVarClassServer> counting;
    KsCItfSrcRefServer srcRefs;
    KsCItfMessages messages_;
    KsCItfSymbolClassServer server;
};

// Gives "(none)" for a null id or an id without a class, so a comparison never dereferences null.
std::string nameOf(KsCVarClassId* id) {
    return id && id->getVarClass() ? id->getVarClass()->getName().str() : "(none)";
}

TEST_F(KsCItfSymbolClassServerTest, ParameterDefaultsGetTheScopeOfTheirDirection) {
    // The host's defaults for both directions are a global class.
    start(configWith(R"({"defaultVariableClasses": {"inputParameter": "GlobalVar",
                                                     "outputParameter": "GlobalVar"}})"));
    // A null source reference is passed, so no position is needed to derive a default.
    KsCVarClassId* input = server.getInputParameterDefault(nullptr);
    KsCVarClassId* output = server.getOutputParameterDefault(nullptr);
    ASSERT_TRUE(input && output);
    EXPECT_TRUE(input->getVarClass()->isScopeCallByVal());
    EXPECT_TRUE(output->getVarClass()->isScopeCallByRef());
    EXPECT_EQ(nameOf(input), "GlobalVar/callByValue");
    EXPECT_EQ(nameOf(output), "GlobalVar/callByReference");
    // The derived classes are what later calls get.
    EXPECT_EQ(server.getInputParameterDefault(nullptr), input);
    EXPECT_EQ(server.getOutputParameterDefault(nullptr), output);
    EXPECT_EQ(counting->demands, 2);
}

TEST_F(KsCItfSymbolClassServerTest, ADefaultTheHostLacksIsAnInternalError) {
    // Parsing over the fresh config leaves it with classes but no "defaultVariableClasses", so
    // every default demand finds nothing.
    KsCHostConfig config = configWith("{}");
    std::string error;
    // No default classes at all.
    ASSERT_TRUE(KsCHostConfig::parse(R"({"variableClasses": [{"name": "V", "scope": "global"}],
                                         "functionClasses": [{"name": "F", "scope": "global"}]})",
                                     config, error))
        << error;
    start(config);
    // Each missing default yields null and one internal error: code 10 for the global default, 70
    // for the function default, in call order.
    EXPECT_EQ(server.getGlobalDefault(nullptr), nullptr);
    EXPECT_EQ(server.getFunctionDefault(nullptr), nullptr);
    EXPECT_EQ(texts(), (std::vector<std::string>{
                           "Internal error. Error code: KsCItfSymbolClassServer 10. Contact "
                           "Zandor's technical support team.",
                           "Internal error. Error code: KsCItfSymbolClassServer 70. Contact "
                           "Zandor's technical support team."}));

    // In a run, the declaration that needed it fails with that message only.
    KsCHostMessageServer::instance().clear();
    // Only the global default is reported for "int x;", so the function default is not demanded in
    // this run.
    EXPECT_FALSE(run("int x;", config));
    EXPECT_EQ(texts(), std::vector<std::string>{"Internal error. Error code: "
                                                "KsCItfSymbolClassServer 10. Contact Zandor's "
                                                "technical support team."});
}

} // namespace
