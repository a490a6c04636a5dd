/*
 * Tests a visual that stays with the striker while a shot is being prepared: it grows, turns
 * toward the target and, after a delay, gives way to a released projectile with the same damage
 * record. The fixture registers the template of that projectile and builds the visual with a delay
 * of 0.5 s and a growth of 0.2 s. If the striker dies before the delay is over, the visual
 * disappears and nothing is released.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "combat/Damage.h"
#include "combat/ProjectileVisualizer.h"
#include "combat/CombatFixture.h"

namespace marimo::testing {
namespace {

// Needs nothing beyond the base, as the test only reads back the damage record it was given.
class ReleasedShot : public Projectile {};

class ProjectileVisualizerTest : public CombatTest {
protected:
    void SetUp() override {
        world.RegisterTemplate("Released", [](World& w) -> GameObject& {
            GameObject& o = w.CreateObject("released");
            o.AddComponent<ReleasedShot>();
            return o;
        });
    }
    ProjectileVisualizer& Launcher(Actor& owner, Actor& target) {
        World::ConstructionScope scope(world);
        GameObject& object = world.CreateObject("launcher");
        object.transform().SetPosition(owner.transform().Position());
        auto& visual = object.AddComponent<ProjectileVisualizer>();
        visual._projectile = {"Released"};
        visual._delay = 0.5f;
        visual._appearDuration = 0.2f;
        visual.SetDamage(owner.GetDefaultDamage(&target));
        return visual;
    }
};

TEST_F(ProjectileVisualizerTest, GrowsTurnsToTheAimAndReleasesWithTheSameRecord) {
    Actor& owner = MakeActor("owner", Team::Player, {0, 0, 0});
    Actor& target = MakeActor("target", Team::Enemy, {-3, 3, 0});
    ProjectileVisualizer& visual = Launcher(owner, target);
    // Kept here because the visual is gone by the time the released shot is compared with it.
    auto record = visual.Damage();
    world.StepFrames(1);
    EXPECT_LT(visual.transform().LocalScale().x, 0.5f);
    // Only the width grows; the length is full from the first frame.
    EXPECT_EQ(visual.transform().LocalScale().y, 1.0f);
    const glm::vec3 up = visual.transform().Up();
    // The target lies at (-3, 3) from the owner, so the unit direction has sqrt(0.5) in both axes,
    // negative in x.
    EXPECT_NEAR(up.x, -std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(up.y, std::sqrt(0.5f), 1e-5f);

    owner.transform().SetPosition({1, 0, 0});  // the visual stays on the striker
    // Past the growth of 0.2 s but still short of the delay of 0.5 s, so the visual is full size
    // and not yet replaced.
    world.StepSeconds(0.3f);
    EXPECT_EQ(visual.transform().Position(), glm::vec3(1, 0, 0));
    EXPECT_NEAR(visual.transform().LocalScale().x, 1.0f, 1e-5f);
    world.StepSeconds(0.3f);
    GameObject* released = world.FindObject("released");
    ASSERT_NE(released, nullptr);
    EXPECT_EQ(released->GetComponent<ReleasedShot>()->Damage(), record);
    EXPECT_EQ(released->transform().Position(), glm::vec3(1, 0, 0));
    // From (1, 0) the target lies along (-0.8, 0.6), yet the shot leaves along the first
    // direction: the visual follows the striker's place without aiming again.
    EXPECT_NEAR(released->transform().Up().x, -std::sqrt(0.5f), 1e-5f);
    EXPECT_EQ(world.FindObject("launcher"), nullptr);
}

TEST_F(ProjectileVisualizerTest, StrikerDyingDuringTheDelayTakesTheVisualAndReleasesNothing) {
    Actor& owner = MakeActor("owner", Team::Player, {0, 0, 0});
    Actor& target = MakeActor("target", Team::Enemy, {0, 3, 0});
    ProjectileVisualizer& visual = Launcher(owner, target);
    Ref<ProjectileVisualizer> ref = &visual;
    world.StepFrames(5);
    owner.Die();
    world.StepFrames(3);
    EXPECT_FALSE(ref);
    // Runs well past the delay, so a late release would still be noticed.
    world.StepSeconds(1.0f);
    EXPECT_EQ(world.FindObject("released"), nullptr);
}

}  // namespace
}  // namespace marimo::testing
