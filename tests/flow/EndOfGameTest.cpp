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
        overBadge = &world.CreateObject("NewBest", &overScreen->transform());
        return go.AddComponentWith<GameoverController>([&](GameoverController& c) {
            c.sfx = overSound.cue;
            c.gameOverScreen = overScreen;
            c.highscoreText = highscore;
            c.newBestBadge = overBadge;
        });
    }
    GameclearController& MakeGameclear() {
        World::ConstructionScope scope(world);
        GameObject& go = world.CreateObject("Gameclear");
        clearScreen = &world.CreateObject("GameClearScreen", &go.transform());
        clearScreen->SetActive(false);
        clearHighscore = &world.CreateObject("Highscore", &clearScreen->transform()).AddComponent<Text>();
        clearBadge = &world.CreateObject("NewBest", &clearScreen->transform());
        return go.AddComponentWith<GameclearController>([&](GameclearController& c) {
            c.sfx = clearSound.cue;
            c.gameClearScreen = clearScreen;
            c.highscoreText = clearHighscore;
            c.newBestBadge = clearBadge;
        });
    }
    // Every objective met; the totems are made but still falling.
    void Complete(BaseParts& p) {
        while (p.base->CurrentTotemCount() < p.base->MaxTotemCount()) p.base->GoldIncrease(p.base->GoldObjective());
    }
    // Every objective met and every totem landed (their drops run in game time).
    void CompleteAndLand(BaseParts& p) {
        Complete(p);
        for (const auto& totem : p.base->CurrentTotems())
            if (Totem* t = totem.Get(); t && !t->Landed()) t->_OnDropped();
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
    Text* clearHighscore = nullptr;
    GameObject* overBadge = nullptr;
    GameObject* clearBadge = nullptr;
};

TEST_F(EndOfGameTest, TheScreenShowsThePreviousBestAndTheLargerIsStored) {
    struct Case {
        const char* what;
        std::optional<int> stored;
        int score;
        const char* shown;
        int kept;
        bool newBest;
    } cases[] = {
        {"a new record", 500, 800, "HIGHSCORE 500", 800, true},
        {"under the record", 500, 300, "HIGHSCORE 500", 500, false},
        {"equal to the record", 500, 500, "HIGHSCORE 500", 500, false},
        {"nothing stored yet", std::nullopt, 300, "HIGHSCORE 0", 300, true},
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
        EXPECT_EQ(overBadge->ActiveSelf(), c.newBest) << c.what;
        EXPECT_EQ(Settings::Shared().GetInt(GameoverController::HIGHSCORE_KEY), c.kept) << c.what;
        // Saved to the file at once.
        EXPECT_EQ(Settings::Open(Device::DataDirectory()).GetInt(GameoverController::HIGHSCORE_KEY), c.kept) << c.what;
        world.Destroy(&over.gameObject());
        Time::SetTimeScale(1.0f);
        world.StepFrames(1);
    }
    EXPECT_EQ(overSound.Plays(), 4);
    EXPECT_EQ(Count("e_game_over"), 4);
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

    CompleteAndLand(base);  // by hand: a drop cannot play with the clock stopped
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
    CompleteAndLand(first);
    world.StepSeconds(1.0f);
    EXPECT_FALSE(clear.IsCleared());
    EXPECT_FALSE(clearScreen->ActiveSelf());

    CompleteAndLand(second);
    auto after = RealSecondsUntil([&] { return clear.IsCleared(); });
    ASSERT_TRUE(after);
    EXPECT_LE(*after, 0.1 + 1.0 / 60.0);
    EXPECT_TRUE(clearScreen->ActiveSelf());
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    EXPECT_EQ(clearSound.Plays(), 1);
    world.StepSeconds(2.0f);
    EXPECT_EQ(Count("e_game_clear"), 1);
}

TEST_F(EndOfGameTest, TheClearWaitsForTheLastTotemToLandSoItsScoreCounts) {
    MakeMarimo({0, 0, 0});
    BaseParts base = MakeBase("Base", {1, 1});
    GameclearController& clear = MakeGameclear();
    world.StepFrames(1);
    Complete(base);
    ASSERT_TRUE(base.base->TotemComplete());
    Totem* last = base.base->CurrentTotems().back().Get();
    ASSERT_NE(last, nullptr);
    ASSERT_FALSE(last->Landed());
    int scoreAtClear = -1;
    for (int i = 0; i < 300 && !clear.IsCleared(); ++i) {
        world.StepFrames(1);
        if (clear.IsCleared()) scoreAtClear = score->Score();
        if (!last->Landed()) {
            EXPECT_FALSE(clear.IsCleared()) << "cleared while the last totem was still falling";
        }
    }
    ASSERT_TRUE(clear.IsCleared());
    EXPECT_TRUE(last->Landed());
    EXPECT_EQ(scoreAtClear, 2 * Totem::SCORE_PER_TOTEM) << "both landings counted before the clock stopped";
}

TEST_F(EndOfGameTest, AClearedRunStoresTheBestAndBothScreensCompareWithTheBestAtTheStart) {
    struct Case {
        const char* what;
        std::optional<int> stored;
        int clearScore;
        int fallScore;  // after Continue
        bool clearBest, fallBest;
        int keptAtClear, keptAtFall;
    } cases[] = {
        {"a record at the clear, more after it", 500, 800, 900, true, true, 800, 900},
        {"a record only after the clear", 500, 300, 700, false, true, 500, 700},
        {"under the record throughout", 500, 300, 400, false, false, 500, 500},
        {"nothing stored yet", std::nullopt, 200, 200, true, true, 200, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settings::Shared().DeleteAll();
        if (c.stored) Settings::Shared().SetInt(GameoverController::HIGHSCORE_KEY, *c.stored);
        const std::string shown = "HIGHSCORE " + std::to_string(c.stored.value_or(0));
        MakeMarimo({0, 0, 0});
        BaseParts base = MakeBase("Base", {1});
        GameoverController& over = MakeGameover();
        GameclearController& clear = MakeGameclear();
        world.StepFrames(1);
        CompleteAndLand(base);
        score->SetScore(c.clearScore);
        ASSERT_TRUE(RealSecondsUntil([&] { return clear.IsCleared(); }));
        EXPECT_EQ(clearHighscore->GetText(), shown);
        EXPECT_EQ(clearBadge->ActiveSelf(), c.clearBest);
        EXPECT_EQ(Settings::Shared().GetInt(GameoverController::HIGHSCORE_KEY), c.keptAtClear);
        EXPECT_EQ(Settings::Open(Device::DataDirectory()).GetInt(GameoverController::HIGHSCORE_KEY), c.keptAtClear)
            << "saved at once";

        clear._OnClickContinue();
        world.StepFrames(1);
        score->SetScore(c.fallScore);
        KillSquad();
        ASSERT_TRUE(RealSecondsUntil([&] { return over.IsGameOver(); }));
        EXPECT_EQ(highscore->GetText(), shown) << "the best from before the run, not the clear's";
        EXPECT_EQ(overBadge->ActiveSelf(), c.fallBest);
        EXPECT_EQ(Settings::Shared().GetInt(GameoverController::HIGHSCORE_KEY), c.keptAtFall);

        world.Destroy(&over.gameObject());
        world.Destroy(&base.base->gameObject());
        Time::SetTimeScale(1.0f);
        world.StepFrames(1);
    }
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
    CompleteAndLand(base);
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
    CompleteAndLand(base);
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
