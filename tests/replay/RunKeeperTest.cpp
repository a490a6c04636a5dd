// A window session keeps its runs: on going to the background (a phone may give no more time),
// on leaving the run (a retry, the title) and on quitting; each as the session so far, from the
// frame its play scene loaded.

#include "replay/RunKeeper.h"

#include <gtest/gtest.h>

#include <memory>

#include "boot/GameBoot.h"
#include "content/GameContent.h"
#include "content/MainScene.h"
#include "platform/assets/AssetRoot.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/storage/Settings.h"
#include "platform/testing/TestWorld.h"

namespace marimo {
namespace {

TEST(RunKeeperTest, KeepsEachRunOnTheBackgroundOnLeavingAndOnQuitting) {
    Log::SetEcho(false);
    TestWorld world;
    Settings::Shared().SetInt("tutorialSeen", 1);
    std::shared_ptr<GameContent> content = GameBoot::Prepare(world, AssetRoot::Path());
    RunKeeper& keeper = RunKeeper::BeginSession(world, AssetRoot::Path(), content->runStore);
    const RunStore& store = keeper.Store();
    world.LoadScene(GameContent::BOOT_SCENE);
    world.StepFrames(20);
    EXPECT_FALSE(keeper.InRun());
    EXPECT_TRUE(store.Recent().empty());

    world.LoadScene(MainScene::NAME);
    world.StepFrames(30);
    ASSERT_TRUE(keeper.InRun());
    world.SetApplicationPaused(true);
    std::vector<StoredRun> kept = store.Recent();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].recording.runStart, 20u);
    EXPECT_EQ(kept[0].recording.frames, 50u);
    EXPECT_EQ(kept[0].recording.source, "player");
    ASSERT_EQ(kept[0].recording.settings.size(), 1u);  // what the session began with
    EXPECT_EQ(kept[0].recording.settings[0].first, "tutorialSeen");
    world.SetApplicationPaused(false);
    world.StepFrames(10);

    world.LoadScene(MainScene::NAME);  // a retry: the first run ends, a second begins
    world.StepFrames(15);
    kept = store.Recent();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].recording.frames, 61u);  // up to the frame the retry loaded

    keeper.Finish();
    kept = store.Recent();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].number, kept[1].number + 1);
    EXPECT_EQ(kept[0].recording.runStart, 60u);
    EXPECT_EQ(kept[0].recording.frames, 75u);
    ASSERT_TRUE(store.Best());
    EXPECT_EQ(store.Best()->frames, 75u);  // a tie goes to the newer run
    EXPECT_TRUE(store.Folder().string().rfind(Device::DataDirectory().string(), 0) == 0);
    Log::SetEcho(true);
}

}  // namespace
}  // namespace marimo
