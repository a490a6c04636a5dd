/*
 * Drives an EnemyAutoAttacker frame by frame against player actors and reads the outcome from lost
 * health, the attacker's state and the log. MakeAttacker() has to run first in a test, because it
 * fills the `enemy` and `attacker` pointers that the other helpers and the tests use. From there a
 * test places units, steps the world and moves or removes units between the wind-up, the strike
 * and the cool-down. The Attack state covers the wind-up as well as the cool-down, so tests tell a
 * strike by damage and not by state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "enemies/EnemiesFixture.h"
#include "platform/core/Time.h"

namespace marimo::testing {
namespace {

class EnemyAutoAttackerTest : public EnemiesTest {
protected:
    std::shared_ptr<AttackMethod> method = std::make_shared<AttackMethod>();
    EnemyActor* enemy = nullptr;
    EnemyAutoAttacker* attacker = nullptr;

    // An enemy at the origin with attack 1 and an attack range of `radius` on its own object,
    // or on a child node at `rangeOffset`.
    void MakeAttacker(float predelay, float radius = 2.0f, glm::vec3 rangeOffset = glm::vec3(0.0f),
                      float stunDuration = 0.5f) {
        // The effective cool-down is 2.0 * 0.5 = 1 second; the waits of 1.05 and 1.1 seconds in
        // the tests below are built on it.
        method->cooltime = 2.0f;
        method->SetCooltimeMultiplier(0.5f);
        EnemySetup setup;
        setup.agent = false;
        setup.stunDuration = stunDuration;
        setup.kind = std::make_shared<ActorBasicData>("enemy", 10, 1, 1.0f);
        enemy = &Enemy("enemy", setup);
        World::ConstructionScope scope(world);
        GameObject& object = enemy->gameObject();
        GameObject* rangeObject = &object;
        if (rangeOffset != glm::vec3(0.0f)) {
            // With an offset, the range is measured from this child, while the attacker component
            // stays on the enemy itself. The two centres can then differ.
            rangeObject = &world.CreateObject("reach", &object.transform());
            rangeObject->transform().SetLocalPosition(rangeOffset);
        }
        rangeObject->AddComponent<Range>().range = radius;
        attacker = &object.AddComponentWith<EnemyAutoAttacker>([&](EnemyAutoAttacker& a) {
            a._method = method;
            a._owner = enemy;
            a._attackPredelay = predelay;
        });
    }

    Actor& Player(const std::string& name, glm::vec3 at) { return MakeActor(name, Team::Player, at, 10, 1); }
    // The 10 is the health that Player() gives, so this is right for actors made there and not for
    // others.
    static int Taken(Actor& a) { return 10 - a.Health()->Current(); }
    EnemyAutoAttacker::State State() const { return attacker->CurrentState(); }
};

TEST_F(EnemyAutoAttackerTest, WithoutWindUpTheStrikeComesInTheFrameTheUnitCameIntoRange) {
    MakeAttacker(0.0f);
    Actor& unit = Player("unit", {5, 0, 0});
    world.StepFrames(3);
    EXPECT_EQ(Taken(unit), 0);
    EXPECT_EQ(State(), EnemyAutoAttacker::State::Idle);
    unit.transform().SetPosition({1.5f, 0, 0});
    world.StepFrames(1);
    EXPECT_EQ(Taken(unit), 1);
    EXPECT_EQ(State(), EnemyAutoAttacker::State::Attack);
}

// A unit that comes while the clock stands (an offer's new marimo) is struck only once it runs.
TEST_F(EnemyAutoAttackerTest, WhileTheClockStandsNoStrikeComesEvenWithoutWindUp) {
    MakeAttacker(0.0f);
    world.StepFrames(3);
    Time::SetTimeScale(0.0f);
    Actor& unit = Player("unit", {1.5f, 0, 0});
    // Many frames pass with the unit in reach and no wind-up to wait for, so a strike that counted
    // frames instead of game time would show up here.
    world.StepFrames(600);
    EXPECT_EQ(Taken(unit), 0);
    Time::SetTimeScale(1.0f);
    world.StepFrames(1);
    EXPECT_EQ(Taken(unit), 1);
}

TEST_F(EnemyAutoAttackerTest, StepOutDuringTheWindUpAndNoStrikeComes) {
    MakeAttacker(0.5f);
    Actor& unit = Player("unit", {1.5f, 0, 0});
    world.StepFrames(1);
    ASSERT_EQ(State(), EnemyAutoAttacker::State::Attack);
    world.StepSeconds(0.3f);
    unit.transform().SetPosition({3, 0, 0});
    // One frame plus 0.3 and 0.25 seconds is past the 0.5 second wind-up. The unit then stands at
    // 3, outside the radius of 2, so the strike finds it out of range.
    world.StepSeconds(0.25f);
    EXPECT_EQ(Taken(unit), 0);
    world.StepFrames(1);
    EXPECT_EQ(State(), EnemyAutoAttacker::State::Idle);
    world.StepSeconds(2.0f);
    EXPECT_EQ(Taken(unit), 0);
}

TEST_F(EnemyAutoAttackerTest, ANearerUnitOutOfRangeBlocksTheStrikeOnOneInRange) {
    // The reach sits 1.5 ahead of the enemy: a unit behind it can be nearer yet out of reach.
    MakeAttacker(0.5f, 1.0f, {1.5f, 0, 0});
    // The reach spans x from 0.5 to 2.5. This unit is 2 from the enemy but 0.5 from the centre of
    // the reach, so it starts the wind-up.
    Actor& ahead = Player("ahead", {2, 0, 0});
    world.StepFrames(1);
    ASSERT_EQ(State(), EnemyAutoAttacker::State::Attack);
    // At 1.5 from the enemy this one is nearer than the unit at 2, yet it is 3 away from the
    // centre of the reach. The attacker settles on it and gives up the strike instead of falling
    // back to the unit ahead.
    Actor& behind = Player("behind", {-1.5f, 0, 0});
    world.StepSeconds(0.6f);
    EXPECT_EQ(Taken(ahead), 0);
    EXPECT_EQ(Taken(behind), 0);
    EXPECT_EQ(State(), EnemyAutoAttacker::State::Idle);
}

TEST_F(EnemyAutoAttackerTest, WhenTheNearestIsRemovedDuringTheWindUpAnotherInRangeTakesTheStrike) {
    MakeAttacker(0.5f);
    Actor& nearest = Player("nearest", {1, 0, 0});
    Actor& other = Player("other", {0, 1.5f, 0});
    world.StepFrames(1);
    ASSERT_EQ(State(), EnemyAutoAttacker::State::Attack);
    // The 100 is far above the 10 health, so the unit chosen at the start of the wind-up dies
    // before the strike.
    Hit(*enemy, nearest, 100);
    world.StepFrames(1);  // removed after its frame
    // The target is looked up again when the wind-up ends; the other unit, 1.5 away and inside the
    // radius of 2, takes the hit.
    world.StepSeconds(0.5f);
    EXPECT_EQ(Taken(other), 1);
}

TEST_F(EnemyAutoAttackerTest, WithNoUnitLeftAfterTheWindUpTheStrikeHasNoTargetAndTheCoolDownRuns) {
    MakeAttacker(0.5f);
    Actor& unit = Player("unit", {1, 0, 0});
    LogCapture log;
    world.StepFrames(1);
    // Removing the unit differs from moving it out of range: here the attack goes on to a strike
    // without a target, which warns and still costs the cool-down.
    Destroy(&unit.gameObject());
    world.StepSeconds(0.6f);
    EXPECT_NE(std::find(log.warnings.begin(), log.warnings.end(), "Target Null"), log.warnings.end());
    EXPECT_EQ(State(), EnemyAutoAttacker::State::Attack);  // cooling down
    // Wind-up and cool-down end about 1.5 seconds after the start; by now some 1.65 have passed.
    world.StepSeconds(1.05f);
    EXPECT_EQ(State(), EnemyAutoAttacker::State::Idle);
}

TEST_F(EnemyAutoAttackerTest, OneSecondPassesBetweenTheStrikeAndIdleForCoolDownTwoTimesHalf) {
    MakeAttacker(0.0f);
    Actor& unit = Player("unit", {1, 0, 0});
    world.StepFrames(1);
    ASSERT_EQ(Taken(unit), 1);
    const double struck = Time::GameTime();
    unit.transform().SetPosition({10, 0, 0});
    int frames = 0;
    // The frame cap ends the loop if the attacker never returns to Idle.
    while (State() != EnemyAutoAttacker::State::Idle && frames < 200) {
        world.StepFrames(1);
        ++frames;
    }
    const double idle = Time::GameTime();
    EXPECT_GE(idle - struck, 1.0 - 1e-4);
    // State changes are seen at frame ends, so the measured time may overshoot by up to two frames
    // of 1/60 second.
    EXPECT_LE(idle - struck, 1.0 + 2.0 / 60.0);
}

TEST_F(EnemyAutoAttackerTest, AStunnedEnemyStillStrikes) {
    MakeAttacker(0.0f, 2.0f, glm::vec3(0.0f), 10.0f);
    Actor& unit = Player("unit", {5, 0, 0});
    world.StepFrames(1);
    // The unit is the one that hits here. The stun of 10 seconds outlasts the rest of the test, so
    // both strikes below fall within it.
    Hit(unit, *enemy);
    ASSERT_EQ(enemy->StunBlendValue(), 0.0f);
    unit.transform().SetPosition({1, 0, 0});
    world.StepFrames(1);
    EXPECT_EQ(Taken(unit), 1);
    world.StepSeconds(1.1f);
    EXPECT_EQ(Taken(unit), 2);
}

TEST_F(EnemyAutoAttackerTest, NearestPlayerActorIsThePlayerSidesNearestWithTiesToTheRegistrysFirst) {
    // The tiny range of 0.1 shows that the search ignores reach: units 3 away are still found.
    MakeAttacker(0.0f, 0.1f);
    EXPECT_EQ(attacker->NearestPlayerActor(), nullptr);
    MakeActor("enemy side", Team::Enemy, {0.5f, 0, 0});
    Actor& first = Player("first", {0, 3, 0});
    // This unit is also exactly 3 away, so the earlier registered one must win the tie.
    Player("second", {3, 0, 0});
    EXPECT_EQ(attacker->NearestPlayerActor(), &first);
    Actor& nearer = Player("nearer", {0, 0, 2});  // 3D distance
    EXPECT_EQ(attacker->NearestPlayerActor(), &nearer);
}

}  // namespace
}  // namespace marimo::testing
