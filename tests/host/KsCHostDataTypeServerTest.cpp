#include "KsCHostCodeModel.h"
#include "KsCHostTestConfig.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class KsCHostDataTypeServerTest : public ::testing::Test {
protected:
    KsCHostDataType* find(const char* name) { return types.find(name); }

    KsCHostCodeModel model{KsCHostConfig::embeddedDefault()};
    KsCHostDataTypeServer& types = model.dataTypeServer();
};

// A name takes at most 8 of "*" and "[N]" (a matrix counts two); long runs of them, which a
// configuration may hold, end in null instead of deep recursion or exponential work.
TEST_F(KsCHostDataTypeServerTest, DerivationsAreBounded) {
    const int most = 8;
    std::string pointers = "sint16" + std::string(most, '*');
    KsCHostDataType* deepest = find(pointers.c_str());
    ASSERT_NE(deepest, nullptr);
    EXPECT_EQ(deepest->name(), pointers);
    EXPECT_EQ(find((pointers + "*").c_str()), nullptr);
    std::string matrix = "sint16" + std::string(most - 2, '*') + "[2][3]";
    EXPECT_NE(find(matrix.c_str()), nullptr);
    EXPECT_EQ(find(("sint16" + std::string(most - 1, '*') + "[2][3]").c_str()), nullptr);
    std::string dimensions = "sint16";
    for (int i = 0; i < 20000; ++i)
        dimensions += "[1]";
    for (const std::string& name : {"sint16" + std::string(40000, '*'), dimensions})
        EXPECT_EQ(find(name.c_str()), nullptr) << name.substr(0, 20);
}

} // namespace
