/*
 * Exercises a shot that flies straight and finds its victims through trigger contacts in the
 * physics system. Units carry a trigger circle, and the shot has one too, along with a kinematic
 * body. The shot keeps a list of the actors it has already hurt, which limits it to one hit per
 * opponent until the recycle interval empties the list. It removes itself when its life time is
 * over, so tests step the world and then compare health, or look for what the shot left behind.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "combat/Damage.h"
#include "combat/ProjectileObject.h"
#include "combat/CombatFixture.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody2D.h"

namespace marimo::testing {
namespace {

class ProjectileObjectTest : public CombatTest {
protected:
    // A member initializer, so the physics system is in the world before a test body adds its
    // first collider.
    PhysicsSystem& physics = PhysicsSystem::Install(world);

    // A unit with the trigger a shot meets.
    Actor& Unit(const std::string& name, Team team, glm::vec3 at) {
        World::ConstructionScope scope(world);
        Actor& actor = MakeActor(name, team, at, 100);
        auto& body = actor.gameObject().AddComponent<CircleCollider2D>();
        body.SetIsTrigger(true);
        body.SetRadius(0.3f);
        return actor;
    }
    // The default recycle interval is far longer than the life times used here, so without an
    // interval of its own a shot hits each opponent at most once.
    ProjectileObject& Shot(Actor& owner, glm::vec3 at, float speed, float lifeTime, float recycle = 999.0f) {
        World::ConstructionScope scope(world);
        GameObject& object = world.CreateObject("shot");
        object.transform().SetPosition(at);
        object.AddComponent<Rigidbody2D>().SetBodyType(BodyType::Kinematic);
        auto& collider = object.AddComponent<CircleCollider2D>();
        collider.SetIsTrigger(true);
        collider.SetRadius(0.2f);
        auto& shot = object.AddComponent<ProjectileObject>();
        shot._speed = speed;
        shot._lifeTime = lifeTime;
        shot._tickRecycleInterval = recycle;
        // No target is named, as victims come from contacts. Units have 100 health, which leaves
        // room for 14 hits of 7, so repeated hits can be counted from what is missing.
        shot.SetDamage(std::make_shared<Damage>(owner, 7, nullptr));
        return shot;
    }
};

TEST_F(ProjectileObjectTest, PiercingShotHurtsEachOpponentInItsPathOnce) {
    Actor& striker = Unit("striker", Team::Player, {0, -1, 0});
    Actor& a = Unit("a", Team::Enemy, {0, 2, 0});
    Actor& b = Unit("b", Team::Enemy, {0, 4, 0});
    Actor& c = Unit("c", Team::Enemy, {0, 6, 0});
    Actor& friendInPath = Unit("friend", Team::Player, {0, 3, 0});
    Actor& aside = Unit("aside", Team::Enemy, {3, 4, 0});
    // The shot covers 10 units in its life time, well past the last enemy at 6. Contact needs
    // centres within 0.3 + 0.2 = 0.5, so the unit at x = 3 stays out of reach.
    ProjectileObject& shot = Shot(striker, {0, 0, 0}, 10.0f, 1.0f);
    Ref<ProjectileObject> shotRef = &shot;
    int deliveries = 0;
    // Counts on the shot's own damage record, so a delivery to the wrong unit or a second one to
    // the same unit would raise the total above 3.
    shot.Damage()->OnDamageReceived.Subscribe([&](Damage&) { ++deliveries; });

    world.StepSeconds(0.5f);
    ASSERT_TRUE(shotRef);
    // After 0.5 s the shot is near y = 5, while contact with c starts only at 5.5.
    EXPECT_EQ(shot.AlreadyReceivedActors().size(), 2u);  // a and b so far; c lies ahead
    world.StepSeconds(0.6f);
    EXPECT_FALSE(shotRef);  // removed by its life time
    for (Actor* hit : {&a, &b, &c}) EXPECT_EQ(hit->Health()->Current(), 93) << hit->gameObject().Name();
    EXPECT_EQ(friendInPath.Health()->Current(), 100);
    EXPECT_EQ(aside.Health()->Current(), 100);
    EXPECT_EQ(deliveries, 3);
}

struct RecycleCase {
    float interval;
    int expectedHits;
};
// Readable test names instead of the bytes of the case.
void PrintTo(const RecycleCase& c, std::ostream* os) { *os << "every " << c.interval << " s"; }

class ProjectileRecycle : public ProjectileObjectTest, public ::testing::WithParamInterface<RecycleCase> {};

TEST_P(ProjectileRecycle, OpponentStayingInsideIsHitAgainAfterEachInterval) {
    Actor& striker = Unit("striker", Team::Player, {-5, 0, 0});
    Actor& enemy = Unit("enemy", Team::Enemy, {0, 0, 0});
    // With no speed the two circles overlap all the time, so repeated hits have to come from the
    // list being emptied and not from a fresh entry. The life time of 2.2 s ends before a sixth
    // hit at 2.5 s.
    Shot(striker, {0, 0, 0}, 0.0f, 2.2f, GetParam().interval);
    world.StepSeconds(2.5f);
    // Turns lost health back into hits: five hits leave 65, and 35 / 7 = 5.
    EXPECT_EQ((100 - enemy.Health()->Current()) / 7, GetParam().expectedHits);
}

// Hits near 0, 0.5, 1.0, 1.5 and 2.0 s; the default interval never empties the list.
INSTANTIATE_TEST_SUITE_P(Cases, ProjectileRecycle, ::testing::Values(RecycleCase{0.5f, 5}, RecycleCase{999.0f, 1}));

TEST_F(ProjectileObjectTest, FliesAlongItsUpAxis) {
    Actor& striker = Unit("striker", Team::Player, {-5, 0, 0});
    ProjectileObject& shot = Shot(striker, {0, 0, 0}, 5.0f, 3.0f);
    // A quarter turn about z points the up axis along -x.
    shot.transform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    world.StepSeconds(1.0f);
    // The tolerance allows for a little under two frames of flight, at 5 / 60 = 0.083 units each.
    EXPECT_NEAR(shot.transform().Position().x, -5.0f, 0.15f);
    EXPECT_NEAR(shot.transform().Position().y, 0.0f, 1e-3f);
}

TEST_F(ProjectileObjectTest, RemovalLeavesItsDestroyEffectBehind) {
    world.RegisterTemplate("Puff", [](World& w) -> GameObject& { return w.CreateObject("puff"); });
    Actor& striker = Unit("striker", Team::Player, {-5, 0, 0});
    // Placed away from the origin, so an effect made at a default position would fail the check
    // below.
    ProjectileObject& shot = Shot(striker, {1, 1, 0}, 0.0f, 0.1f);
    shot._onDestroyParticlePrefab = {"Puff"};
    world.StepSeconds(0.3f);
    GameObject* puff = world.FindObject("puff");
    ASSERT_NE(puff, nullptr);
    EXPECT_EQ(puff->transform().Position(), glm::vec3(1, 1, 0));
    EXPECT_EQ(world.FindObject("shot"), nullptr);
}

}  // namespace
}  // namespace marimo::testing
