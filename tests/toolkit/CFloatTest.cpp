/*
 * Checks a float wrapper whose object bytes must not reveal the number it holds, while copies,
 * comparison, stepping and text output behave as for a plain float. Each test builds its own
 * values, so they can run in any order.
 */
#include "toolkit/CFloat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <locale>

#include "platform/core/BitCast.h"

namespace marimo {
namespace {

struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST(CFloatTest, KeepsItsValueThroughCopiesAndAssignments) {
    for (float v : {0.0f, -0.0f, 0.1f, -2.5f, 1e30f, std::numeric_limits<float>::denorm_min(), INFINITY}) {
        const CFloat c = v;
        // Bits are compared, not values: -0.0f == 0.0f would hide a lost sign.
        EXPECT_EQ(BitCast<uint32_t>(c.Value()), BitCast<uint32_t>(v)) << v;
        CFloat copy = c;
        copy = 3.0f;
        EXPECT_EQ(static_cast<float>(c), v);
        copy = c;
        EXPECT_TRUE(copy.Equals(c));
    }
    EXPECT_TRUE(std::isnan(CFloat(NAN).Value()));
    EXPECT_FALSE(CFloat(NAN).Equals(CFloat(NAN)));  // plain-value comparison
    EXPECT_TRUE(CFloat(0.0f).Equals(CFloat(-0.0f)));
}

TEST(CFloatTest, NeverHoldsThePlainBits) {
    for (float v : {0.0f, 1.0f, 0.25f, 100.0f}) {
        const CFloat a = v, b = v;
        uint32_t wordsA[sizeof(CFloat) / 4], wordsB[sizeof(CFloat) / 4];
        std::memcpy(wordsA, &a, sizeof(CFloat));
        std::memcpy(wordsB, &b, sizeof(CFloat));
        for (uint32_t word : wordsA) EXPECT_NE(word, BitCast<uint32_t>(v)) << v;
        // Two objects made from the same number must also differ from each other in memory.
        EXPECT_NE(std::memcmp(wordsA, wordsB, sizeof(CFloat)), 0) << v;
    }
}

TEST(CFloatTest, IncrementAndDecrementByOne) {
    CFloat c = 0.5f;
    EXPECT_EQ((c++).Value(), 0.5f);
    // The post-increment left 1.5, so this gives 2.5.
    EXPECT_EQ((++c).Value(), 2.5f);
    EXPECT_EQ((c--).Value(), 2.5f);
    EXPECT_EQ((--c).Value(), 0.5f);
}

TEST(CFloatTest, ToStringFormatsThePlainValue) {
    EXPECT_EQ(CFloat(0.1f).ToString(), "0.1");
    EXPECT_EQ(CFloat(-3.0f).ToString(), "-3");
    EXPECT_EQ(CFloat(2.345f).ToString("%.2f"), "2.35");
    // The locale takes ownership of the facet and deletes it, so the bare new does not leak.
    EXPECT_EQ(CFloat(1.5f).ToString("x%.1f.", std::locale(std::locale::classic(), new CommaDecimal)), "x1,5.");
    EXPECT_THROW(CFloat(1.0f).ToString("%d"), std::invalid_argument);
}

}  // namespace
}  // namespace marimo
