// The expression location database keeps one entry per location through any number of them:
// the same entry, with the flags its first caller set, however the table grew since.
#include "ItfExprLocation/KsCItfExprLocationDB.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Keys are only compared, never followed: addresses spaced like heap objects stand in.
KS_ExprLocation* key(std::uintptr_t n) {
    return reinterpret_cast<KS_ExprLocation*>(0x10000 + n * 48);
}

TEST(KsCItfExprLocationDBTest, EveryLocationKeepsItsOwnEntryAcrossGrowth) {
    KsCItfExprLocationDB database;
    constexpr std::uintptr_t kLocations = 100000;
    std::vector<KsCItfExprLocDbEntry*> made;
    for (std::uintptr_t n = 0; n < kLocations; ++n) {
        KsCItfExprLocDbEntry* entry = database.demandEntry(key(n));
        ASSERT_EQ(entry->getKey(), key(n));
        EXPECT_FALSE(entry->isTypeDefaulted() || entry->isScalingDefaulted());
        entry->setTypeDefaulted(n % 2 == 0);
        entry->setScalingDefaulted(n % 3 == 0);
        made.push_back(entry);
    }
    EXPECT_EQ(database.size(), kLocations);
    for (std::uintptr_t n = 0; n < kLocations; ++n) {
        KsCItfExprLocDbEntry* entry = database.demandEntry(key(n));
        ASSERT_EQ(entry, made[n]) << n;
        EXPECT_EQ(entry->isTypeDefaulted(), n % 2 == 0) << n;
        EXPECT_EQ(entry->isScalingDefaulted(), n % 3 == 0) << n;
    }
    EXPECT_EQ(database.size(), kLocations);
    // After exit a demand starts from scratch.
    EXPECT_TRUE(database.exit());
    EXPECT_EQ(database.size(), 0u);
    KsCItfExprLocDbEntry* fresh = database.demandEntry(key(0));
    EXPECT_FALSE(fresh->isTypeDefaulted() || fresh->isScalingDefaulted());
    EXPECT_EQ(database.size(), 1u);
}

} // namespace
