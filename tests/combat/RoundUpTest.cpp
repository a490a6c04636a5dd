/*
 * Fixes how a float factor times a whole number becomes an int: the product is taken in single
 * precision, rounded toward positive infinity and kept within the range of int.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <limits>

#include "combat/RoundUp.h"

namespace marimo {
namespace {

struct RoundCase {
    float factor;
    int value;
    int expected;
};
// Readable test names instead of the bytes of the case.
void PrintTo(const RoundCase& c, std::ostream* os) { *os << c.factor << " x " << c.value; }

class RoundUpCases : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundUpCases, SmallestWholeNumberNotBelowTheFloatProduct) {
    const auto c = GetParam();
    EXPECT_EQ(RoundUp(c.factor, c.value), c.expected);
}

// Up means toward positive infinity and not away from zero: 12.5 gives 13, while -1.5 gives -1.
INSTANTIATE_TEST_SUITE_P(Cases, RoundUpCases,
                         ::testing::Values(RoundCase{1.5f, 5, 8}, RoundCase{1.25f, 10, 13}, RoundCase{0.5f, 3, 2},
                                           RoundCase{1.0f, 3, 3}, RoundCase{0.0f, 9, 0}, RoundCase{2.0f, 0, 0},
                                           RoundCase{1.1f, 10, 11}, RoundCase{0.5f, -3, -1}));

TEST(RoundUpTest, ProductIsTakenInSinglePrecision) {
    // In double the same factor gives 11.000000238..., which would round up to 12.
    EXPECT_EQ(static_cast<int>(std::ceil(static_cast<double>(1.1f) * 10.0)), 12);
    // In float the product rounds to exactly 11, so there is no fraction left to push it up.
    EXPECT_EQ(RoundUp(1.1f, 10), 11);
}

TEST(RoundUpTest, AbsurdProductsSaturateInsteadOfOverflowing) {
    // The product of about 1e31 does not fit an int, and a plain cast would be undefined. NaN has
    // no nearest limit, so it gives 0.
    EXPECT_EQ(RoundUp(1e30f, 10), std::numeric_limits<int>::max());
    EXPECT_EQ(RoundUpToInt(std::numeric_limits<float>::quiet_NaN()), 0);
}

}  // namespace
}  // namespace marimo
