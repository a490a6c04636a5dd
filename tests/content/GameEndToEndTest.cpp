// The real game, headless, driven only through the input a finger gives: boot, the title's
// start button, the tutorial pages, steering on the play area, lifting to fight, picking an
// ability offer, and the end of the run.

#include <gtest/gtest.h>

#include "combat/Actor.h"
#include "content/GameContent.h"
#include "content/MainScene.h"
#include "content/TitleScene.h"
#include "economy/LevelManager.h"
#include "flow/FlowHost.h"
#include "platform/assets/AssetLoader.h"
#include "platform/backend/Platform.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/testing/TestWorld.h"
#include "platform/ui/Button.h"
#include "platform/ui/Joystick.h"
#include "squad/PlayerCursor.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "support/LogCapture.h"
#include "upgrades/abilities/AbilityButton.h"
#include "upgrades/abilities/AbilitySelector.h"

namespace marimo {
namespace {

struct GameEndToEnd : ::testing::Test {
    TestWorld world;
    testing::LogCapture log;
    std::shared_ptr<GameContent> content;

    void SetUp() override {
        Platform::Install(world);
        content = GameContent::Load(world, AssetLoader::DefaultRoot());
        FlowHost::Start(world, {true, "", ""}, content->flow);
        content->RegisterScenes(world);
        world.LoadScene(GameContent::BOOT_SCENE);
    }

