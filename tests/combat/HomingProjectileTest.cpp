/*
 * Checks the flight of a homing projectile: arrival, stopped time, moving and vanished targets,
 * and the drawn arc. Launch puts a recording shot at the owner with a speed and a damage of 6, and
 * the tests step frames and watch it. A shot is gone once it has landed, so tests hold a Ref to
 * notice its end and read the arrival from class-wide fields, which a registered reset clears.
 */
#include <gtest/gtest.h>

#include <vector>

#include "combat/Damage.h"
#include "combat/HomingProjectile.h"
#include "combat/CombatFixture.h"
#include "platform/core/ClassState.h"
#include "platform/core/Time.h"

namespace marimo::testing {
namespace {

// Records where and how often it arrives.
class RecordingShot : public HomingProjectile {
public:
    // Class-wide, since the shot is gone by the time the test looks.
    static inline int finallyCalls = 0;
    static inline glm::vec3 arrivedAt{0.0f};
    static inline std::vector<float> progress;
    static const ClassReset classReset;

    // Notes the position at the moment of arrival, while the shot still has one.
    void Finally() override {
        ++finallyCalls;
        arrivedAt = transform().Position();
    }

protected:
    // The base moves the shot first, so each entry is the progress after that frame's step.
    void Update() override {
        HomingProjectile::Update();
        progress.push_back(Progress01());
    }
};

const ClassReset RecordingShot::classReset([] {
    finallyCalls = 0;
    arrivedAt = glm::vec3(0.0f);
    progress.clear();
});

class HomingProjectileTest : public CombatTest {
protected:
    RecordingShot& Launch(Actor& owner, Actor* target, float speed) {
        GameObject& object = world.CreateObject("homing shot");
        object.transform().SetPosition(owner.transform().Position());
        // Speed and damage are set in the callback while the component is added, so the shot has
        // both before it first flies.
        return object.AddComponentWith<RecordingShot>([&](RecordingShot& shot) {
            shot._speed = speed;
            shot.SetDamage(std::make_shared<Damage>(owner, 6, target));
        });
    }
};

TEST_F(HomingProjectileTest, FinalStepArrivesWithoutOvershoot) {
    Actor& owner = MakeActor("owner", Team::Player, {0, 0, 0});
    Actor& target = MakeActor("target", Team::Enemy, {1.2f, 0, 0}, 10);
    // 30 units/s at 60 fps: 0.5 a frame, so the third step (0.5 > 0.2 left) arrives in place.
    RecordingShot& shot = Launch(owner, &target, 30.0f);
    Ref<RecordingShot> ref = &shot;
    // The bound keeps a shot that never arrives from hanging the test. The Ref is checked again
    // after the step, because the plain reference is no longer valid once the shot has gone.
    for (int i = 0; i < 10 && ref; ++i) {
        world.StepFrames(1);
        if (ref) {
            EXPECT_LE(shot.transform().Position().x, 1.2f);
        }
    }
    EXPECT_FALSE(ref);
    EXPECT_EQ(RecordingShot::finallyCalls, 1);
    // Two steps of 0.5 bring the shot to 1.0, and the third lands the hit without moving it to
    // 1.2.
    EXPECT_NEAR(RecordingShot::arrivedAt.x, 1.0f, 1e-4f);
    EXPECT_EQ(target.Health()->Current(), 4);
}

TEST_F(HomingProjectileTest, AShotInFlightStandsWhileTheClockStandsAndLandsOnceItRuns) {
    Actor& owner = MakeActor("owner", Team::Player, {0, 0, 0});
    Actor& target = MakeActor("target", Team::Enemy, {2, 0, 0}, 10);
    RecordingShot& shot = Launch(owner, &target, 6.0f);  // a third of a second to go
    const Ref<RecordingShot> ref(&shot);
    // Ten frames at 6 units/s cover 1 of the 2 units, so the clock stops in mid-flight.
    world.StepFrames(10);
    const glm::vec3 at = shot.transform().Position();
    Time::SetTimeScale(0.0f);
    world.StepFrames(600);
    ASSERT_TRUE(ref);
    EXPECT_EQ(shot.transform().Position(), at);
    EXPECT_EQ(target.Health()->Current(), 10);
    Time::SetTimeScale(1.0f);
    // The remaining unit takes about 0.17 s, so 0.2 s is enough.
    world.StepSeconds(0.2f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(target.Health()->Current(), 4);
}

TEST_F(HomingProjectileTest, FollowsAMovingTargetAndProgressMayPassOne) {
    Actor& owner = MakeActor("owner", Team::Player, {0, 0, 0});
    Actor& target = MakeActor("target", Team::Enemy, {1, 0, 0}, 10);
    Launch(owner, &target, 3.0f);
    world.StepFrames(1);
    // The shot set out for a target 1 unit away and now has to fly about 3, so its progress runs
    // past 1 instead of being capped.
    target.transform().SetPosition({3, 0, 0});
    world.StepSeconds(2.0f);
    EXPECT_EQ(target.Health()->Current(), 4);
    ASSERT_FALSE(RecordingShot::progress.empty());
    EXPECT_GT(RecordingShot::progress.back(), 1.5f);
}

TEST_F(HomingProjectileTest, TargetGoneMidFlightFliesOnToTheLastDestination) {
    Actor& owner = MakeActor("owner", Team::Player, {0, 0, 0});
    Actor& target = MakeActor("target", Team::Enemy, {2, 0, 0}, 10);
    Actor& bystander = MakeActor("bystander", Team::Enemy, {4, 0, 0}, 10);
    RecordingShot& shot = Launch(owner, &target, 2.0f);
    world.StepFrames(10);
    target.transform().SetPosition({2, 2, 0});
    world.StepFrames(1);  // the shot now heads for (2, 2)
    // Copied while the target still exists, as the point the shot must go on to.
    const glm::vec2 last = shot.Destination();
    world.Destroy(&target.gameObject());
    world.StepFrames(1);
    Ref<RecordingShot> ref = &shot;
    for (int i = 0; i < 300 && ref; ++i) world.StepFrames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(RecordingShot::finallyCalls, 1);
    // The last step lands in place, so the shot may stop up to one step short: 2 units/s at 60 fps
    // is about 0.033.
    EXPECT_NEAR(glm::distance(glm::vec2(RecordingShot::arrivedAt), last), 0.0f, 2.0f / 60.0f + 1e-4f);
    // A shot that has lost its target does not pick another one to hurt.
    EXPECT_EQ(bystander.Health()->Current(), 10);
}

TEST_F(HomingProjectileTest, ArcLiftsTheDrawnChildAndFacesItsDrawnDirection) {
    Actor& owner = MakeActor("owner", Team::Player, {0, 0, 0});
    Actor& target = MakeActor("target", Team::Enemy, {4, 0, 0}, 10);
    RecordingShot* shot = nullptr;
    GameObject* height = nullptr;
    GameObject* rotate = nullptr;
    {
        World::ConstructionScope scope(world);
        shot = &Launch(owner, &target, 2.0f);
        height = &world.CreateObject("height", &shot->transform());
        rotate = &world.CreateObject("rotate", &height->transform());
        shot->_heightBase = height;
        shot->_rotateBase = rotate;
        // The height is 0 at launch, 1 half way and 0 again on arrival.
        shot->_heightPerProgress01 = Curve({{0, 0, 4, 4}, {0.5f, 1, 0, 0}, {1, 0, -4, -4}});
    }
    world.StepSeconds(0.5f);  // a quarter of the way: climbing
    EXPECT_GT(HeightOf(height->transform().LocalPosition()), 0.3f);  // lifted toward the camera
    // The lift goes along negative z and leaves y alone, so it does not mix with movement on the
    // plane.
    EXPECT_LT(height->transform().LocalPosition().z, 0.0f);
    EXPECT_EQ(height->transform().LocalPosition().y, 0.0f);
    EXPECT_NEAR(shot->transform().Position().y, 0.0f, 1e-5f);  // the shot itself flies straight
    // The drawn child's up axis points along the drawn path: forward and up while climbing,
    // forward and down in the second half.
    EXPECT_GT(rotate->transform().Up().x, 0.0f);
    EXPECT_GT(rotate->transform().Up().y, 0.0f);
    world.StepSeconds(1.0f);  // three quarters: coming down
    EXPECT_GT(rotate->transform().Up().x, 0.0f);
    EXPECT_LT(rotate->transform().Up().y, 0.0f);
}

}  // namespace
}  // namespace marimo::testing
