/*
 * Checks RandomSource and the global Random in two ways. Replay tests run two equally seeded
 * generators side by side and demand equal results, which holds only while both make the same
 * draws in the same order. Distribution tests count where many draws land; their seeds are fixed,
 * so a run repeats exactly and cannot fail by chance now and then.
 */
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <vector>

#include "platform/core/RandomSource.h"

namespace marimo {
namespace {

// A mix of every kind of draw, so a change to any of them shows up as a different sequence.
std::vector<float> DrawMix(RandomSource& source) {
    std::vector<float> out;
    for (int i = 0; i < 20; ++i) {
        out.push_back(source.Value());
        out.push_back(source.Range(-3.0f, 5.0f));
        out.push_back(static_cast<float>(source.Range(0, 1000)));
        out.push_back(source.InsideUnitCircle().y);
        out.push_back(source.OnUnitSphere().z);
    }
    return out;
}

TEST(RandomTest, SameSeedRepeatsTheSequenceAndOtherSeedsDiffer) {
    RandomSource a(42), b(42), c(43);
    const auto first = DrawMix(a);
    EXPECT_EQ(first, DrawMix(b));
    EXPECT_NE(first, DrawMix(c));
    // a has already made one mix of draws, so without this it would go on from there and not
    // repeat first.
    a.Seed(42);
    EXPECT_EQ(first, DrawMix(a)) << "Seed restarts the sequence";
}

TEST(RandomTest, GlobalFacadeFollowsItsSeed) {
    Random::Seed(7);
    // Both sides draw in step. One extra draw inside either would shift the results that follow,
    // not just the one compared.
    RandomSource reference(7);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(Random::Value(), reference.Value());
        EXPECT_EQ(Random::Range(-10, 10), reference.Range(-10, 10));
        EXPECT_EQ(Random::Range(-1.5f, 2.5f), reference.Range(-1.5f, 2.5f));
        EXPECT_EQ(Random::InsideUnitCircle(), reference.InsideUnitCircle());
        EXPECT_EQ(Random::InsideUnitSphere(), reference.InsideUnitSphere());
        EXPECT_EQ(Random::OnUnitSphere(), reference.OnUnitSphere());
    }
}

TEST(RandomTest, DefaultSeedIsFixed) {
    RandomSource unseeded;
    RandomSource seeded(RandomSource::DEFAULT_SEED);
    EXPECT_EQ(DrawMix(unseeded), DrawMix(seeded));
}

TEST(RandomTest, ValueStaysInHalfOpenUnitRange) {
    RandomSource source(1);
    // Each starts at the opposite end, so the first draws replace them.
    float lowest = 1.0f, highest = 0.0f;
    for (int i = 0; i < 200000; ++i) {
        const float v = source.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    // About 200 of the 200000 draws should fall below 0.001, and as many above 0.999.
    EXPECT_LT(lowest, 0.001f);
    EXPECT_GT(highest, 0.999f);
}

TEST(RandomTest, IntRangeExcludesMaxAndCoversEveryValueEvenly) {
    RandomSource source(3);
    std::array<int, 10> counts{};
    const int draws = 100000;
    for (int i = 0; i < draws; ++i) {
        const int v = source.Range(0, 10);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 10);
        ++counts[v];
    }
    // Each value is expected 10000 times, give or take 1000. The standard deviation is about 95,
    // so only a real bias gets that far.
    for (int count : counts) EXPECT_NEAR(count, draws / 10, draws / 100);
}

TEST(RandomTest, IntRangeEdges) {
    RandomSource source(5);
    for (int i = 0; i < 1000; ++i) {
        // An empty range returns its bound and does not fail.
        EXPECT_EQ(source.Range(4, 4), 4);
        EXPECT_EQ(source.Range(4, 5), 4);
        const int mirrored = source.Range(5, 2);  // from 5 down to but not including 2
        EXPECT_GT(mirrored, 2);
        EXPECT_LE(mirrored, 5);
        // The width of this range is 2^32 - 1, which does not fit in an int; computing it as one
        // would overflow.
        const int wide = source.Range(INT_MIN, INT_MAX);
        EXPECT_LT(wide, INT_MAX);
    }
}

TEST(RandomTest, FloatRangeScalesValue) {
    RandomSource a(9), b(9);
    for (int i = 0; i < 100; ++i) {
        const float v = a.Value();
        // Holds because a float range uses up exactly one Value: v = 0.25 gives 2 + 4 * 0.25 = 3.
        EXPECT_FLOAT_EQ(b.Range(2.0f, 6.0f), 2.0f + 4.0f * v);
    }
    EXPECT_EQ(a.Range(3.0f, 3.0f), 3.0f);
}

// Uniform over the area or volume: the share within half the radius is 1/4 in a disc and
// 1/8 in a ball; a draw uniform in radius instead would give 1/2.
TEST(RandomTest, PointsAreUniformInDiscAndBall) {
    RandomSource source(11);
    const int draws = 100000;
    int discInner = 0, ballInner = 0;
    glm::vec2 discSum(0.0f);
    for (int i = 0; i < draws; ++i) {
        const glm::vec2 p = source.InsideUnitCircle();
        ASSERT_LE(glm::length(p), 1.0f + 1e-6f);
        discSum += p;
        if (glm::length(p) < 0.5f) ++discInner;
        const glm::vec3 q = source.InsideUnitSphere();
        ASSERT_LE(glm::length(q), 1.0f + 1e-6f);
        if (glm::length(q) < 0.5f) ++ballInner;
    }
    EXPECT_NEAR(discInner / double(draws), 0.25, 0.01);
    EXPECT_NEAR(ballInner / double(draws), 0.125, 0.01);
    // The radius counts cannot see a lopsided disc; a mean near the centre rules out a pull to one
    // side.
    EXPECT_NEAR(discSum.x / draws, 0.0, 0.01);
    EXPECT_NEAR(discSum.y / draws, 0.0, 0.01);
}

TEST(RandomTest, OnUnitSphereHasLengthOneAndCoversTheSurfaceEvenly) {
    RandomSource source(13);
    const int draws = 100000;
    int cap = 0;
    glm::vec3 sum(0.0f);
    for (int i = 0; i < draws; ++i) {
        const glm::vec3 p = source.OnUnitSphere();
        ASSERT_NEAR(glm::length(p), 1.0f, 1e-5f);
        sum += p;
        if (p.x > 0.5f) ++cap;  // a cap of height 1/2 holds 1/4 of a sphere's surface
    }
    EXPECT_NEAR(cap / double(draws), 0.25, 0.01);
    // The cap looks along x alone. The mean of the vectors would also show a lean along y or z.
    EXPECT_NEAR(glm::length(sum / float(draws)), 0.0f, 0.01f);
}

}  // namespace
}  // namespace marimo
