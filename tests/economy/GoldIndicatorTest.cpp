/*
 * Checks the on-screen gold number, which runs toward the manager's value over a set time instead
 * of jumping. Each test changes the gold, steps part of the one-second count and reads both the
 * running number and the text. The fixture runs one frame up front, so that the indicator has
 * started before the gold first changes.
 */
#include "economy/GoldIndicator.h"

#include <gtest/gtest.h>

#include "economy/GoldManager.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/testing/TestWorld.h"
#include "platform/ui/Text.h"
#include "support/LogCapture.h"

namespace marimo {
namespace {

class GoldIndicatorTest : public ::testing::Test {
protected:
    GoldIndicatorTest() {
        gold = &world.CreateObject("Gold").AddComponent<GoldManager>();
        GameObject& go = world.CreateObject("GoldText");
        text = &go.AddComponent<Text>();
        indicator = &go.AddComponentWith<GoldIndicator>([&](GoldIndicator& g) {
            g._tweenDuration = 1.0f;
            g._text = text;
        });
        world.StepFrames(1);
    }

    TestWorld world;
    GoldManager* gold = nullptr;
    Text* text = nullptr;
    GoldIndicator* indicator = nullptr;
};

TEST_F(GoldIndicatorTest, CountsTowardTheGoldAndGroupsThousands) {
    EXPECT_EQ(text->GetText(), "0");
    gold->SetGold(1234567);
    // Half of a one-second count to 1,234,567 is about 617,000; the wide bounds allow for frame
    // timing.
    world.StepSeconds(0.5f);
    EXPECT_GT(indicator->InternalNumber(), 400000.0f);
    EXPECT_LT(indicator->InternalNumber(), 800000.0f);
    world.StepSeconds(0.6f);
    // Floats hold whole numbers exactly up to 16,777,216, so the final value can be reached
    // without loss.
    EXPECT_FLOAT_EQ(indicator->InternalNumber(), 1234567.0f);
    EXPECT_EQ(text->GetText(), "1,234,567");
}

TEST_F(GoldIndicatorTest, ASecondChangeTurnsTheCountWhereItStands) {
    gold->SetGold(100);
    world.StepSeconds(0.5f);
    const float reached = indicator->InternalNumber();
    ASSERT_GT(reached, 30.0f);
    ASSERT_LT(reached, 70.0f);

    gold->SetGold(10);
    float previous = reached;
    // 70 frames are about 1.17 s, enough for the whole second count, which starts from the number
    // already reached and not from 100 or 0.
    for (int frame = 0; frame < 70; ++frame) {
        world.StepFrames(1);
        const float now = indicator->InternalNumber();
        EXPECT_LE(now, previous) << "frame " << frame << ": never back toward the old target";
        EXPECT_GE(now, 10.0f);
        previous = now;
    }
    EXPECT_FLOAT_EQ(indicator->InternalNumber(), 10.0f);
    EXPECT_EQ(text->GetText(), "10");
}

TEST_F(GoldIndicatorTest, TheCountHaltsWhileGameTimeStands) {
    gold->SetGold(100);
    world.StepSeconds(0.25f);
    const float reached = indicator->InternalNumber();
    Time::SetTimeScale(0.0f);
    // Two seconds would finish the count twice over if it ran on real time.
    world.StepSeconds(2.0f);
    EXPECT_FLOAT_EQ(indicator->InternalNumber(), reached);
    Time::SetTimeScale(1.0f);
    // With the 0.25 s already counted this makes 1.25 s of game time, past the one-second
    // duration.
    world.StepSeconds(1.0f);
    EXPECT_EQ(text->GetText(), "100");
}

TEST(GoldIndicatorStartTest, WithoutAGoldManagerTheFirstFrameReportsIt) {
    // The capture is created before the world, so it is already in place when the first frame logs
    // the error.
    testing::LogCapture log;
    TestWorld world;
    world.CreateObject("GoldText").AddComponent<GoldIndicator>();
    world.StepFrames(1);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("no current GoldManager"), std::string::npos) << log.errors[0];
}

}  // namespace
}  // namespace marimo
