#include "content/Languages.h"
#include "content/TitleScene.h"

#include <gtest/gtest.h>

#include "audio/SoundCueLibrary.h"
#include "content/PauseMenuScreen.h"
#include "flow/FlowData.h"
#include "flow/TitleScreen.h"
#include "platform/assets/AssetLoader.h"
#include "platform/assets/DataFile.h"
#include "platform/render/RenderSystem.h"
#include "platform/storage/Settings.h"
#include "platform/testing/TestWorld.h"
#include "platform/ui/Text.h"
#include "support/ThrownMessage.h"

namespace marimo {
namespace {

DataNode Section(const std::string& file, const char* name) {
    return DataFile::Load(AssetLoader::DefaultRoot() + "/data/" + file).Root().Child(name);
}

TEST(TitleSceneTest, ShowsTheBestScoreAndOffersStartAfterTheDelay) {
    TestWorld world;
    RenderSystem::Install(world, 540, 960);
    Settings::Shared().SetInt("highscore", 1234);
    auto root = AssetLoader::DefaultRoot();
    Languages::LoadAndUse(root);
    auto cues = SoundCueLibrary::LoadDefault(root);
    auto flow = FlowData::Load(root, cues);
    auto title = TitleSceneData::Read(Section("title.json", "title"));
    auto menu = PauseMenuData::Read(Section("pause_menu.json", "pauseMenu"));
    int playLoads = 0;
    world.RegisterScene(TitleScene::NAME, [&](World& w) { TitleScene::Build(w, title, flow, menu); });
    world.RegisterScene(TitleScreen::PLAY_SCENE, [&](World&) { ++playLoads; });
    world.LoadScene(TitleScene::NAME);
    world.StepFrames(2);

    GameObject* best = world.FindObject("Best");
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(best->GetComponent<Text>()->GetText(), "BEST 1234");
    GameObject* start = world.FindObject("StartButton");
    ASSERT_NE(start, nullptr);
    EXPECT_FALSE(start->ActiveSelf()) << "no start before the title's delay";
    world.StepSeconds(flow.titleDelayTime + 0.1f);
    EXPECT_TRUE(start->ActiveSelf());
    world.FindObjectOfType<TitleScreen>()->_OnClickStart();
    world.StepFrames(1);
    EXPECT_EQ(playLoads, 1);
    Settings::Shared().DeleteKey("highscore");
}

TEST(TitleSceneTest, BadDataNamesTheField) {
    std::string text = R"({"backgroundColor": [1, 1, 1, 1], "groundSprite": "ground_grass", "groundTileSize": 4,
      "groundSize": [10, 10], "cameraTilt": -35, "cameraSize": 5, "squad": [], "logoLines": [],
      "logoFontSize": 100, "logoLineSpacing": 100, "logoPosition": [0, 0], "logoColor": [1, 1, 1, 1],
      "logoOutlineColor": [0, 0, 0, 1], "logoOutline": 4, "tagline": "", "taglineFontSize": 40,
      "startLabel": "START", "startButtonSize": [100, 50], "startButtonPosition": [0, 0],
      "bestFormat": "BEST {1}", "bestFontSize": 40, "bestPosition": [0, 0], "highScoreKey": "highscore"})";
    std::string msg = testing::ThrownMessage([&] { TitleSceneData::Read(DataFile::Parse(text, "title.json").Root()); });
    EXPECT_NE(msg.find("logoLines"), std::string::npos) << msg;
    text.replace(text.find(R"("logoLines": [])"), 15, R"("logoLines": ["A"])");
    msg = testing::ThrownMessage([&] { TitleSceneData::Read(DataFile::Parse(text, "title.json").Root()); });
    EXPECT_NE(msg.find("bestFormat"), std::string::npos) << msg;
}

}  // namespace
}  // namespace marimo
