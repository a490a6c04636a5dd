// The play scene's camera and its sounds, built from the shipped data.

#include "content/MainScene.h"

#include <gtest/gtest.h>

#include "audio/AudioObject.h"
#include "content/GameContent.h"
#include "economy/LevelManager.h"
#include "flow/FlowHost.h"
#include "platform/assets/AssetLoader.h"
#include "platform/backend/Platform.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/testing/TestWorld.h"

namespace marimo {
namespace {

struct MainSceneTest : ::testing::Test {
    TestWorld world;
    std::shared_ptr<GameContent> content;

    void SetUp() override {
        Platform::Install(world);
        content = GameContent::Load(world, AssetLoader::DefaultRoot());
        FlowHost::Start(world, {true, "", ""}, content->flow);
        content->RegisterScenes(world);
    }
    void TearDown() override { Screen::SetHeadlessScreen({0, 0, 1080, 1920}); }

    // World units across the camera's view.
    float VisibleWidth(PixelRect screen) {
        Screen::SetHeadlessScreen(screen);
        world.LoadScene(MainScene::NAME);
        world.StepFrames(2);
        Camera* camera = Camera::Main();
        EXPECT_NE(camera, nullptr);
        return camera ? 2.0f * camera->OrthographicSize() * camera->Aspect() : 0.0f;
    }
};

// A tall phone sees the field as wide as a 9 x 16 screen does (and more of it up and down).
TEST_F(MainSceneTest, AnyScreenShowsTheFieldAsWideAsANineBySixteenOne) {
    const float reference = VisibleWidth({0, 0, 1080, 1920});
    EXPECT_NEAR(reference, 2.0f * content->play.cameraSize * 9.0f / 16.0f, 1e-3f);
    struct Case {
        const char* name;
        PixelRect screen;
    } cases[] = {{"phone 1080 x 2340", {0, 0, 1080, 2340}}, {"window 540 x 960", {0, 0, 540, 960}},
                 {"wide 1200 x 1600", {0, 0, 1200, 1600}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(VisibleWidth(c.screen), reference, 1e-3f);
    }
}

// Every level-up rings its own cue; the start of the run (level 0 announced) does not.
TEST_F(MainSceneTest, ALevelUpPlaysItsCue) {
    auto cue = content->economy->level.levelUpSfx;
    ASSERT_NE(cue, nullptr) << "economy.json names a level-up sound";
    world.LoadScene(MainScene::NAME);
    world.StepFrames(3);
    EXPECT_EQ(cue->LastPlayedSource(), nullptr) << "the start is no level-up";
    LevelManager* level = LevelManager::Current();
    ASSERT_NE(level, nullptr);
    while (level->Level0() == 0) level->GetGold();
    EXPECT_NE(cue->LastPlayedSource(), nullptr);
}

}  // namespace
}  // namespace marimo
