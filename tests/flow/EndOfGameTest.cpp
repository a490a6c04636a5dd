// The game-over and game-clear watchers over a play-scene slice: managers, marimos, bases.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "economy/EconomyFixture.h"
#include "flow/FlowFixture.h"
#include "flow/GameclearController.h"
#include "flow/GameoverController.h"
#include "flow/TutorialManager.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Text.h"

namespace marimo {
namespace {

using testing::BaseParts;

class EndOfGameTest : public testing::EconomyTest {
protected:
    GameoverController& MakeGameover() {
        World::ConstructionScope scope(world);
        GameObject& go = world.CreateObject("Gameover");
        overScreen = &world.CreateObject("GameOverScreen", &go.transform());
        overScreen->SetActive(false);
        highscore = &world.CreateObject("Highscore", &overScreen->transform()).AddComponent<Text>();
        return go.AddComponentWith<GameoverController>([&](GameoverController& c) {
            c.sfx = overSound.cue;
            c.gameOverScreen = overScreen;
            c.highscoreText = highscore;
        });
    }
    GameclearController& MakeGameclear() {
        World::ConstructionScope scope(world);
        GameObject& go = world.CreateObject("Gameclear");
        clearScreen = &world.CreateObject("GameClearScreen", &go.transform());
        clearScreen->SetActive(false);
        return go.AddComponentWith<GameclearController>([&](GameclearController& c) {
            c.sfx = clearSound.cue;
            c.gameClearScreen = clearScreen;
        });
    }
    void Complete(BaseParts& p) {
        while (p.base->CurrentTotemCount() < p.base->MaxTotemCount()) p.base->GoldIncrease(p.base->GoldObjective());
    }
    void KillSquad() {
        for (MarimoActor* m : world.FindObjectsOfType<MarimoActor>()) world.Destroy(&m->gameObject());
    }
    // Real seconds from now until `done` holds, stepping frames (at most 5 s).
    template <class Done>
    std::optional<double> RealSecondsUntil(Done done) {
        double start = Time::RealTime();
        for (int i = 0; i < 300 && !done(); ++i) world.StepFrames(1);
        if (!done()) return std::nullopt;
        return Time::RealTime() - start;
    }
    int Count(const std::string& event) const { return int(std::count(events.begin(), events.end(), event)); }

