#include "ItfControl/KsCItfControl.h"
#include "ItfControl/KsCItfControlIF.h"
#include "ItfTestSupport.h"
#include "KsCHostOptions.h"

namespace {

// The order in which servers are initialised and finished is KsCItfControlOrderTest's.
class KsCItfControlTest : public ItfHostTest {};

TEST_F(KsCItfControlTest, MissingHostObjectsDoNotCrashInit) {
    KsCHostOptions options;
    KsCIvToCvTestFactory factory(&options);
    KsCItfControlIF* control = factory.getICodeTest();
    EXPECT_TRUE(control->init(nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_TRUE(control->exit());
}

} // namespace
