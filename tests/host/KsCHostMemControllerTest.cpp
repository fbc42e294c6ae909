#include "KsCHostMemController.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace {

// A limited controller refuses what would take the live bytes beyond the limit, and serves
// again once blocks came back.
TEST(KsCHostMemControllerTest, LimitCountsLiveBytes) {
    KsCHostMemController memory;
    memory.setLimit(100);
    void* a = memory.allocMemBlock(60);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(memory.allocMemBlock(41), nullptr);
    void* b = memory.allocMemBlock(40);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(memory.allocMemBlock(1), nullptr);
    memory.freeMemBlock(a);
    void* c = memory.allocMemBlock(60);
    EXPECT_NE(c, nullptr);
    // A refused block is no block: only the served ones count.
    EXPECT_EQ(memory.totalBlocks(), 3u);
    memory.freeMemBlock(b);
    memory.freeMemBlock(c);
    EXPECT_EQ(memory.liveBlocks(), 0u);
}

TEST(KsCHostMemControllerTest, BlockLargerThanTheLimitIsRefused) {
    KsCHostMemController memory;
    memory.setLimit(100);
    EXPECT_EQ(memory.allocMemBlock(static_cast<std::size_t>(-1)), nullptr);
    EXPECT_EQ(memory.allocMemBlock(101), nullptr);
    EXPECT_EQ(memory.liveBytes(), 0u);
}

} // namespace
