/*
 * Builds the title scene from the shipped data files inside a test world and checks what the
 * player would see and press. The scene tests go the same way: read the cue, flow, title and menu
 * data, register a scene builder that uses them, load the scene and step frames before looking
 * objects up by name. What the scene shows also depends on stored state, so the score setting or
 * the kept run is written before the load. Presses are made by calling the handlers directly. The
 * last test needs no world and reads broken title data from text.
 */
#include <gtest/gtest.h>

#include "audio/SoundCueLibrary.h"
#include "content/Languages.h"
#include "content/PauseMenuScreen.h"
#include "content/TitleScene.h"
#include "flow/FlowData.h"
#include "flow/TitleScreen.h"
#include "platform/assets/AssetLoader.h"
#include "platform/assets/DataFile.h"
#include "platform/core/Strings.h"
#include "platform/device/Device.h"
#include "platform/render/RenderSystem.h"
#include "platform/storage/Settings.h"
#include "platform/testing/TestWorld.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "recording/RecordingStamp.h"
#include "recording/RunStore.h"
#include "recording/SessionSwitch.h"
#include "support/CatalogRead.h"
#include "support/ThrownMessage.h"
#include "support/UseLanguages.h"

namespace marimo {
namespace {

// Loads a data file again at each call and hands back one named child of its root. The file object
// is a temporary, so callers use the returned node after that object is gone.
DataNode Section(const std::string& file, const char* name) {
    return DataFile::Load(AssetLoader::DefaultRoot() + "/data/" + file).Root().Child(name);
}

TEST(TitleSceneTest, ShowsTheBestScoreAndOffersStartAfterTheDelay) {
    TestWorld world;
    RenderSystem::Install(world, 540, 960);
    // The score has to be stored before the scene is loaded and stepped, as the label is checked
    // straight after that and nothing here refreshes it.
    Settings::Shared().SetInt("highscore", 1234);
    auto root = AssetLoader::DefaultRoot();
    UseLanguages(root);
    auto cues = ReadCatalogFile<SoundCueLibrary>(root, "sound_cues.json", LoadContext(root));
    // The cues are read first because the flow data is read with a context made from them.
    auto flow = ReadCatalogFile<FlowData>(root, "flow.json", ContextWith(cues));
    auto title = TitleSceneData::Read(Section("title.json", "title"));
    auto menu = PauseMenuData::Read(Section("pause_menu.json", "pauseMenu"));
    int playLoads = 0;
    // The builder holds title, flow and menu by reference, so scene loads may happen only while
    // these locals live.
    world.RegisterScene(TitleScene::NAME, [&](World& w) { TitleScene::Build(w, title, flow, menu); });
    // This play scene builds nothing; it counts its loads, so the test can tell one start from
    // none or from two.
    world.RegisterScene(TitleScreen::PLAY_SCENE, [&](World&) { ++playLoads; });
    world.LoadScene(TitleScene::NAME);
    world.StepFrames(2);

    GameObject* best = world.FindObject("Best");
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(best->GetComponent<Text>()->GetText(), "BEST 1234");
    GameObject* start = world.FindObject("StartButton");
    ASSERT_NE(start, nullptr);
    EXPECT_FALSE(start->ActiveSelf()) << "no start before the title's delay";
    // Steps a tenth of a second past the configured delay, so rounding in the summed frame times
    // cannot leave the button just short of it.
    world.StepSeconds(flow.titleDelayTime + 0.1f);
    EXPECT_TRUE(start->ActiveSelf());
    // Calls the click handler itself, then gives the world one frame before the load is counted.
    world.FindObjectOfType<TitleScreen>()->_OnClickStart();
    world.StepFrames(1);
    EXPECT_EQ(playLoads, 1);
    // The settings object is shared beyond this test, so the score is removed again.
    Settings::Shared().DeleteKey("highscore");
}

// "Watch best run": no button without a kept best run; the button when it plays on this build;
// the button off with the line saying why when it was played on another version, with other
// data or on the other target.
TEST(TitleSceneTest, WatchBestRunShowsWhetherTheBestRunPlaysHere) {
    struct Case {
        const char* name;
        bool kept;
        // A plain function pointer is enough because the lambdas capture nothing. It is null just
        // for the case with no kept run, where it is not called.
        void (*change)(Recording&);
        const char* note;  // the string table's key, or null: no line
    };
    // Each changed recording differs from the running build in a single field, so the expected
    // line can come from that field alone. The target case flips the value: "web" becomes
    // "desktop" and anything else becomes "web", so it differs on whichever target the test runs.
    // The case without a run comes first, before a round has written one to the store.
    const Case cases[] = {
        {"none", false, nullptr, nullptr},
        {"match", true, [](Recording&) {}, nullptr},
        {"other version", true, [](Recording& r) { r.version = "0.0.1"; }, "title.watchBestOtherVersion"},
        {"other data", true, [](Recording& r) { r.dataDigest = "ffffffffffffffff"; }, "title.watchBestOtherData"},
        {"other target", true, [](Recording& r) { r.target = r.target == "web" ? "desktop" : "web"; },
         "title.watchBestOtherTarget"},
    };
    // Turns the session switch on for this test. The destructor also runs when a failed ASSERT
    // returns early; it switches it off and takes out a session left waiting, so neither reaches a
    // later test.
    struct Available {
        Available() { SessionSwitch::SetAvailable(true); }
        ~Available() {
            SessionSwitch::SetAvailable(false);
            SessionSwitch::Take();
        }
    } available;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        RenderSystem::Install(world, 540, 960);
        auto root = AssetLoader::DefaultRoot();
        UseLanguages(root);
        RunStore store(Device::DataDirectory(), ReadCatalogFile<RunStoreData>(root, "replays.json"));
        if (c.kept) {
            Recording best;
            // Stamping comes before the change. The other way round, the current build's values
            // would be written over the altered field and the case would look like a match.
            RecordingStamp::Current(root).StampOnto(best);
            best.score = 900;
            c.change(best);
            ASSERT_TRUE(store.Keep(1, best));
        }
        auto cues = ReadCatalogFile<SoundCueLibrary>(root, "sound_cues.json", LoadContext(root));
        auto flow = ReadCatalogFile<FlowData>(root, "flow.json", ContextWith(cues));
        auto title = TitleSceneData::Read(Section("title.json", "title"));
        auto menu = PauseMenuData::Read(Section("pause_menu.json", "pauseMenu"));
        world.RegisterScene(TitleScene::NAME, [&](World& w) { TitleScene::Build(w, title, flow, menu); });
        world.LoadScene(TitleScene::NAME);
        world.StepFrames(2);

        GameObject* watch = world.FindObject("WatchBestButton");
        GameObject* note = world.FindObject("WatchBestNote");
        if (!c.kept) {
            EXPECT_EQ(watch, nullptr);
            EXPECT_EQ(note, nullptr);
            continue;
        }
        ASSERT_NE(watch, nullptr);
        Button* button = watch->GetComponent<Button>();
        // A null note stands for "plays here", so the same field decides whether the button
        // reacts, which sprite it has and whether a line is shown.
        EXPECT_EQ(button->Interactable(), c.note == nullptr);
        EXPECT_EQ(watch->GetComponent<Image>()->SpriteName(), c.note ? "button_off" : "button");
        if (c.note) {
            ASSERT_NE(note, nullptr);
            EXPECT_EQ(note->GetComponent<Text>()->GetText(), Strings::Get(c.note));
            continue;
        }
        EXPECT_EQ(note, nullptr);
        // A press does two things that are checked apart: it leaves the next session in
        // SessionSwitch, naming the best run's file as the replay, and it asks the world to quit.
        button->onClick.Invoke();
        std::optional<NextSession> next = SessionSwitch::Take();
        ASSERT_TRUE(next);
        EXPECT_EQ(next->replay, (store.Folder() / RunStore::BEST_FILE).string());
        EXPECT_TRUE(world.QuitRequested());
    }
}

TEST(TitleSceneTest, BadDataNamesTheField) {
    // This text holds two errors at once: an empty logoLines list and a bestFormat with {1}. The
    // first read is expected to name logoLines; once that is mended, the second has to get as far
    // as bestFormat.
    std::string text = R"({"backgroundColor": [1, 1, 1, 1], "groundSprite": "ground_grass", "groundTileSize": 4,
      "groundSize": [10, 10], "cameraTilt": -35, "cameraSize": 5, "squad": [], "logoLines": [],
      "logoFontSize": 100, "logoLineSpacing": 100, "logoPosition": [0, 0], "logoColor": [1, 1, 1, 1],
      "logoOutlineColor": [0, 0, 0, 1], "logoOutline": 4, "tagline": "", "taglineFontSize": 40,
      "startLabel": "START", "startButtonSize": [100, 50], "startButtonPosition": [0, 0],
      "bestFormat": "BEST {1}", "bestFontSize": 40, "bestPosition": [0, 0], "highScoreKey": "highscore"})";
    std::string msg = testing::ThrownMessage([&] { TitleSceneData::Read(DataFile::Parse(text, "title.json").Root()); });
    EXPECT_NE(msg.find("logoLines"), std::string::npos) << msg;
    // The count 15 is the exact length of the text "logoLines": [] with its quotes and space. It
    // must change along with the searched text, or the replacement would cut into the neighbouring
    // field.
    text.replace(text.find(R"("logoLines": [])"), 15, R"("logoLines": ["A"])");
    msg = testing::ThrownMessage([&] { TitleSceneData::Read(DataFile::Parse(text, "title.json").Root()); });
    EXPECT_NE(msg.find("bestFormat"), std::string::npos) << msg;
}

}  // namespace
}  // namespace marimo
