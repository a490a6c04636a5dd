/*
 * Checks FrameStats as arithmetic on given frame times and as a counter installed in a world.
 */
#include "platform/backend/FrameStats.h"

#include <gtest/gtest.h>

#include "platform/testing/TestWorld.h"

namespace marimo {
namespace {

TEST(FrameStatsTest, NearestRankPercentiles) {
    std::vector<float> ms;
    for (int i = 1; i <= 100; ++i) ms.push_back(static_cast<float>(i));
    auto s = FrameStats::Summarize(ms);
    EXPECT_EQ(s.frames, 100u);
    EXPECT_EQ(s.p50Ms, 50.0);
    // Nearest rank picks a value from the list, here the 99th of 100, without interpolating.
    EXPECT_EQ(s.p99Ms, 99.0);
    EXPECT_EQ(s.maxMs, 100.0);
    auto one = FrameStats::Summarize({7.0f});
    EXPECT_EQ(one.p50Ms, 7.0);
    EXPECT_EQ(one.p99Ms, 7.0);
    EXPECT_EQ(FrameStats::Summarize({}).frames, 0u);
}

TEST(FrameStatsTest, CountsEveryFrameTheWorldRuns) {
    TestWorld world;
    FrameStats& stats = FrameStats::Install(world);
    EXPECT_EQ(&FrameStats::Install(world), &stats);
    world.StepFrames(5);
    EXPECT_EQ(stats.Work().frames, 5u);
    // A period spans two successive frames, so five frames give four.
    EXPECT_EQ(stats.Period().frames, 4u);
}

}  // namespace
}  // namespace marimo
