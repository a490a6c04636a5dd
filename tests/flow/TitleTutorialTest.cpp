/*
 * Drives the title screen and the tutorial through their button handlers and checks when each lets
 * the game go on. The title screen holds back its start button for a delay in game time and then
 * loads the play scene. The tutorial stops game time while it is enabled, shows one page at a time
 * and, after the last, logs the start of the game and removes itself. The handlers are called
 * directly, so they must cope with presses at the wrong moment themselves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/CountingCue.h"
#include "flow/AnalyticsManager.h"
#include "flow/FlowFixture.h"
#include "flow/TitleScreen.h"
#include "flow/TutorialManager.h"
#include "platform/core/Time.h"
#include "platform/testing/TestWorld.h"

namespace marimo {
namespace {

class TitleScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.RegisterScene("MainScene", [this](World& w) {
            ++mainLoads;
            w.CreateObject("play");
        });
        GameObject& screen = world.CreateObject("title");
        button = &world.CreateObject("start", &screen.transform());
        title = &screen.AddComponentWith<TitleScreen>([&](TitleScreen& t) {
            t.startButton = button;
            t.bgm = music.cue;
        });
    }

    TestWorld world;
    testing::CountingCue music{"title"};
    GameObject* button = nullptr;
    TitleScreen* title = nullptr;
    int mainLoads = 0;
};

// The delay is left at the screen's own default, which the steps close in on: the button is still
// hidden after 0.9 seconds and two frames, and shown 0.15 seconds later.
TEST_F(TitleScreenTest, APressBeforeTheDelayIsIgnoredAndOneAfterItStartsThePlayScene) {
    world.StepFrames(1);
    EXPECT_EQ(music.Plays(), 1);
    EXPECT_FALSE(button->ActiveSelf());
    title->_OnClickStart();
    world.StepSeconds(0.9f);
    title->_OnClickStart();
    // A requested scene load takes effect in a frame, so one is stepped before checking that the
    // early presses requested nothing.
    world.StepFrames(1);
    EXPECT_EQ(mainLoads, 0);
    EXPECT_FALSE(button->ActiveSelf());

    world.StepSeconds(0.15f);
    ASSERT_TRUE(button->ActiveSelf());
    title->_OnClickStart();
    world.StepFrames(1);
    EXPECT_EQ(mainLoads, 1);
    EXPECT_EQ(world.ActiveSceneName(), TitleScreen::PLAY_SCENE);
}

TEST_F(TitleScreenTest, TheDelayIsGameTime) {
    Time::SetTimeScale(0.0f);
    // Three seconds would be more than enough if the delay ran in real time; at scale 0 they add
    // nothing to it.
    world.StepSeconds(3.0f);
    EXPECT_FALSE(button->ActiveSelf());
    Time::SetTimeScale(1.0f);
    world.StepSeconds(1.1f);
    EXPECT_TRUE(button->ActiveSelf());
}

class TutorialTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Subscribing comes before the component is made, so that its first event is not missed.
        AnalyticsManager::Logged().Subscribe([this](const std::string& e) { events.push_back(e); });
        tutorialObject = &world.CreateObject("tutorial");
        for (int i = 0; i < 3; ++i) pages.push_back(&world.CreateObject("page" + std::to_string(i), &tutorialObject->transform()));
        tutorial = &tutorialObject->AddComponentWith<TutorialManager>([&](TutorialManager& t) {
            for (GameObject* p : pages) t.tutorialScreens.push_back(p);
        });
    }
    // Reads each page's own flag, which does not depend on whether the parent object is active.
    std::vector<bool> Shown() const {
        std::vector<bool> out;
        for (GameObject* p : pages) out.push_back(p->ActiveSelf());
        return out;
    }

    TestWorld world;
    GameObject* tutorialObject = nullptr;
    std::vector<GameObject*> pages;
    TutorialManager* tutorial = nullptr;
    std::vector<std::string> events;
};

TEST_F(TutorialTest, ThreePagesInTurnThenTheGameStartsAndResumes) {
    // The pause is in force before any frame has run, so no game time slips by before the first
    // page.
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    world.StepFrames(1);
    EXPECT_EQ(events, std::vector<std::string>{"f_tutorial_start"});
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false}));

    tutorial->_NextPage();
    EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false}));
    tutorial->_NextPage();
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true}));
    world.StepSeconds(5.0f);
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    EXPECT_EQ(Time::GameTime(), 0.0);

    tutorial->_NextPage();
    // The object still exists until the frame ends, so the handler can be called again; it must
    // not log a second f_game_start.
    tutorial->_NextPage();  // a second press in the same frame
    EXPECT_EQ(events, (std::vector<std::string>{"f_tutorial_start", "f_game_start"}));
    // A Ref turns false once its object is destroyed, which the raw pointer could not show.
    Ref<GameObject> gone(tutorialObject);
    world.StepFrames(1);
    EXPECT_FALSE(gone);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
}

// The pause belongs to being enabled, not to being created: switching the object off sets the
// scale to 1 and switching it on again stops time once more.
TEST_F(TutorialTest, DisablingTheTutorialResumesTheGame) {
    world.StepFrames(1);
    tutorialObject->SetActive(false);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    tutorialObject->SetActive(true);
    EXPECT_EQ(Time::TimeScale(), 0.0f);
}

TEST_F(TutorialTest, APageOutsideTheListIsRefused) {
    world.StepFrames(1);
    EXPECT_THROW(tutorial->UpdatePage(3), std::out_of_range);
    EXPECT_THROW(tutorial->UpdatePage(-1), std::out_of_range);
    // With three pages the valid indexes are 0 to 2. A refused index must leave the current page
    // showing, so the check has to come before any page is switched.
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false}));
}

TEST(TutorialEmptyTest, AnEmptyPageListIsAnErrorNamingTheObject) {
    TestWorld world;
    // The error does not reach the test as a throw; it arrives as a log line of type Exception, so
    // the log must be listening before the component exists.
    testing::LogLines log;
    world.CreateObject("empty tutorial").AddComponent<TutorialManager>();
    world.StepFrames(1);
    auto errors = log.Of(LogType::Exception);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("empty tutorial"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace marimo
