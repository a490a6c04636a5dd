// The monkey bot's checks on the real play scene, each rule broken on purpose, and a monkey run
// that repeats itself from its seed.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "autoplay/AutoplayRun.h"
#include "boot/GameBoot.h"
#include "autoplay/PlayInvariants.h"
#include "content/GameContent.h"
#include "combat/Actor.h"
#include "economy/GoldManager.h"
#include "economy/ScoreManager.h"
#include "flow/PauseMenu.h"
#include "flow/TutorialManager.h"
#include "platform/assets/AssetRoot.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/testing/TestWorld.h"
#include "upgrades/abilities/AbilityButton.h"
#include "upgrades/abilities/AbilitySelector.h"

namespace marimo {
namespace {

// Runs the play scene with a PlayInvariants looking on after each frame. The members are public
// because the case functions below receive the fixture by reference and call its helpers from
// outside.
class PlayInvariantsTest : public ::testing::Test {
public:
    void SetUp() override {
        Log::SetEcho(false);
        world = std::make_unique<TestWorld>(5);
        content = GameBoot::Prepare(*world, AssetRoot::Path());
        // A new checker and a frame count of zero keep breaks from an earlier case out of the next
        // one.
        invariants = std::make_unique<PlayInvariants>();
        frame = 0;
        world->LoadScene("MainScene");
        // These frames are checked too, with the tutorial already up, so the start of the scene
        // must itself break no rule.
        Step(3);
    }
    void TearDown() override {
        // The checker goes first, then the world it was looking at.
        invariants.reset();
        world.reset();
        Log::SetEcho(true);
    }

    // The check follows every single frame, so a state that lasts one frame is still seen. Frame
    // numbers start at 1.
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) {
            world->StepFrames(1);
            invariants->AfterFrame(*world, ++frame);
        }
    }
    // Pages through the tutorial the scene starts with: play runs.
    void EndTutorial() {
        // The limit of 20 pages turns a tutorial that never ends into a failure instead of an
        // endless loop. The manager is looked up anew each time because it is gone after the last
        // page.
        for (int i = 0; i < 20; ++i) {
            TutorialManager* t = world->FindObjectOfType<TutorialManager>();
            if (!t) break;
            t->_NextPage();
            Step(1);
        }
        ASSERT_EQ(world->FindObjectOfType<TutorialManager>(), nullptr);
    }

    // Needs the play scene to be loaded: the result of the lookup is dereferenced unchecked.
    AbilitySelector& Offer() { return *world->FindObjectOfType<AbilitySelector>(); }
    // Counts living player actors; each true condition adds 1.
    static int Squad() {
        int n = 0;
        for (const Actor* a : Actor::CurrentActiveInstances()) n += a->Team() == Team::Player && !a->IsDied();
        return n;
    }

    // Held by pointer so that SetUp can build a new world in the middle of a test.
    std::unique_ptr<TestWorld> world;
    std::shared_ptr<GameContent> content;
    std::unique_ptr<PlayInvariants> invariants;
    uint64_t frame = 0;
};

