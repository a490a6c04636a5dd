/*
 * Drives totem bases with direct gold deliveries and checks what follows in the managers, the
 * indicators and the scene. A delivery that meets the current objective creates a totem at once
 * and moves the base to its next objective. The totem's landing, 0.4 s later, is what brings score
 * and energy. Tests therefore step one frame after building a base, deliver gold, check the
 * immediate effects, and then step further frames or seconds for the displays and the landing. The
 * world, the managers and MakeBase come from the shared fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "economy/EconomyFixture.h"
#include "support/LogCapture.h"
#include "support/ThrownMessage.h"

namespace marimo::testing {
namespace {

class TotemBaseTest : public EconomyTest {};

glm::vec3 LocalOf(const Ref<Totem>& totem) { return totem->transform().LocalPosition(); }

TEST_F(TotemBaseTest, ObjectivesRunInOrderAndStackTotems) {
    BaseParts p = MakeBase("Base", {3, 5});
    world.StepFrames(1);
    // The collector shows the gold still missing, so with nothing collected it equals the first
    // objective.
    EXPECT_EQ(p.base->GoldObjective(), 3);
    EXPECT_EQ(p.collector->GoldLeft(), 3);

    // The third unit meets the objective of 3. Without stepping a frame, the totem exists, the
    // collected gold is back at 0 and the objective is 5.
    for (int i = 0; i < 3; ++i) p.base->GoldIncrease(1);
    ASSERT_EQ(p.base->CurrentTotemCount(), 1);
    EXPECT_EQ(p.base->CurrentTotems()[0]->transform().Parent(), &p.totemGroup->transform());
    EXPECT_EQ(LocalOf(p.base->CurrentTotems()[0]), glm::vec3(0.0f));
    EXPECT_EQ(p.base->GoldObjective(), 5);
    EXPECT_EQ(p.base->CollectedGold(), 0);
    EXPECT_EQ(p.collector->GoldLeft(), 5);
    world.StepFrames(1);
    // The counters are read only after a frame has been stepped, unlike the base's own values
    // above. This pointer is used again after completion to show which values remain.
    CounterText* goldCounter = p.indicator->ObjectiveGoldIndicator();
    EXPECT_EQ(goldCounter->CurrentCount(), 0);
    EXPECT_EQ(goldCounter->MaxCount(), 5);
    EXPECT_EQ(p.indicator->TotemLevelIndicator()->CurrentCount(), 1);
    EXPECT_EQ(p.indicator->TotemLevelIndicator()->MaxCount(), 2);
    EXPECT_TRUE(p.indicatorPanel->ActiveSelf());

    for (int i = 0; i < 5; ++i) p.base->GoldIncrease(1);
    ASSERT_EQ(p.base->CurrentTotemCount(), 2);
    // Totems stack upwards by their index: the first sits at height 0 and the second at one
    // kSpacing, both relative to the totem group.
    EXPECT_EQ(LocalOf(p.base->CurrentTotems()[1]), glm::vec3(0.0f, kSpacing, 0.0f));
    EXPECT_TRUE(p.base->TotemComplete());
    world.StepFrames(1);
    EXPECT_FALSE(p.indicatorPanel->ActiveSelf());
    // Completion deactivates the navigator's object but keeps it, so the pointer must still be
    // valid here.
    ASSERT_NE(p.base->Navigator(), nullptr);
    EXPECT_FALSE(p.base->Navigator()->gameObject().ActiveSelf());
    EXPECT_EQ(p.indicator->TotemLevelIndicator()->CurrentCount(), 2);
    EXPECT_EQ(goldCounter->MaxCount(), 5) << "the objective counter keeps its last values once complete";

    p.base->GoldIncrease(4);  // a stray delivery to a complete base changes nothing
    EXPECT_EQ(p.base->CurrentTotemCount(), 2);
}

// The 10 delivered would cover both 3 and 5, yet only the first objective is met. The 7 left over
// are not carried on: the collected gold is 0 and the full 5 are still to be brought.
TEST_F(TotemBaseTest, AnOvershootingDeliveryMakesOneTotemAndDropsTheSurplus) {
    BaseParts p = MakeBase("Base", {3, 5, 8});
    world.StepFrames(1);
    p.base->GoldIncrease(10);
    EXPECT_EQ(p.base->CurrentTotemCount(), 1);
    EXPECT_EQ(p.base->GoldObjective(), 5);
    EXPECT_EQ(p.base->CollectedGold(), 0);
    EXPECT_EQ(p.collector->GoldLeft(), 5);
}

TEST_F(TotemBaseTest, TheShadowShowsFromTheFirstTotemsCreation) {
    BaseParts p = MakeBase("Base", {2, 2});
    world.StepFrames(1);
    EXPECT_FALSE(p.shadow->Enabled());
    p.base->GoldIncrease(2);
    // One frame is far shorter than the 0.4 s drop, so the totem is still in the air when the
    // shadow and the score are checked.
    world.StepFrames(1);
    EXPECT_TRUE(p.shadow->Enabled()) << "shown at creation, before the totem lands";
    EXPECT_EQ(score->Score(), 0) << "not landed yet";
}

TEST_F(TotemBaseTest, TheNavigatorPointsAtTheBaseUnderTheAnchoringRoot) {
    BaseParts p = MakeBase("Base", {2});
    world.StepFrames(1);
    UITotemNavigator* arrow = p.base->Navigator();
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->target.Get(), &p.base->gameObject());
    EXPECT_EQ(arrow->transform().Parent(), &anchoring.manager->transform());
    EXPECT_TRUE(arrow->gameObject().ActiveSelf());
}

TEST_F(TotemBaseTest, ALandedTotemRaisesEnergyAndScoreAndDropsTheBase) {
    BaseParts p = MakeBase("Base", {1, 1});
    world.StepFrames(1);
    // The starting energy is remembered, so the later checks measure only what the landing adds.
    const int energyBefore = energy->Energy();
    p.base->GoldIncrease(1);
    ASSERT_EQ(p.base->CurrentTotemCount(), 1);
    EXPECT_EQ(capacity->Capacity(), 5) << "capacity rises at creation";
    EXPECT_EQ(energy->Energy(), energyBefore);
    EXPECT_FALSE(p.animator->IsTriggerSet("drop"));

    // The drop animation lands at 0.4 s.
    world.StepSeconds(0.3f);
    EXPECT_EQ(score->Score(), 0);
    // The steps bracket the landing: 0.3 s is before the 0.4 s mark and 0.5 s is after it. Score,
    // energy, the build sound and the base's "drop" trigger all arrive between the two.
    world.StepSeconds(0.2f);
    EXPECT_EQ(score->Score(), 100);
    EXPECT_EQ(energy->Energy(), energyBefore + kEnergyPerTotem);
    EXPECT_EQ(buildSound.Plays(), 1);
    EXPECT_TRUE(p.animator->IsTriggerSet("drop"));
    world.StepSeconds(1.0f);
    EXPECT_EQ(score->Score(), 100) << "lands once";
}

TEST_F(TotemBaseTest, AnItemAKillAndALandedTotemScore120) {
    Text& text = score->gameObject().AddComponent<Text>();
    score->text = &text;
    BaseParts p = MakeBase("Base", {1});
    world.StepFrames(1);
    score->SetScore(score->Score() + 10);  // a claimed item
    score->SetScore(score->Score() + 10);  // a killed enemy
    // The single objective of 1 is met at once, and the 0.5 s that follow include the landing. The
    // total is 10 + 10 + 100 = 120, and the text must follow it.
    p.base->GoldIncrease(1);
    world.StepSeconds(0.5f);
    EXPECT_EQ(score->Score(), 120);
    EXPECT_EQ(text.GetText(), "SCORE 120");
}

TEST_F(TotemBaseTest, TwoTotemsAtTwoBasesRaiseTheCapacityToSix) {
    BaseParts a = MakeBase("A", {1, 1}, {-4, 0, 0});
    BaseParts b = MakeBase("B", {1, 1}, {4, 0, 0});
    world.StepFrames(1);
    a.base->GoldIncrease(1);
    b.base->GoldIncrease(1);
    // One totem gives a capacity of 5 in the landing test, and a second one gives 6 even though it
    // stands on another base. The event numbers also run across bases: B's first totem is reported
    // as number 2.
    EXPECT_EQ(capacity->Capacity(), 6);
    EXPECT_EQ(events, (std::vector<std::string>{"e_totem_1", "e_totem_2"}));
}

TEST_F(TotemBaseTest, WithoutEnergyOrCapacityManagersThoseStepsAreSkipped) {
    // Both managers are destroyed before the base is built and before the first frame, so the
    // totem is created and lands without them. Landing still scores 100, while no totem event is
    // recorded.
    world.Destroy(&energy->gameObject());
    world.Destroy(&capacity->gameObject());
    BaseParts p = MakeBase("Base", {1, 1});
    world.StepFrames(1);
    p.base->GoldIncrease(1);
    world.StepSeconds(0.5f);
    EXPECT_EQ(p.base->CurrentTotemCount(), 1);
    EXPECT_EQ(score->Score(), 100);
    EXPECT_TRUE(events.empty());
}

TEST_F(TotemBaseTest, ALandingWithoutAScoreManagerIsAnError) {
    BaseParts p = MakeBase("Base", {1, 1});
    world.StepFrames(1);
    p.base->GoldIncrease(1);
    // The score manager goes after the totem's creation but before its landing. The single frame
    // lets the removal take effect and is too short for the drop animation to land by itself, so
    // the direct call below is the first landing and its exception can be caught here.
    world.Destroy(&score->gameObject());
    world.StepFrames(1);
    Totem* totem = p.base->CurrentTotems()[0].Get();
    EXPECT_EQ(ThrownMessage<std::logic_error>([&] { totem->_OnDropped(); }),
              "Totem \"Totem\" landed with no current ScoreManager");
}

TEST_F(TotemBaseTest, ATotemShowsOneOfItsSprites) {
    BaseParts p = MakeBase("Base", {1, 1});
    world.StepFrames(1);
    p.base->GoldIncrease(1);
    auto* renderer = p.base->CurrentTotems()[0]->GetComponent<SpriteRenderer>();
    ASSERT_NE(renderer->GetSprite(), nullptr);
    // Which sprite is chosen is left open; the test only requires one from the fixture's list.
    EXPECT_NE(std::find(totemSprites.begin(), totemSprites.end(), renderer->GetSprite()), totemSprites.end());
}

TEST_F(TotemBaseTest, EnabledBasesAreActiveInstances) {
    BaseParts a = MakeBase("A", {1});
    BaseParts b = MakeBase("B", {1});
    // Bases are listed as soon as they are enabled, in that order, and leave the list as soon as
    // they are deactivated. A destroyed base is checked only after a frame has been stepped.
    EXPECT_EQ(TotemBase::ActiveInstances(), (std::vector<TotemBase*>{a.base, b.base}));
    a.base->gameObject().SetActive(false);
    EXPECT_EQ(TotemBase::ActiveInstances(), (std::vector<TotemBase*>{b.base}));
    a.base->gameObject().SetActive(true);
    world.Destroy(&b.base->gameObject());
    world.StepFrames(1);
    EXPECT_EQ(TotemBase::ActiveInstances(), (std::vector<TotemBase*>{a.base}));
}

TEST_F(TotemBaseTest, ABaseWithoutObjectivesReportsItOnItsFirstFrame) {
    // The capture must exist before the frame in which the base reports its error. The base's name
    // in the message tells which one is misconfigured.
    LogCapture log;
    MakeBase("Empty", {});
    world.StepFrames(1);
    ASSERT_FALSE(log.errors.empty());
    EXPECT_NE(log.errors[0].find("TotemBase \"Empty\": no gold objectives"), std::string::npos) << log.errors[0];
}

}  // namespace
}  // namespace marimo::testing
