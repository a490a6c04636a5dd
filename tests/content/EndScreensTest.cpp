/*
 * Builds the two end-of-run screens from the shipped data over a small world, then steps that
 * world until a run is lost or cleared. The fixture reads the sound cues, the flow data and the
 * screen data, and EndScreens::Build gives back the watchers that the tests poll through `built`.
 * What the player would see is read off the canvas by object name, and presses go straight to a
 * button's click handler. The settings and the time scale are shared by the whole process, so what
 * one run leaves there reaches the next. A last test feeds broken copies of the shipped JSON to
 * the reader.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>

#include "audio/SoundCueLibrary.h"
#include "content/EndScreens.h"
#include "content/Languages.h"
#include "economy/EconomyFixture.h"
#include "flow/FlowData.h"
#include "flow/GameclearController.h"
#include "flow/GameoverController.h"
#include "platform/assets/AssetLoader.h"
#include "platform/assets/DataFile.h"
#include "platform/core/Format.h"
#include "platform/core/Time.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"
#include "support/CatalogRead.h"
#include "support/ThrownMessage.h"
#include "support/UseLanguages.h"

namespace marimo {
namespace {

// The shipped end screens, in the English of the shipped tables.
EndScreensData LoadInEnglish() {
    // The number is a place in the language list counted from 1, so 1 is English, the first table;
    // 0 would follow the system's locales. It has to be stored before UseLanguages, which picks
    // the table by it.
    Settings::Shared().SetInt("language", 1);
    UseLanguages(AssetLoader::DefaultRoot());
    return ReadCatalogFile<EndScreensData>(AssetLoader::DefaultRoot(), "end_screens.json");
}

// The shipped end screens over a play-scene slice of managers, a marimo and a base.
class EndScreensTest : public testing::EconomyTest {
protected:
    EndScreensTest()
        : cues(ReadCatalogFile<SoundCueLibrary>(AssetLoader::DefaultRoot(), "sound_cues.json",
                                                LoadContext(AssetLoader::DefaultRoot()))),
          flow(ReadCatalogFile<FlowData>(AssetLoader::DefaultRoot(), "flow.json", ContextWith(cues))),
          data(LoadInEnglish()) {
        // A counter stands in for the play scene, so a retry shows as playLoads going up and no
        // real game is loaded.
        world.RegisterScene(GameoverController::PLAY_SCENE, [this](World&) { ++playLoads; });
        Canvas& canvas = UIFactory::CreateCanvas(world, "Screen");
        built = EndScreens::Build(world, canvas.transform(), data, flow);
    }

    // The text of that name on the screen.
    Text& TextOf(const char* screen, const char* name) const {
        // Both screens use names such as RunScore and Highscore, so the name alone does not settle
        // it: the text must also sit under the same EndScreenView as the named screen.
        for (Text* t : world.FindObjectsOfType<Text>())
            if (t->gameObject().Name() == name &&
                t->gameObject().GetComponentInParent<EndScreenView>() == Screen(screen).GetComponent<EndScreenView>())
                return *t;
        throw std::logic_error(std::string("no text ") + name);
    }
    // Dereferences what it finds, so the screen must exist, shown or hidden. To check that a
    // screen is gone, ask world.FindObject instead.
    GameObject& Screen(const char* name) const { return *world.FindObject(name); }
    // A part of that name under the screen, shown or not.
    static GameObject* Part(Transform& under, const std::string& name) {
        // Searches depth first: a child is compared before its own children, and the first match
        // wins. It walks the transforms itself, so a hidden part is found too, and null means that
        // there is no such part.
        for (Transform* child : under.Children()) {
            if (child->gameObject().Name() == name) return &child->gameObject();
            if (GameObject* found = Part(*child, name)) return found;
        }
        return nullptr;
    }
    bool BadgeShown(const char* screen) const {
        // A missing badge throws, so false means one thing: the badge is there but switched off.
        // ActiveSelf reads the badge's own switch, whatever state the screen above it is in.
        GameObject* badge = Part(Screen(screen).transform(), "NewBest");
        if (!badge) throw std::logic_error("no badge");
        return badge->ActiveSelf();
    }
    Button& ButtonOf(const char* screen) const {
        for (Button* b : world.FindObjectsOfType<Button>())
            if (b->gameObject().GetComponentInParent<EndScreenView>() == Screen(screen).GetComponent<EndScreenView>())
                return *b;
        throw std::logic_error("no button");
    }
    void StepRealSeconds(float s) { world.StepSeconds(s); }  // frames advance real time at any time scale

    // The order of these members matters. They are initialised as declared, and reading flow.json
    // takes a context that holds `cues`, so `cues` must come before `flow`.
    SoundCueLibrary cues;
    FlowData flow;
    EndScreensData data;
    EndScreens::Built built;
    int playLoads = 0;
};

TEST_F(EndScreensTest, GameOverShowsTheScoreTheBestFromBeforeAndANewBestBadge) {
    struct Case {
        std::optional<int> stored;
        int score;
        int shownBest;
        bool badge;
        int kept;
    };
    // The screen shows the best from before the run, while the settings already keep the new one.
    // With 500 stored, a score of 800 shows 500 with the badge and keeps 800; 300 shows 500
    // without it and keeps 500. With nothing stored, 1200 shows 0 with the badge and keeps 1200.
    for (const Case& c : {Case{500, 800, 500, true, 800}, Case{500, 300, 500, false, 500}, Case{std::nullopt, 1200, 0, true, 1200}}) {
        SCOPED_TRACE(c.score);
        // Clears the best that the case before left behind; without this the third case would not
        // start with the key absent.
        Settings::Shared().DeleteAll();
        if (c.stored) Settings::Shared().SetInt(GameoverController::HIGHSCORE_KEY, *c.stored);
        MarimoActor& marimo = MakeMarimo({0, 0, 0});
        // A frame with a living marimo runs first, so the check below proves the screen stays
        // hidden until the squad is gone.
        world.StepFrames(1);
        score->SetScore(c.score);
        EXPECT_FALSE(Screen("GameoverScreen").ActiveSelf());
        world.Destroy(&marimo.gameObject());
        ASSERT_TRUE(StepUntil([&] { return built.gameOver->IsGameOver(); }, 60));
        EXPECT_TRUE(Screen("GameoverScreen").ActiveInHierarchy());
        EXPECT_EQ(TextOf("GameoverScreen", "RunScore").GetText(), Format(data.scoreFormat, {c.score}));
        EXPECT_EQ(TextOf("GameoverScreen", "Highscore").GetText(), "HIGHSCORE " + std::to_string(c.shownBest));
        EXPECT_EQ(BadgeShown("GameoverScreen"), c.badge);
        EXPECT_EQ(Settings::Shared().GetInt(GameoverController::HIGHSCORE_KEY), c.kept);
        // The next run starts from a fresh scene; here the same watcher is put back by hand.
        world.Destroy(&built.gameOver->gameObject());
        // The game over left the time scale at 0, and that outlives the destroyed watcher, so it
        // is set back before the next case plays.
        Time::SetTimeScale(1.0f);
        world.StepFrames(1);
        Canvas& canvas = UIFactory::CreateCanvas(world, "Screen");
        built = EndScreens::Build(world, canvas.transform(), data, flow);
    }
}

TEST_F(EndScreensTest, RetryReachesTheWatcherOnlyAfterTheInputDelay) {
    // The early press below comes right after the game over; with a delay near zero it would prove
    // nothing.
    ASSERT_GT(data.inputDelaySeconds, 0.1f);
    world.StepFrames(1);
    ASSERT_TRUE(StepUntil([&] { return built.gameOver->IsGameOver(); }, 60)) << "no marimo: game over";
    Button& retry = ButtonOf("GameoverScreen");
    retry.OnPointerClick({});
    world.StepFrames(1);
    EXPECT_EQ(playLoads, 0) << "a finger still down from steering must not retry";
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.0f);
    // The delay has to run in real time: the game over holds the time scale at 0, where game time
    // would never reach it.
    StepRealSeconds(data.inputDelaySeconds);
    retry.OnPointerClick({});
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
    world.StepFrames(1);
    EXPECT_EQ(playLoads, 1);
}

TEST_F(EndScreensTest, ClearShowsTheScoreAndContinueRemovesTheScreenAndRunsOn) {
    Settings::Shared().SetInt(GameoverController::HIGHSCORE_KEY, 3000);
    // The marimo keeps the squad alive, so the run can end by the full base and not as a game
    // over.
    testing::BaseParts base = MakeBase("Base", {1});
    MakeMarimo({20, 0, 0});
    world.StepFrames(1);
    // 4321 beats the stored 3000, which is why the badge is expected below. The loop then pays the
    // base its whole objective at a time until it has its maximum of totems.
    score->SetScore(4321);
    while (base.base->CurrentTotemCount() < base.base->MaxTotemCount()) base.base->GoldIncrease(base.base->GoldObjective());
    ASSERT_TRUE(StepUntil([&] { return built.gameClear->IsCleared(); }, 60));
    EXPECT_TRUE(Screen("GameclearScreen").ActiveInHierarchy());
    // The clear waits for the totem to land, so its score is in.
    EXPECT_EQ(TextOf("GameclearScreen", "RunScore").GetText(), Format(data.scoreFormat, {4321 + Totem::SCORE_PER_TOTEM}));
    EXPECT_EQ(TextOf("GameclearScreen", "Highscore").GetText(), "HIGHSCORE 3000");
    EXPECT_TRUE(BadgeShown("GameclearScreen"));
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.0f);
    StepRealSeconds(data.inputDelaySeconds);
    ButtonOf("GameclearScreen").OnPointerClick({});
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
    world.StepFrames(1);
    // The screen and its watcher are both gone after Continue, but the game over watcher has to
    // live on, since the run can still be lost.
    EXPECT_EQ(world.FindObject("GameclearScreen"), nullptr);
    EXPECT_TRUE(world.FindObjectsOfType<GameclearController>().empty());
    EXPECT_FALSE(built.gameOver->IsGameOver()) << "the squad still stands";
}

TEST_F(EndScreensTest, BadDataNamesTheFileAndPath) {
    std::ifstream in(AssetLoader::DefaultRoot() + "/" + EndScreensData::FILE_NAME);
    std::stringstream s;
    s << in.rdbuf();
    const std::string shipped = s.str();
    struct Case {
        std::string from, to, path;
    };
    // One case each for a value out of range, a placeholder the format may not use, a wrong type
    // and a misspelt key. The misspelt key is reported at the entry that holds it, and entries
    // count from 0, so picture[1] is the second.
    for (const Case& c : {Case{R"("popSeconds": 0.35)", R"("popSeconds": -1)", "$.endScreens.popSeconds"},
                          Case{R"("scoreFormat": "{0:n0}")", R"("scoreFormat": "{2}")", "$.endScreens.scoreFormat"},
                          Case{R"("buttonLabel": "end.gameOver.button")", R"("buttonLabel": 7)", "$.endScreens.gameOver.buttonLabel"},
                          Case{R"("rotation": 80)", R"("rotaton": 80)", "$.endScreens.gameOver.picture[1]"}}) {
        std::string text = shipped;
        const auto at = text.find(c.from);
        // Stops the test when the shipped file no longer holds the text to break; replacing at
        // npos would throw out_of_range instead of naming the case.
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, c.from.size(), c.to);
        std::string msg = testing::ThrownMessage(
            [&] { EndScreensData::Read(DataFile::Parse(text, "end_screens.json").Root().Child("endScreens")); });
        EXPECT_NE(msg.find("end_screens.json"), std::string::npos) << msg;
        EXPECT_NE(msg.find(c.path), std::string::npos) << msg;
    }
}

}  // namespace
}  // namespace marimo
