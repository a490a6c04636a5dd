/*
 * Checks how a keyframe curve turns a time into a value: with no key or one, between keys, outside
 * them, and for a NaN time. Each test builds its own curve and reads it back through Evaluate, so
 * no state passes between tests. A Keyframe is written as time, value, in tangent, out tangent.
 */
#include "platform/core/Curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace marimo {
namespace {

TEST(CurveTest, EmptyAndSingleKeyCurves) {
    EXPECT_EQ(Curve().Evaluate(0.5f), 0.0f);
    // The tangents 3 and -3 are there to be ignored: a curve that extended its slope beyond the
    // key would not return 7.
    const Curve one({Keyframe{2.0f, 7.0f, 3.0f, -3.0f}});
    for (float t : {-100.0f, 2.0f, 2.5f, 100.0f}) EXPECT_EQ(one.Evaluate(t), 7.0f) << t;
    const Curve constant = Curve::Constant(4.5f);
    for (float t : {-1.0f, 0.0f, 1e6f}) EXPECT_EQ(constant.Evaluate(t), 4.5f) << t;
}

TEST(CurveTest, LinearInterpolatesAndClampsOutside) {
    const Curve line = Curve::Linear(1.0f, 10.0f, 3.0f, 20.0f);
    // For t = 2.9 the share is (2.9 - 1) / (3 - 1) = 0.95, so the value is 10 + 0.95 * 10 = 19.5.
    struct Case {
        float t, expected;
    } cases[] = {{-5.0f, 10.0f}, {1.0f, 10.0f}, {1.5f, 12.5f}, {2.0f, 15.0f}, {2.9f, 19.5f}, {3.0f, 20.0f}, {9.0f, 20.0f}};
    for (const Case& c : cases) EXPECT_NEAR(line.Evaluate(c.t), c.expected, 1e-4f) << c.t;
}

TEST(CurveTest, LinearWithEqualTimesIsAStep) {
    const Curve step = Curve::Linear(1.0f, 0.0f, 1.0f, 5.0f);
    EXPECT_EQ(step.Evaluate(0.5f), 0.0f);
    // At the shared time itself the first key still wins; the jump shows only after it.
    EXPECT_EQ(step.Evaluate(1.0f), 0.0f);
    EXPECT_EQ(step.Evaluate(1.01f), 5.0f);
}

TEST(CurveTest, HermiteUsesTangentsAsSlopesPerUnitTime) {
    // Flat tangents between 0 and 1 give smoothstep.
    const Curve ease({Keyframe{0, 0, 0, 0}, Keyframe{1, 1, 0, 0}});
    // 3t² - 2t³ at 0.25 is 0.1875 - 0.03125 = 0.15625.
    EXPECT_NEAR(ease.Evaluate(0.25f), 0.15625f, 1e-6f);
    EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-6f);

    // A hump over two time units: leaving at slope 2 and arriving at slope -2. If the slopes were
    // not scaled by the segment's length the peak would be 0.5, not 1.
    const Curve hump({Keyframe{0, 0, 0, 2}, Keyframe{2, 0, -2, 0}});
    // These keys describe 2t - t², which is 1 at t = 1.
    EXPECT_NEAR(hump.Evaluate(1.0f), 1.0f, 1e-6f);
    // Slope at the start follows the out tangent.
    const float h = 1e-3f;
    EXPECT_NEAR((hump.Evaluate(h) - hump.Evaluate(0.0f)) / h, 2.0f, 0.01f);
}

TEST(CurveTest, PassesThroughEveryKeyAndPicksTheRightSegment) {
    const Curve curve({Keyframe{0, 1, 0, 0}, Keyframe{1, 3, 0, 0}, Keyframe{3, -1, 0, 0}});
    EXPECT_EQ(curve.Evaluate(0.0f), 1.0f);
    EXPECT_NEAR(curve.Evaluate(1.0f), 3.0f, 1e-6f);
    EXPECT_EQ(curve.Evaluate(3.0f), -1.0f);
    EXPECT_NEAR(curve.Evaluate(2.0f), 1.0f, 1e-6f);  // middle of the second segment
    EXPECT_NEAR(curve.Evaluate(0.5f), 2.0f, 1e-6f);
}

TEST(CurveTest, KeysAreKeptSortedByTime) {
    Curve curve({Keyframe{2, 20, 0, 0}, Keyframe{0, 0, 0, 0}, Keyframe{1, 10, 0, 0}});
    ASSERT_EQ(curve.Length(), 3);
    EXPECT_EQ(curve.Keys()[0].time, 0.0f);
    EXPECT_EQ(curve.Keys()[2].time, 2.0f);
    // One key goes into the middle and one to the front, so appending alone would break the order.
    curve.AddKey(Keyframe{1.5f, 15, 0, 0});
    curve.AddKey(Keyframe{-1, -10, 0, 0});
    float last = -std::numeric_limits<float>::infinity();
    for (const Keyframe& k : curve.Keys()) {
        EXPECT_GT(k.time, last);
        last = k.time;
    }
    EXPECT_EQ(curve.Evaluate(-5.0f), -10.0f);
    EXPECT_NEAR(curve.Evaluate(1.5f), 15.0f, 1e-6f);
}

TEST(CurveTest, InfiniteTangentHoldsTheEarlierValue) {
    const float inf = std::numeric_limits<float>::infinity();
    const Curve held({Keyframe{0, 1, 0, inf}, Keyframe{1, 5, 0, 0}});
    // An infinite slope put through the Hermite formula would give no finite value, so the segment
    // stays at 1 until the next key's time.
    EXPECT_EQ(held.Evaluate(0.99f), 1.0f);
    EXPECT_EQ(held.Evaluate(1.0f), 5.0f);
}

TEST(CurveTest, NanTimeGivesTheFirstValue) {
    const Curve line = Curve::Linear(0.0f, 2.0f, 1.0f, 4.0f);
    // NaN compares false with every number, so the result must not hang on an ordinary range
    // check.
    EXPECT_EQ(line.Evaluate(std::nanf("")), 2.0f);
}

}  // namespace
}  // namespace marimo