TEST_F(PlayInvariantsTest, EachRuleBrokenOnPurposeIsCaughtAndPlayAsItIsBreaksNone) {
    const struct {
        const char* what;
        std::function<void(PlayInvariantsTest&)> act;
        const char* expected;  // in the first break; empty: none at all
    } cases[] = {
        {"the tutorial, then play, then the pause menu and back",
         [](PlayInvariantsTest& t) {
             t.EndTutorial();
             PauseMenu::Current()->Open();
             t.Step(5);
             PauseMenu::Current()->Close();
             t.Step(5);
         },
         ""},
        {"the clock runs under the tutorial",
         [](PlayInvariantsTest& t) {
             // Under the tutorial the clock should stand, so forcing it to run for one frame is
             // the break. The next case does the reverse and stops it with no screen up.
             Time::SetTimeScale(1.0f);
             t.Step(1);
         },
         "time scale 1.000000 with the tutorial up"},
        {"the clock stops with nothing up",
         [](PlayInvariantsTest& t) {
             t.EndTutorial();
             Time::SetTimeScale(0.0f);
             t.Step(1);
         },
         "time scale 0.000000 with no stopping screen up"},
        {"the menu closes under how to play",
         [](PlayInvariantsTest& t) {
             t.EndTutorial();
             PauseMenu::Current()->Open();
             t.Step(2);
             PauseMenu::Current()->_OnClickHowToPlay();
             t.Step(2);
             PauseMenu::Current()->Close();
             // A running clock under the tutorial would be a break of its own, and only the first
             // break is compared with the expected text.
             Time::SetTimeScale(0.0f);  // only the order is wrong here
             t.Step(1);
         },
         "the pause menu (layer 50) closed under the tutorial (layer 60)"},
        {"gold moves under the pause menu",
         [](PlayInvariantsTest& t) {
             t.EndTutorial();
             PauseMenu::Current()->Open();
             // The checker sees the game only after a frame, so it needs frames with the menu up
             // to compare the changed gold with. The offer case below does the same for the score.
             t.Step(2);
             GoldManager::Current()->SetGold(GoldManager::Current()->Gold() + 5);
             t.Step(1);
         },
         "play moved while the clock stood under the pause menu (gold"},
        {"the score moves under an offer",
         [](PlayInvariantsTest& t) {
             t.EndTutorial();
             t.Offer().ShowAbilities(1);
             t.Step(2);
             ScoreManager::Current()->SetScore(ScoreManager::Current()->Score() + 10);
             t.Step(1);
         },
         "play moved while the clock stood under the ability offer (score"},
        {"an offer's choice brings a marimo while the clock stands",
         [](PlayInvariantsTest& t) {
             t.EndTutorial();
             AbilitySelector& offer = t.Offer();
             offer.ShowAbilities(1);
             t.Step(2);
             // Counted before the choice, so the result can be compared with exactly one more.
             const int squad = t.Squad();
             // The second button is always one that brings a marimo.
             std::vector<AbilityButton*> buttons;
             // Children without an AbilityButton are skipped, so index 1 is the second button
             // whatever else the layout holds.
             for (Transform* child : offer.buttonLayout->transform().Children())
                 if (auto* button = child->gameObject().GetComponent<AbilityButton>()) buttons.push_back(button);
             ASSERT_GE(buttons.size(), 2u);
             buttons[1]->_OnClick();
             t.Step(2);
             // The choice adds a marimo while time is stopped, and the empty expectation says this
             // is allowed, unlike the gold and score changes above.
             EXPECT_EQ(t.Squad(), squad + 1);
         },
         ""},
        {"an error is logged",
         [](PlayInvariantsTest& t) {
             Log::Error("something broke");
             t.Step(1);
         },
         "Error logged: something broke"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The test framework has already run SetUp once, so that world is taken down first; each
        // case then starts from a fresh scene with the tutorial up. The framework's own TearDown
        // ends the last one.
        TearDown();
        SetUp();
        // The streamed text is evaluated only on failure, so front() is not called on an empty
        // list.
        ASSERT_EQ(invariants->Breaks(), 0) << invariants->FirstBreaks().front();
        c.act(*this);
        if (std::string(c.expected).empty()) {
            EXPECT_EQ(invariants->Breaks(), 0) << invariants->FirstBreaks().front();
        } else {
            // Stops here if nothing was caught, because the next check reads the first break.
            ASSERT_GT(invariants->Breaks(), 0);
            EXPECT_NE(invariants->FirstBreaks().front().find(c.expected), std::string::npos)
                << invariants->FirstBreaks().front();
        }
    }
}

TEST(MonkeyRunTest, ASeedPlaysTheSameMonkeyRunTwice) {
    Log::SetEcho(false);
    // Builds and destroys a whole world per call, so the second run can inherit nothing from the
    // first through it. The same seed goes to the world and to the bot's options.
    auto play = [] {
        TestWorld world(11);
        std::shared_ptr<GameContent> content = GameBoot::Prepare(world, AssetRoot::Path());
        world.LoadScene(GameContent::BOOT_SCENE);
        AutoplayOptions options;
        options.seed = 11;
        options.seconds = 40.0;
        options.bot = BotKind::Monkey;
        return AutoplayRun::Play(world, options);
    };
    const RunSummary first = play();
    EXPECT_EQ(first.bot, "monkey");
    // Makes sure the summary carries the count of broken rules, which brings it into the
    // comparison below.
    EXPECT_NE(first.ToJson(false).find("\"breaks\": "), std::string::npos);
    // The argument false leaves out the timing section, whose measurements would differ between
    // two identical runs.
    EXPECT_EQ(play().ToJson(false), first.ToJson(false));
    Log::SetEcho(true);
}

}  // namespace
}  // namespace marimo
