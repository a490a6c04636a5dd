/*
 * Checks that the toolkit's random draws repeat for a given seed, stay inside half-open ranges and
 * keep a state of their own, apart from the game's Random. RandomUtil holds that state between
 * calls, so a test that depends on particular values calls Init first and then makes the same
 * calls in the same order.
 */
#include "toolkit/RandomUtil.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Random.h"

namespace marimo {
namespace {

// Mixes the three overloads so that one comparison covers them all. The integers stay below 100,
// so the cast to float is exact and the vectors can be compared with plain equality.
std::vector<float> Draws() {
    std::vector<float> out;
    for (int i = 0; i < 30; ++i) {
        out.push_back(RandomUtil::Range());
        out.push_back(RandomUtil::Range(-2.0f, 2.0f));
        out.push_back(static_cast<float>(RandomUtil::Range(0, 100)));
    }
    return out;
}

TEST(RandomUtilTest, TheSameSeedRepeatsTheDraws) {
    RandomUtil::Init(5);
    const auto first = Draws();
    RandomUtil::Init(5);
    EXPECT_EQ(Draws(), first);
    RandomUtil::Init(6);
    EXPECT_NE(Draws(), first);
}

TEST(RandomUtilTest, RangesHoldTheirBounds) {
    RandomUtil::Init(1);
    for (int i = 0; i < 5000; ++i) {
        const float unit = RandomUtil::Range();
        ASSERT_GE(unit, 0.0f);
        ASSERT_LT(unit, 1.0f);
        const float f = RandomUtil::Range(3.0f, 4.0f);
        ASSERT_GE(f, 3.0f);
        ASSERT_LT(f, 4.0f);
        const int n = RandomUtil::Range(-2, 3);
        ASSERT_GE(n, -2);
        ASSERT_LT(n, 3);
    }
    // Equal bounds would make a half-open range empty, so the bound itself comes back.
    EXPECT_EQ(RandomUtil::Range(8, 8), 8);
    EXPECT_EQ(RandomUtil::Range(2.5f, 2.5f), 2.5f);
}

TEST(RandomUtilTest, DrawsLeaveTheGameSequenceAlone) {
    Random::Seed(3);
    const float expected = Random::Value();
    Random::Seed(3);
    // Both generators get seed 3. If they shared state, the 90 calls in Draws would move Random
    // past the value expected below.
    RandomUtil::Init(3);
    Draws();
    EXPECT_EQ(Random::Value(), expected);
}

TEST(RandomUtilTest, RangesFollowTheUnitDraw) {
    // The last pair has min above max, which the float overload accepts: a unit draw of 0.25 gives
    // 4 + (-8 x 0.25) = 2.
    const std::pair<float, float> bounds[] = {{0.0f, 1.0f}, {-2.0f, 2.0f}, {10.0f, 10.5f}, {4.0f, -4.0f}};
    for (const auto& [min, max] : bounds) {
        RandomUtil::Init(77);
        const float unit = RandomUtil::Range();
        RandomUtil::Init(77);
        EXPECT_FLOAT_EQ(RandomUtil::Range(min, max), min + (max - min) * unit) << min << ".." << max;
    }
}

TEST(RandomUtilTest, AnIntRangeWithMinAboveMaxIsRefused) {
    const std::pair<int, int> cases[] = {{1, 0}, {5, -5}, {0, -1}};
    for (const auto& [min, max] : cases) {
        try {
            RandomUtil::Range(min, max);
            ADD_FAILURE() << min << ".." << max << " was accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), "RandomUtil::Range: min " + std::to_string(min) + " is above max " +
                                                 std::to_string(max));
        }
    }
    RandomUtil::Init(4);
    const int first = RandomUtil::Range(0, 1000);
    RandomUtil::Init(4);
    EXPECT_THROW(RandomUtil::Range(3, 2), std::invalid_argument);
    EXPECT_EQ(RandomUtil::Range(0, 1000), first);  // the refused call drew nothing
}

}  // namespace
}  // namespace marimo