    testing::CountingCue overSound{"gameover"};
    testing::CountingCue clearSound{"gameclear"};
    GameObject* overScreen = nullptr;
    GameObject* clearScreen = nullptr;
    Text* highscore = nullptr;
};

TEST_F(EndOfGameTest, TheScreenShowsThePreviousBestAndTheLargerIsStored) {
    struct Case {
        const char* what;
        std::optional<int> stored;
        int score;
        const char* shown;
        int kept;
    } cases[] = {
        {"a new record", 500, 800, "HIGHSCORE 500", 800},
        {"under the record", 500, 300, "HIGHSCORE 500", 500},
        {"nothing stored yet", std::nullopt, 300, "HIGHSCORE 0", 300},
    };
    for (const Case& c : cases) {
        Settings::Shared().DeleteAll();
        if (c.stored) Settings::Shared().SetInt(GameoverController::HIGHSCORE_KEY, *c.stored);
        MarimoActor& marimo = MakeMarimo({0, 0, 0});
        GameoverController& over = MakeGameover();
        world.StepFrames(1);
        score->SetScore(c.score);
        world.Destroy(&marimo.gameObject());
        ASSERT_TRUE(RealSecondsUntil([&] { return over.IsGameOver(); })) << c.what;
        EXPECT_EQ(Time::TimeScale(), 0.0f) << c.what;
        EXPECT_TRUE(overScreen->ActiveSelf()) << c.what;
        EXPECT_EQ(highscore->GetText(), c.shown) << c.what;
        EXPECT_EQ(Settings::Shared().GetInt(GameoverController::HIGHSCORE_KEY), c.kept) << c.what;
        // Saved to the file at once.
        EXPECT_EQ(Settings::Open(Device::DataDirectory()).GetInt(GameoverController::HIGHSCORE_KEY), c.kept) << c.what;
        world.Destroy(&over.gameObject());
        Time::SetTimeScale(1.0f);
        world.StepFrames(1);
    }
    EXPECT_EQ(overSound.Plays(), 3);
    EXPECT_EQ(Count("e_game_over"), 3);
}

TEST_F(EndOfGameTest, TheNextGameOverShowsTheNewRecord) {
    Settings::Shared().SetInt(GameoverController::HIGHSCORE_KEY, 500);
    for (const char* shown : {"HIGHSCORE 500", "HIGHSCORE 800"}) {
        MarimoActor& marimo = MakeMarimo({0, 0, 0});
        GameoverController& over = MakeGameover();
        world.StepFrames(1);
        score->SetScore(800);
        world.Destroy(&marimo.gameObject());
        ASSERT_TRUE(RealSecondsUntil([&] { return over.IsGameOver(); }));
        EXPECT_EQ(highscore->GetText(), shown);
        world.Destroy(&over.gameObject());
        world.StepFrames(1);
    }
}

TEST_F(EndOfGameTest, RetryResumesTimeAndReloadsThePlayScene) {
    int loads = 0;
    world.RegisterScene(GameoverController::PLAY_SCENE, [&](World& w) {
        ++loads;
        w.CreateObject("play");
    });
    MakeMarimo({0, 0, 0});
    GameoverController& over = MakeGameover();
    world.StepFrames(1);
    KillSquad();
    ASSERT_TRUE(RealSecondsUntil([&] { return over.IsGameOver(); }));
    over._OnClickRetry();
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    world.StepFrames(1);
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(world.FindObjectsOfType<GameoverController>().empty());
}

TEST_F(EndOfGameTest, BothWatchersPollWhileTheTutorialHoldsTimeAtZero) {
    GameObject& tutorial = world.CreateObject("Tutorial");
    GameObject& page = world.CreateObject("Page", &tutorial.transform());
    tutorial.AddComponentWith<TutorialManager>([&](TutorialManager& t) { t.tutorialScreens = {&page}; });
    MakeMarimo({0, 0, 0});
    BaseParts base = MakeBase("Base", {2});
    GameoverController& over = MakeGameover();
    GameclearController& clear = MakeGameclear();
    world.StepFrames(1);
    ASSERT_EQ(Time::TimeScale(), 0.0f);

    Complete(base);
    auto clearAfter = RealSecondsUntil([&] { return clear.IsCleared(); });
    ASSERT_TRUE(clearAfter);
    EXPECT_LE(*clearAfter, 0.1 + 1.0 / 60.0);
    KillSquad();
    auto overAfter = RealSecondsUntil([&] { return over.IsGameOver(); });
    ASSERT_TRUE(overAfter);
    EXPECT_LE(*overAfter, 0.1 + 2.0 / 60.0);  // the marimo leaves at the end of a frame
    EXPECT_EQ(Time::GameTime(), 0.0);
}

TEST_F(EndOfGameTest, TwoBasesClearOnlyWhenBothAreCompleteAndOnce) {
    MakeMarimo({0, 0, 0});
    BaseParts first = MakeBase("First", {2, 3});
    BaseParts second = MakeBase("Second", {4}, {10, 0, 0});
    GameclearController& clear = MakeGameclear();
    world.StepFrames(1);
    Complete(first);
    world.StepSeconds(1.0f);
    EXPECT_FALSE(clear.IsCleared());
    EXPECT_FALSE(clearScreen->ActiveSelf());

    Complete(second);
    auto after = RealSecondsUntil([&] { return clear.IsCleared(); });
    ASSERT_TRUE(after);
    EXPECT_LE(*after, 0.1 + 1.0 / 60.0);
    EXPECT_TRUE(clearScreen->ActiveSelf());
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    EXPECT_EQ(clearSound.Plays(), 1);
    world.StepSeconds(2.0f);
    EXPECT_EQ(Count("e_game_clear"), 1);
}

TEST_F(EndOfGameTest, ASceneWithoutBasesIsNeverCleared) {
    MakeMarimo({0, 0, 0});
    GameclearController& clear = MakeGameclear();
    world.StepSeconds(3.0f);
    EXPECT_FALSE(clear.IsCleared());
    EXPECT_EQ(Count("e_game_clear"), 0);
}

TEST_F(EndOfGameTest, AfterContinueLosingTheSquadStillEndsTheRun) {
    MakeMarimo({0, 0, 0});
    BaseParts base = MakeBase("Base", {1});
    GameoverController& over = MakeGameover();
    GameclearController& clear = MakeGameclear();
    Ref<GameObject> clearObject(&clear.gameObject());
    world.StepFrames(1);
    Complete(base);
    ASSERT_TRUE(RealSecondsUntil([&] { return clear.IsCleared(); }));
    clear._OnClickContinue();
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    world.StepFrames(1);
    EXPECT_FALSE(clearObject);  // the clear screen went with it

    world.StepSeconds(1.0f);
    EXPECT_FALSE(over.IsGameOver());
    KillSquad();
    ASSERT_TRUE(RealSecondsUntil([&] { return over.IsGameOver(); }));
    EXPECT_EQ(Count("e_game_over"), 1);
    EXPECT_EQ(Count("e_game_clear"), 1);
}

TEST_F(EndOfGameTest, MissingSoundsAreSkipped) {
    MakeMarimo({0, 0, 0});
    BaseParts base = MakeBase("Base", {1});
    GameoverController& over = MakeGameover();
    GameclearController& clear = MakeGameclear();
    over.sfx = nullptr;
    clear.sfx = nullptr;
    world.StepFrames(1);
    Complete(base);
    KillSquad();
    ASSERT_TRUE(RealSecondsUntil([&] { return over.IsGameOver() && clear.IsCleared(); }));
    EXPECT_EQ(overSound.Plays() + clearSound.Plays(), 0);
}

TEST_F(EndOfGameTest, APlaySceneWithoutAScoreManagerIsRefusedByName) {
    testing::LogLines log;
    world.Destroy(&score->gameObject());
    world.StepFrames(1);
    MakeGameover();
    world.StepFrames(1);
    auto errors = log.Of(LogType::Exception);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("ScoreManager"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace marimo
