// A cue played from a physics-step hook reads the same clock as one played from a frame hook:
// the frame's game time, not the fixed-step clock that runs behind it.

#include <gtest/gtest.h>

#include <vector>

#include "audio/PlaybackInfo.h"
#include "platform/core/Component.h"
#include "platform/testing/TestWorld.h"

namespace marimo {
namespace {

struct ClockReader : Component {
    std::vector<float> inStep, fixedInStep, inFrame, frameTimes;

protected:
    void FixedUpdate() override {
        inStep.push_back(PlaybackInfo::CurrentTime());
        fixedInStep.push_back(static_cast<float>(Time::GameTime()));
    }
    void Update() override {
        inFrame.push_back(PlaybackInfo::CurrentTime());
        frameTimes.push_back(static_cast<float>(Time::GameTime()));
    }
};

TEST(PlaybackInfoTimeTest, PhysicsStepsReadTheFramesGameTime) {
    TestWorld world;
    auto& reader = world.CreateObject("reader").AddComponent<ClockReader>();
    world.StepFrames(30);
    ASSERT_FALSE(reader.inStep.empty());
    EXPECT_EQ(reader.inFrame, reader.frameTimes);
    // Each step's reading is one of the frame times, and at least one step ran behind it.
    bool behind = false;
    for (size_t i = 0; i < reader.inStep.size(); ++i) {
        EXPECT_GE(reader.inStep[i], reader.fixedInStep[i]);
        behind = behind || reader.inStep[i] > reader.fixedInStep[i];
    }
    EXPECT_TRUE(behind);
    EXPECT_FLOAT_EQ(reader.inStep.back(), reader.frameTimes.back());
}

}  // namespace
}  // namespace marimo
