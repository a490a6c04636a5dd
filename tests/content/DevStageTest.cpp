/*
 * Tests a development aid that applies a comma-separated list of name:value actions to a running
 * world. Use sets the list, BuildIfAsked creates a DevStage if there are actions, and the stage
 * applies them on a later frame.
 */
#include "content/DevStage.h"

#include <gtest/gtest.h>

#include "economy/EnergyManager.h"
#include "economy/GoldManager.h"
#include "flow/FlowFixture.h"
#include "platform/core/GameObject.h"
#include "platform/testing/TestWorld.h"

namespace marimo {
namespace {

TEST(DevStageTest, ActionsApplyOnTheSecondFrameAndAnUnknownOneIsOnlyWarnedAbout) {
    DevStage::Use("gold:80,energy:5,bogus:1");
    testing::LogLines log;
    TestWorld world;
    GameObject& managers = world.CreateObject("managers");
    GoldManager& gold = managers.AddComponent<GoldManager>();
    EnergyManager& energy = managers.AddComponent<EnergyManager>();
    DevStage::BuildIfAsked(world);
    // The request is withdrawn once the stage is built, yet the actions still apply below, so the
    // stage must have taken them over during BuildIfAsked.
    DevStage::Use("");
    world.StepFrames(1);
    EXPECT_EQ(gold.Gold(), 0) << "the first frame's starts come first";
    world.StepFrames(1);
    EXPECT_EQ(gold.Gold(), 80);
    EXPECT_EQ(energy.Energy(), 5);
    EXPECT_EQ(log.Count(LogType::Warning, "MARIMO_DEV_STAGE: unknown action 'bogus:1'"), 1);
    world.StepFrames(3);
    EXPECT_EQ(log.Count(LogType::Warning, "MARIMO_DEV_STAGE: unknown action 'bogus:1'"), 1) << "once";
}

TEST(DevStageTest, WithoutActionsNothingIsBuilt) {
    TestWorld world;
    DevStage::BuildIfAsked(world);
    EXPECT_EQ(world.FindObjectOfType<DevStage>(), nullptr);
}

}  // namespace
}  // namespace marimo