    // Centre of a screen element, in output pixels.
    static glm::vec2 CenterOf(const GameObject& o) {
        auto corners = o.GetComponent<RectTransform>()->ScreenCorners();
        return (corners[0] + corners[2]) * 0.5f;
    }
    void Tap(glm::vec2 at) {
        Input::InjectPointerDown(0, at);
        world.StepFrames(1);
        Input::InjectPointerUp(0, at);
        world.StepFrames(1);
    }
    template <class Pred>
    bool StepUntil(Pred done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            if (done()) return true;
            world.StepFrames(1);
        }
        return done();
    }
    static AbilitySelector* Selector() { return World::Current().FindObjectOfType<AbilitySelector>(); }
    static bool OfferOpen() {
        AbilitySelector* s = Selector();
        return s && s->cg && s->cg->Interactable() && !s->CurrentAbilityItems().empty();
    }
};

TEST_F(GameEndToEnd, FromTheTitleThroughAFightToALevelUpAndAnOfferPick) {
    ASSERT_TRUE(StepUntil([&] { return world.ActiveSceneName() == TitleScene::NAME; }, 1.0f));
    GameObject* start = world.FindObject("StartButton");
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(StepUntil([&] { return start->ActiveSelf(); }, 5.0f));
    Tap(CenterOf(*start));
    ASSERT_TRUE(StepUntil([&] { return world.ActiveSceneName() == MainScene::NAME; }, 1.0f));
    world.StepFrames(2);

    // A first run opens the tutorial, game paused; page through it with its Next button.
    ASSERT_EQ(Time::TimeScale(), 0.0f) << "the tutorial holds the game on a first run";
    for (int page = 0; page < 10 && Time::TimeScale() == 0.0f; ++page) {
        Button* next = nullptr;
        for (Button* b : world.FindObjectsOfType<Button>())
            if (b->gameObject().Name() == "Next" && b->IsInteractable()) next = b;
        ASSERT_NE(next, nullptr);
        Tap(CenterOf(next->gameObject()));
        world.StepFrames(2);
    }
    ASSERT_EQ(Time::TimeScale(), 1.0f) << "reading the last page starts the game";

    // Drag across the play area to walk the squad a little, then lift to send it fighting.
    const glm::vec2 middle{Screen::Width() * 0.5f, Screen::Height() * 0.6f};
    Input::InjectPointerDown(0, middle);
    for (int i = 1; i <= 30; ++i) {
        Input::InjectPointerMove(0, middle + glm::vec2(0.0f, -3.0f * i));
        world.StepFrames(1);
    }
    Input::InjectPointerUp(0, middle + glm::vec2(0.0f, -90.0f));

    // Fighting near the cursor earns gold; the first level-up opens an offer.
    ASSERT_TRUE(StepUntil([&] { return OfferOpen(); }, 120.0f)) << "no level-up within two minutes";
    EXPECT_GE(LevelManager::Current()->Level0(), 1);
    EXPECT_EQ(Time::TimeScale(), 0.0f) << "an open offer pauses the game";
    // Its buttons take presses only after the input delay of real time.
    world.StepSeconds(AbilitySelector::INPUT_DELAY_REAL_SECONDS + 0.1f);
    AbilityButton* choice = world.FindObjectOfType<AbilityButton>();
    ASSERT_NE(choice, nullptr);
    Tap(CenterOf(choice->gameObject()));
    ASSERT_TRUE(StepUntil([&] { return Time::TimeScale() == 1.0f; }, 2.0f)) << "the pick closes the offer";
    EXPECT_FALSE(Selector()->OwnedAbilities().empty() && AbilitySelector::ActiveAbilities().empty())
        << "the pick took effect";

    world.StepSeconds(10.0f);
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}

// A level-up offer that opens while the finger steers pauses the game but keeps the drag: when
// it closes with the finger still down, steering goes on from where the finger is.
TEST_F(GameEndToEnd, AFingerHeldThroughALevelUpOfferSteersOnWhenItCloses) {
    world.LoadScene(MainScene::NAME);
    world.StepFrames(3);
    // Past the first-run pages.
    for (int page = 0; page < 10 && Time::TimeScale() == 0.0f; ++page) {
        Button* next = nullptr;
        for (Button* b : world.FindObjectsOfType<Button>())
            if (b->gameObject().Name() == "Next" && b->IsInteractable()) next = b;
        if (!next) break;
        Tap(CenterOf(next->gameObject()));
        world.StepFrames(2);
    }
    ASSERT_EQ(Time::TimeScale(), 1.0f);
    const glm::vec2 middle{Screen::Width() * 0.5f, Screen::Height() * 0.6f};
    Input::InjectPointerDown(0, middle);
    for (int i = 1; i <= 10; ++i) {
        Input::InjectPointerMove(0, middle + glm::vec2(3.0f * i, 0.0f));
        world.StepFrames(1);
    }
    Joystick* stick = world.FindObjectOfType<Joystick>();
    ASSERT_TRUE(stick->IsHeld());
    LevelManager* level = LevelManager::Current();
    while (level->Level0() == 0) level->GetGold();
    world.StepFrames(3);
    ASSERT_EQ(Time::TimeScale(), 0.0f) << "the offer is open";
    EXPECT_TRUE(stick->IsHeld()) << "the offer opening ended the drag";
    world.StepSeconds(AbilitySelector::INPUT_DELAY_REAL_SECONDS + 0.1f);
    Input::InjectPointerMove(0, middle + glm::vec2(60.0f, 0.0f));
    world.StepFrames(2);
    EXPECT_TRUE(stick->IsHeld()) << "moving the held finger over the offer ended the drag";
    // The single touch is the steering finger: the offer is answered through its buttons' click.
    for (int k = 0; k < 5 && Time::TimeScale() == 0.0f; ++k) {
        AbilityButton* choice = world.FindObjectOfType<AbilityButton>();
        ASSERT_NE(choice, nullptr);
        choice->_OnClick();
        world.StepFrames(3);
    }
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_TRUE(stick->IsHeld()) << "the offer closing ended the drag";
    auto* cursor = PlayerCursor::Current();
    const glm::vec3 before = cursor->transform().Position();
    for (int i = 0; i < 30; ++i) {
        Input::InjectPointerMove(0, middle + glm::vec2(60.0f + i, 0.0f));
        world.StepFrames(1);
    }
    EXPECT_GT(cursor->transform().Position().x, before.x + 0.5f) << "steering goes on";
}

}  // namespace
}  // namespace marimo
