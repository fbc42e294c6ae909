/*
 * Builds one code model from a config with four keyed scalings and checks the scale server against
 * it. Shapes with zero rows or columns give null. Keys give their configured lsb and offset. Two
 * keys with the same values share one scaling object, which a lookup by values also returns. Array
 * values make a vector scaling, and keys are matched case-sensitively.
 */
#include "KsCHostCodeModel.h"
#include "KsCHostTestConfig.h"

#include <gtest/gtest.h>

namespace {

// The named scalings are pinned by the suite annotation-values, which gives each name to a symbol.
class KsCHostScaleServerTest : public ::testing::Test {
protected:
    // Null when the server hands out a scaling of another class; the ASSERT_NE checks that follow
    // stop the test before it is dereferenced.
    static KsCHostScaling* own(KS_Scaling* scaling) {
        return dynamic_cast<KsCHostScaling*>(scaling);
    }

    // SAME_AS_LSB_1 repeats LSB_1's values on purpose; PER_ELEMENT gives three lsbs and three
    // offsets, one per element.
    KsCHostCodeModel model{defaultConfigWith(R"({"scalings": [
        {"key": "LSB_1", "lsb": 1, "offset": 0},
        {"key": "SAME_AS_LSB_1", "lsb": 1, "offset": 0},
        {"key": "TEMP", "lsb": 0.5, "offset": -40},
        {"key": "PER_ELEMENT", "lsb": [1, 2, 4], "offset": [0, 0, 10]}]})")};
    // Bound during construction, so it relies on model being declared, and therefore built, before
    // this member.
    KsCHostScaleServer& scalings = model.scaleServer();
};

TEST_F(KsCHostScaleServerTest, ShapesBelowOneElementGiveNoScaling) {
    const double one[] = {1};
    // A zero in either the row or the column count yields no scaling rather than an empty one.
    EXPECT_EQ(scalings.getVector(0, 1, 0, nullptr), nullptr);
    EXPECT_EQ(scalings.getMatrix(2, 0, 1, 0, nullptr), nullptr);
    EXPECT_EQ(scalings.getMatrix(0, 2, 1, 0, nullptr), nullptr);
    EXPECT_EQ(scalings.getScaling(0, one, one, nullptr), nullptr);
    EXPECT_EQ(scalings.getScaling(1, 2, nullptr, one, nullptr), nullptr);
}

TEST_F(KsCHostScaleServerTest, ConfiguredKeysGiveTheirScalings) {
    KsCHostScaling* temp = own(scalings.getScalingByDDKey("TEMP", false));
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(temp->lsbs(), std::vector<double>{0.5});
    EXPECT_EQ(temp->offsets(), std::vector<double>{-40});
    // The lookup by value returns the very object that key TEMP names, so equal values are not
    // stored twice.
    EXPECT_EQ(temp, scalings.getScaling(0.5, -40, nullptr));
    EXPECT_EQ(scalings.getScalingByDDKey("LSB_1", true),
              scalings.getScalingByDDKey("SAME_AS_LSB_1", true));

    KsCHostScaling* perElement = own(scalings.getScalingByDDKey("PER_ELEMENT", false));
    ASSERT_NE(perElement, nullptr);
    EXPECT_EQ(perElement->kind(), KsCHostScaling::Kind::Vector);
    // The column count comes from the three-element arrays, e.g. lsb [1, 2, 4].
    EXPECT_EQ(perElement->columns(), 3);
    EXPECT_EQ(perElement->offsets(), (std::vector<double>{0, 0, 10}));

    EXPECT_EQ(scalings.getScalingByDDKey("NOT_THERE", true), nullptr);
    // Same letters as TEMP in lower case, yet no match.
    EXPECT_EQ(scalings.getScalingByDDKey("temp", false), nullptr);
}

} // namespace
