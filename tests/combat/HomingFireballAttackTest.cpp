/*
 * Covers a homing shot that deals its full damage to the target on arrival and then burns the
 * opponents around the point of impact in several smaller ticks. The fixture method builds the
 * shot with its blast range and damage record, and the tests step the world and read health
 * between the ticks. The burn goes on after the shot itself has been removed, so the tests follow
 * health and not the fireball.
 */
#include <gtest/gtest.h>

#include "combat/Damage.h"
#include "combat/HomingFireballAttack.h"
#include "combat/Range.h"
#include "combat/CombatFixture.h"

namespace marimo::testing {
namespace {

class HomingFireballAttackTest : public CombatTest {
protected:
    // Starts the shot at the owner's position. A test may still change fields through the returned
    // reference, as long as it does so before it steps the world.
    HomingFireballAttack& Fireball(Actor& owner, Actor* target, int value, int count) {
        GameObject& object = world.CreateObject("fireball");
        object.transform().SetPosition(owner.transform().Position());
        // Added first, because the fireball is given a pointer to it.
        auto& blast = object.AddComponentWith<Range>([](Range& r) { r.range = 1.0f; });
        return object.AddComponentWith<HomingFireballAttack>([&](HomingFireballAttack& fireball) {
            fireball._speed = 60.0f;  // arrives on its first frame
            fireball.range = &blast;
            fireball._damageCount = count;
            fireball._tickInterval = 0.3f;
            fireball.SetDamage(std::make_shared<Damage>(owner, value, target));
        });
    }
};

TEST_F(HomingFireballAttackTest, TargetTakesTheFullHitAndTheBlastBurnsEveryOpponent) {
    Actor& owner = MakeActor("owner", Team::Player, {0, 0, 0});
    Actor& target = MakeActor("target", Team::Enemy, {0.5f, 0, 0}, 100);
    Actor& near = MakeActor("near", Team::Enemy, {0.3f, 0.6f, 0}, 100);  // the blast is around the fireball
    Actor& far = MakeActor("far", Team::Enemy, {3, 0, 0}, 100);
    // About 0.71 from the blast's centre, so inside the radius of 1; only its team keeps it from
    // burning.
    Actor& friendNear = MakeActor("friend", Team::Player, {-0.5f, 0.5f, 0}, 100);
    Fireball(owner, &target, 10, 3);

    world.StepFrames(1);  // arrival
    // One frame covers 60 / 60 = 1 unit, more than the 0.5 to the target, so the direct hit of 10
    // lands at once while no tick has come yet.
    EXPECT_EQ(target.Health()->Current(), 90);
    EXPECT_EQ(near.Health()->Current(), 100);

    // Ticks of ceil(10 / 3) = 4 at 0.3, 0.6 and 0.9 s after the explosion.
    const int expectedTarget[] = {86, 82, 78};
    // Ten above the target's values at each tick, since only the target took the direct hit.
    const int expectedNear[] = {96, 92, 88};
    // Frames since the explosion: a little before and a little after each tick (18 frames apart).
    const int before[] = {16, 14, 13};
    // Added up, the checks fall on frames 16 and 20, 34 and 39, 52 and 57, around the ticks due on
    // frames 18, 36 and 54.
    const int after[] = {4, 5, 5};
    for (int tick = 0; tick < 3; ++tick) {
        world.StepFrames(before[tick]);
        EXPECT_EQ(target.Health()->Current(), tick == 0 ? 90 : expectedTarget[tick - 1]) << "before tick " << tick;
        world.StepFrames(after[tick]);
        EXPECT_EQ(target.Health()->Current(), expectedTarget[tick]) << "tick " << tick;
        EXPECT_EQ(near.Health()->Current(), expectedNear[tick]) << "tick " << tick;
    }
    // Longer than three more intervals, so a fourth tick would show up here.
    world.StepSeconds(1.0f);
    EXPECT_EQ(target.Health()->Current(), 78);
    EXPECT_EQ(far.Health()->Current(), 100);
    EXPECT_EQ(friendNear.Health()->Current(), 100);
}

TEST_F(HomingFireballAttackTest, TargetGoneBeforeArrivalStillBurnsTheBlastAtTheLastDestination) {
    Actor& owner = MakeActor("owner", Team::Player, {0, 0, 0});
    Actor& target = MakeActor("target", Team::Enemy, {5, 0, 0}, 100);
    Actor& near = MakeActor("near", Team::Enemy, {5.5f, 0, 0}, 100);
    auto& fireball = Fireball(owner, &target, 9, 3);
    // At this speed the 5 units take about a second, which leaves time for the target to be gone
    // before the shot arrives.
    fireball._speed = 5.0f;
    world.Destroy(&target.gameObject());
    world.StepSeconds(1.5f);
    // Arrival comes near 1.0 s and the ticks near 1.3, 1.6 and 1.9 s. At 1.5 s the object is
    // already gone with two ticks still due, so the burn must not depend on it.
    EXPECT_EQ(world.FindObject("fireball"), nullptr);
    world.StepSeconds(1.0f);
    EXPECT_EQ(near.Health()->Current(), 91);  // three ticks of 3, no direct hit
}

TEST_F(HomingFireballAttackTest, CountBelowOneBurnsNothing) {
    Actor& owner = MakeActor("owner", Team::Player, {0, 0, 0});
    Actor& target = MakeActor("target", Team::Enemy, {0.5f, 0, 0}, 100);
    auto& fireball = Fireball(owner, &target, 10, 0);
    // A count of 0 gives a share of 0 instead of a division by zero, and the direct hit still
    // lands below.
    EXPECT_EQ(fireball.TickDamage(), 0);
    world.StepSeconds(2.0f);
    EXPECT_EQ(target.Health()->Current(), 90);
}

}  // namespace
}  // namespace marimo::testing
