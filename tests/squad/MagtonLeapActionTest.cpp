/*
 * Tests the leap attack from take-off to hand-back, the rules for when a marimo leaps rather than
 * walks, and the cooldown gauge and sound cues tied to it. A marimo is settled in camp, an enemy
 * is placed near it, and switching the finder on starts the approach. From take-off the leap holds
 * the three state machines at None until it hands control back. The steps in seconds pick out its
 * phases: 0.25 s is mid-flight, 0.55 s is just after landing, and the pause ends at 0.7 s.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "combat/Attackable.h"
#include "combat/CountingCue.h"
#include "combat/Range.h"
#include "combat/TimerVisualizer.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/TrailRenderer.h"
#include "platform/ui/Image.h"
#include "presentation/Gauge.h"
#include "squad/MagtonLeapAction.h"
#include "squad/SquadFixture.h"

namespace marimo::testing {
namespace {

// The test leap: band 2 ... 6, 0.5 s of flight, 0.2 s after landing, 3 s cool-down, landing
// 0.5 short of the target. The attack reaches 1.
class MagtonLeapActionTest : public SquadTest {
protected:
    // Thirty frames let the marimo settle in camp before an enemy appears. Each call also makes a
    // new cursor, so a loop must destroy both before calling again. `leap` then points at the
    // newest marimo's component.
    MarimoActor& Leaper() {
        MakeCursor();
        MarimoActor& m = Marimo({0, 0, 0}, "leaper");
        world.StepFrames(30);
        leap = m.GetComponent<MagtonLeapAction>();
        return m;
    }
    // Height is shown on this object, while the actor's own transform travels along the ground.
    // `leap` must be set first.
    GameObject& Visual(MarimoActor& m) { return *leap->_zTransform; }
    static bool AllNone(const MarimoActor& m) {
        return m.CurrentActionState() == ActionState::None &&
               m.CurrentPositioningState() == PositioningState::None &&
               m.CurrentMoveState() == MoveState::None;
    }
    MagtonLeapAction* leap = nullptr;
};

TEST_F(MagtonLeapActionTest, TheLandingPointLiesAlongTheLeapAndAZeroDistanceLandsOnTheTarget) {
    struct Case {
        glm::vec3 from, target;
        float offset;
        glm::vec3 expected;
    } cases[] = {
        {{0, 0, 0}, {4, 0, 0}, 0.0f, {4, 0, 0}},   {{0, 0, 0}, {4, 0, 0}, -0.5f, {3.5f, 0, 0}},
        {{1, 1, 0}, {1, -3, 0}, 1.0f, {1, -4, 0}}, {{2, 2, 0}, {2, 2, 0}, -0.5f, {2, 2, 0}},
        {{2, 2, 0}, {2, 2, 0}, 3.0f, {2, 2, 0}},
    };
    // The offset runs along the direction from start to target: from (1, 1) to (1, -3) that is
    // down, so 1 lands past the target at (1, -4). Equal points have no direction, and normalising
    // a zero vector would give NaN, hence the finite check.
    for (const Case& c : cases) {
        const glm::vec3 p = MagtonLeapAction::LandingPoint(c.from, c.target, c.offset);
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        EXPECT_NEAR(glm::distance(p, c.expected), 0.0f, 1e-5f);
    }
}

TEST_F(MagtonLeapActionTest, TakeOffFlightLandingAndHandBack) {
    MarimoActor& m = Leaper();
    Actor& enemy = Enemy({4, 0, 0}, 100);
    cursor->EnemyFinderActive();
    glm::vec3 before = m.transform().Position();
    // `before` keeps the position from the last frame without a leap, the start from which the
    // expected landing point is worked out below.
    ASSERT_TRUE(StepUntil(
        [&] {
            if (!leap->IsLeaping()) before = m.transform().Position();
            return leap->IsLeaping();
        },
        10));
    // Take-off: all three machines suspended, the volume off, the agent held, the trail on.
    EXPECT_TRUE(AllNone(m));
    EXPECT_FALSE(m._volumeObject->Enabled());
    EXPECT_TRUE(m.AI()->isStopped());
    EXPECT_TRUE(leap->_weaponTrail->Emitting());
    EXPECT_TRUE(leap->CoolTimer().NowWorking());
    EXPECT_EQ(m._flipBase->transform().LocalScale(), glm::vec3(1, 1, 1));
    const glm::vec3 landing = MagtonLeapAction::LandingPoint(before, enemy.transform().Position(), -0.5f);

    // Mid-flight the visual is lifted by the curve (1 at the middle, times the height 2).
    world.StepSeconds(0.25f);
    EXPECT_NEAR(glm::distance(Visual(m).transform().LocalPosition(), HeightOffset(2.0f)), 0.0f, 0.15f);
    EXPECT_TRUE(AllNone(m));

    // Landed: colliders back, the trail off, still held for the pause after landing.
    world.StepSeconds(0.3f);
    EXPECT_NEAR(glm::distance(Flat(m.transform().Position()), Flat(landing)), 0.0f, 0.05f);
    EXPECT_TRUE(m._volumeObject->Enabled());
    EXPECT_FALSE(leap->_weaponTrail->Emitting());
    EXPECT_TRUE(AllNone(m));
    EXPECT_EQ(Visual(m).transform().LocalPosition(), glm::vec3(0.0f));

    // Handed back at MoveForAction: within attack range, the next frame enters Action and strikes.
    ASSERT_TRUE(StepUntil([&] { return !leap->IsLeaping(); }, 20));
    EXPECT_FALSE(m.AI()->isStopped());
    EXPECT_EQ(m.CurrentMoveState(), MoveState::Stop);
    // The landing point is 0.5 short of the enemy and the attack reaches 1, so no walk is needed
    // before the strike.
    ASSERT_TRUE(StepUntil([&] { return enemy.Health()->Current() < 100; }, 3));
    EXPECT_EQ(m.CurrentActionState(), ActionState::Action);
    EXPECT_EQ(m.CurrentPositioningState(), PositioningState::StayPosition);
}

TEST_F(MagtonLeapActionTest, OutsideTheBandOrDuringTheCooldownTheMarimoWalks) {
    struct Case {
        const char* name;
        float distance;
        float cooldownLeft;
    } cases[] = {
        {"inside the inner circle", 1.5f, 0.0f},
        {"outside the outer circle", 7.0f, 0.0f},
        {"in the band, cooling down", 4.0f, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MarimoActor& m = Leaper();
        if (c.cooldownLeft > 0) leap->CoolTimer().StartTimer(c.cooldownLeft);
        const glm::vec3 at = m.transform().Position() + glm::vec3(c.distance, 0, 0);
        Actor& enemy = Enemy(at, 100);
        cursor->EnemyFinderActive();
        ASSERT_TRUE(
            StepUntil([&] { return m.CurrentPositioningState() == PositioningState::NearTarget; }, 10));
        // The window must stay short: from 7 away the marimo walks towards the outer circle, and
        // once inside 6 a leap would be right.
        world.StepFrames(5);
        EXPECT_FALSE(leap->IsLeaping());
        EXPECT_EQ(m.CurrentActionState(), ActionState::MoveForAction);
        Destroy(&m.gameObject());
        Destroy(&cursor->gameObject());
        Destroy(&enemy.gameObject());
        world.StepFrames(1);
    }
}

TEST_F(MagtonLeapActionTest, OnceTheCooldownEndsInsideTheBandItLeaps) {
    MarimoActor& m = Leaper();
    leap->CoolTimer().StartTimer(0.3f);
    Enemy(m.transform().Position() + glm::vec3(5.5f, 0, 0), 100);
    cursor->EnemyFinderActive();
    ASSERT_TRUE(StepUntil([&] { return m.CurrentPositioningState() == PositioningState::NearTarget; }, 10));
    // NearTarget came first, so the marimo was already walking when the 0.3 s, 18 frames, ran out.
    // The leap must be tried again during the walk and not just on entry.
    ASSERT_TRUE(StepUntil([&] { return leap->IsLeaping(); }, 40));
    EXPECT_TRUE(AllNone(m));
}

TEST_F(MagtonLeapActionTest, ACooldownShorterThanTheLeapLetsItLeapAgainRightAfterTheHandBack) {
    // Set before Leaper(), which makes the marimo from this data. The 0.1 s runs out during the
    // 0.5 s flight, so at the hand-back the timer no longer blocks a leap.
    data.leapActions[0]._cooltime = 0.1f;
    MarimoActor& m = Leaper();
    Actor& enemy = Enemy(m.transform().Position() + glm::vec3(4, 0, 0), 100);
    cursor->EnemyFinderActive();
    ASSERT_TRUE(StepUntil([&] { return leap->IsLeaping(); }, 10));
    world.StepSeconds(0.55f);  // landed
    // Moved during the pause, the enemy is in the band again and beyond attack reach, now on the
    // left. The mirrored body below shows that the second leap aims at the new position.
    enemy.transform().SetPosition(m.transform().Position() + glm::vec3(-4, 0, 0));
    ASSERT_TRUE(StepUntil([&] { return !leap->IsLeaping(); }, 20));
    ASSERT_TRUE(StepUntil([&] { return leap->IsLeaping(); }, 2));
    EXPECT_EQ(m._flipBase->transform().LocalScale(), glm::vec3(-1, 1, 1));
    ASSERT_TRUE(StepUntil([&] { return !leap->IsLeaping(); }, 60));
    EXPECT_EQ(Visual(m).transform().LocalPosition(), glm::vec3(0.0f));
}

TEST_F(MagtonLeapActionTest, ALeapOntoATargetAtTheSamePointLandsThere) {
    MarimoActor& m = Leaper();
    // With either range left as it was, a target at distance 0 would be struck at once or count as
    // inside the inner circle, and no leap would start.
    m.Attackable()->Range()->range = 0.0f;  // never in attack range
    leap->_targetOutRange->range = 0.0f;    // no inner circle
    const glm::vec3 at = m.transform().Position();
    Enemy(at, 100);
    cursor->EnemyFinderActive();
    ASSERT_TRUE(StepUntil([&] { return leap->IsLeaping(); }, 10));
    ASSERT_TRUE(StepUntil([&] { return !leap->IsLeaping(); }, 60));
    const glm::vec3 p = m.transform().Position();
    ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    EXPECT_NEAR(glm::distance(Flat(p), Flat(at)), 0.0f, 0.05f);
}

TEST_F(MagtonLeapActionTest, TheHealthGaugeShowsTheLeapCooldown) {
    MakeCursor();
    MarimoActor& m = Marimo({0, 0, 0}, "leaper");
    leap = m.GetComponent<MagtonLeapAction>();
    GameObject& widget = world.CreateObject("gauge");
    auto& gauge = widget.AddComponent<Gauge>();
    auto& fill = world.CreateObject("fill", &widget.transform()).AddComponent<Image>();
    GameObject& shown = world.CreateObject("shown", &widget.transform());
    auto& display = widget.AddComponent<TimerVisualizer>();
    display._filledImage = &fill;
    display._activeObject = &shown;
    m.Health()->SetGaugeInstance(&gauge);
    world.StepFrames(30);
    EXPECT_FALSE(shown.ActiveSelf());
    Enemy(m.transform().Position() + glm::vec3(4, 0, 0), 100);
    cursor->EnemyFinderActive();
    ASSERT_TRUE(StepUntil([&] { return leap->IsLeaping(); }, 10));
    world.StepFrames(1);
    EXPECT_TRUE(shown.ActiveSelf());
    // The cooldown counts from take-off, so 3.1 s outlasts its 3 s. Having landed within attack
    // reach, the marimo strikes from there, and no second leap restarts the timer.
    world.StepSeconds(3.1f);
    EXPECT_FALSE(shown.ActiveSelf());
    EXPECT_EQ(fill.FillAmount(), 1.0f);
}

}  // namespace
}  // namespace marimo::testing

namespace marimo::testing {
namespace {

// Bases are constructed in the order written, so the settings folder exists before SquadTest is
// built and outlives it. The cues are members and are destroyed before either base.
class LeapSoundTest : public OwnSettingsFolder, public SquadTest {
protected:
    CountingCue start{"jumpStart"};
    CountingCue end{"jumpEnd"};
    CountingCue step{"step"};
};

TEST_F(LeapSoundTest, TakeOffAndLandingPlayTheirCuesAndTheStepSoundPlaysWhenBound) {
    MakeCursor();
    MarimoActor& m = Marimo({0, 0, 0}, "leaper");
    world.StepFrames(30);
    auto& leap = *m.GetComponent<MagtonLeapAction>();
    leap.jumpStartSfx = start.cue;
    leap.jumpEndSfx = end.cue;
    Enemy(m.transform().Position() + glm::vec3(4, 0, 0), 100);
    cursor->EnemyFinderActive();
    ASSERT_TRUE(StepUntil([&] { return leap.IsLeaping(); }, 10));
    EXPECT_EQ(start.Plays(), 1);
    EXPECT_EQ(end.Plays(), 0);
    // 0.55 s covers the flight but not the whole pause, so the end cue belongs to the landing and
    // not to the hand-back.
    world.StepSeconds(0.55f);
    EXPECT_EQ(end.Plays(), 1);

    m._PlayStepSound();  // no cue set: nothing
    m._stepSound = step.cue;
    m._PlayStepSound();
    EXPECT_EQ(step.Plays(), 1);
}

}  // namespace
}  // namespace marimo::testing
