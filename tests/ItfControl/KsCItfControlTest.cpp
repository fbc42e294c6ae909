#include "ItfControl/KsCItfControl.h"
#include "ItfControl/KsCItfControlIF.h"
#include "ItfFactory/KsCItfFactory.h"
#include "ItfMessages/KsCItfMessages.h"
#include "ItfSrcRef/KsCItfSrcRefServer.h"
#include "ItfTestSupport.h"
#include "KsCHostCodeModel.h"
#include "KsCHostOptions.h"

#include <vector>

namespace {

// The order in which servers are initialised and finished is KsCItfControlOrderTest's.
class KsCItfControlTest : public ItfHostTest {
protected:
    KsCHostCodeModel model{KsCHostConfig::embeddedDefault()};
    KsCHostOptions options;

    bool init(KsCItfControlIF* control) {
        return control->init(model.container(), model.exprDescrComponent(), model.codeViewData(),
                             model.tupelServer(), &options);
    }
};

TEST_F(KsCItfControlTest, DisabledOptionGivesADoNothingControlThatAnswersTrue) {
    options.enableICodeTest = false;
    std::size_t before = memory.liveBlocks();
    auto* factory = new KsCIvToCvTestFactory(&options);
    KsCItfControlIF* control = factory->getICodeTest();
    EXPECT_EQ(dynamic_cast<KsCItfControl*>(control), nullptr);
    EXPECT_TRUE(init(control));
    EXPECT_TRUE(control->run());
    EXPECT_TRUE(control->exit());
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(model.srcRefServer().references().empty());
    delete factory;
    EXPECT_EQ(memory.liveBlocks(), before);
}

TEST_F(KsCItfControlTest, EnabledOptionGivesTheRealControlOnce) {
    KsCIvToCvTestFactory factory(&options);
    KsCItfControlIF* control = factory.getICodeTest();
    EXPECT_NE(dynamic_cast<KsCItfControl*>(control), nullptr);
    EXPECT_EQ(factory.getICodeTest(), control);
}

TEST_F(KsCItfControlTest, EveryBlockComesBackThroughTheHostController) {
    auto* factory = new KsCIvToCvTestFactory(&options);
    KsCItfControlIF* control = factory->getICodeTest();
    EXPECT_GT(memory.liveBlocks(), 2u);
    ASSERT_TRUE(init(control));
    EXPECT_TRUE(control->run());
    EXPECT_TRUE(control->exit());
    // Only the factory and the control object itself remain.
    EXPECT_EQ(memory.liveBlocks(), 2u);
    delete factory;
    EXPECT_EQ(memory.liveBlocks(), 0u);
    EXPECT_EQ(memory.foreignFrees(), 0u);
}

TEST_F(KsCItfControlTest, WithoutAHostControllerTheCHeapServes) {
    pKSMemory = nullptr;
    auto* factory = new KsCIvToCvTestFactory(&options);
    KsCItfControlIF* control = factory->getICodeTest();
    EXPECT_TRUE(init(control));
    EXPECT_TRUE(control->exit());
    delete factory;
    EXPECT_EQ(memory.totalBlocks(), 0u);
}

TEST_F(KsCItfControlTest, MissingHostObjectsDoNotCrashInit) {
    KsCIvToCvTestFactory factory(&options);
    KsCItfControlIF* control = factory.getICodeTest();
    EXPECT_TRUE(control->init(nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_TRUE(control->exit());
}

} // namespace
