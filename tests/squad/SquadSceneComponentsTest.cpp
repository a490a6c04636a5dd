/*
 * Builds small scenes in a stepped test world and checks what the scene components do to them: how
 * the camera rig follows, how units push apart, how obstacles fade and how taps are reported. Each
 * test places its objects, steps frames or a physics step, and compares transforms, colours or
 * event counts with values worked out by hand. The camera's static queries are the exception,
 * since they answer without a step. Those queries, the screen and the input are reached through
 * static calls, so tests that loop over cases destroy their objects between passes and the tap
 * test resets the input.
 */
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Plane.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/TapArea.h"
#include "platform/ui/UIFactory.h"
#include "squad/CameraPositioner.h"
#include "squad/ObstacleProjector.h"
#include "squad/SquadFixture.h"
#include "squad/TapAreaController.h"
#include "squad/VolumeObject.h"

namespace marimo::testing {
namespace {

class SquadSceneComponentsTest : public SquadTest {
protected:
    // The rig has no parent and starts at `at`, so a test can work out how much of the way one
    // frame covers.
    CameraPositioner& Rig(float damping, glm::vec3 at = glm::vec3(0.0f)) {
        GameObject& o = world.CreateObject("rig");
        o.transform().SetPosition(at);
        return o.AddComponentWith<CameraPositioner>(
            [&](CameraPositioner& c) { c._moveDampingFactor = damping; });
    }
    // A unit with a separation trigger of radius 0.5.
    GameObject& Unit(const std::string& name, glm::vec2 at, float power = 1.0f) {
        GameObject& o = world.CreateObject(name);
        o.transform().SetPosition({at.x, at.y, 0});
        auto& c = o.AddComponent<CircleCollider2D>();
        c.SetIsTrigger(true);
        c.SetRadius(0.5f);
        o.AddComponentWith<VolumeObject>([&](VolumeObject& v) { v.volumePower = power; });
        return o;
    }
};

// With no actors the average is zero, not a division by zero. With (2, 0) and (0, 4) it is (1, 2);
// counting the enemy at (100, 100) would pull it to about (34, 34.7).
TEST_F(SquadSceneComponentsTest, TheAveragePositionIsThatOfThePlayerSideOnly) {
    EXPECT_EQ(CameraPositioner::GetAveragePosition(), glm::vec3(0.0f));
    BuildActor(world, "a", {Team::Player, {2, 0, 0}});
    BuildActor(world, "b", {Team::Player, {0, 4, 0}});
    BuildActor(world, "foe", {Team::Enemy, {100, 100, 0}});
    EXPECT_EQ(CameraPositioner::GetAveragePosition(), glm::vec3(1, 2, 0));
}

// The share covered in a frame is damping / 60, capped at 1: 6 gives 0.1, 60 gives 1, and 600
// would give 10 but must not overshoot the target.
TEST_F(SquadSceneComponentsTest, TheRigFollowsAPointBetweenTheSquadAndTheCursor) {
    struct Case {
        float damping;
        float factor;  // of the way per 1/60 s frame
    } cases[] = {{6.0f, 0.1f}, {60.0f, 1.0f}, {600.0f, 1.0f}};
    MakeCursor({0, 10, 0});
    BuildActor(world, "unit", {Team::Player, {10, 0, 0}});
    // A tenth of the way from the squad (10, 0) to the cursor (0, 10).
    const glm::vec3 target(9, 1, 0);
    EXPECT_EQ(CameraPositioner::TargetPosition(), target);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damping);
        // Starting at z = -5 shows that depth is followed too: with factor 0.1 the rig ends at
        // (0.9, 0.1, -4.5).
        CameraPositioner& rig = Rig(c.damping, {0, 0, -5});
        EXPECT_EQ(CameraPositioner::Current(), &rig);
        world.StepFrames(1);
        const glm::vec3 expected = glm::mix(glm::vec3(0, 0, -5), target, c.factor);
        EXPECT_NEAR(glm::distance(rig.transform().Position(), expected), 0.0f, 1e-4f);
        // Current is expected to be null only after a further frame, and the next case then starts
        // without the old rig.
        Destroy(&rig.gameObject());
        world.StepFrames(1);
        EXPECT_EQ(CameraPositioner::Current(), nullptr);
    }
}

// At the field's edge the rig stops where its camera would start showing what lies beyond, so
// the picture is always ground; a field narrower than the view is centred on that axis.
TEST_F(SquadSceneComponentsTest, TheRigKeepsItsCamerasViewInsideTheField) {
    Screen::SetHeadlessScreen({0, 0, 1080, 1920});
    struct Case {
        const char* name;
        glm::vec2 squad;
        float tilt;
        glm::vec2 fieldMin, fieldMax;
    } cases[] = {
        {"far right, straight down", {100, 0}, 0.0f, {-10, -20}, {10, 20}},
        {"far left and down, tilted", {-100, -100}, -35.0f, {-10, -20}, {10, 20}},
        {"up, tilted", {0, 100}, -35.0f, {-10, -20}, {10, 20}},
        {"a field narrower than the view", {3, 0}, 0.0f, {-1, -20}, {1, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& unit = BuildActor(world, "unit", {Team::Player, {c.squad.x, c.squad.y, 0}}).gameObject();
        // A damping of 1000 exceeds the 60 needed to cover the whole way in one frame, so only the
        // field's limits keep the rig from its target.
        CameraPositioner& rig = Rig(1000.0f);
        rig.fieldMin = c.fieldMin;
        rig.fieldMax = c.fieldMax;
        GameObject& camGo = world.CreateObject("cam", &rig.transform());
        Camera& camera = camGo.AddComponent<Camera>();
        camera.SetTilt(c.tilt);
        // Backs the camera 20 units off along its own view direction, so its axis passes through
        // the rig at any tilt. The offset is computed from the rotation, so the tilt has to be set
        // first.
        camGo.transform().SetLocalPosition(-(camGo.transform().Rotation() * glm::vec3(0, 0, 1)) * 20.0f);
        for (int i = 0; i < 3; ++i) world.StepFrames(1);
        const glm::vec4 r = camera.PixelRect();
        // The bounds start inverted, so the first corner sets both; two opposite corners of the
        // picture are then projected onto the ground.
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (glm::vec2 corner : {glm::vec2(r.x, r.y), glm::vec2(r.x + r.z, r.y + r.w)}) {
            const Ray ray = camera.ScreenPointToRay(corner);
            float enter = 0.0f;
            // A ray that misses the ground leaves no usable distance, so the test ends here
            // instead of comparing a meaningless point.
            ASSERT_TRUE(Plane::Ground().Raycast(ray, enter));
            lo = glm::min(lo, glm::vec2(ray.GetPoint(enter)));
            hi = glm::max(hi, glm::vec2(ray.GetPoint(enter)));
        }
        const float width = hi.x - lo.x;
        // Each field is symmetric about x = 0, so centred means x = 0, even though the squad of
        // the narrow case stands at x = 3.
        if (width > c.fieldMax.x - c.fieldMin.x) {
            EXPECT_NEAR(rig.transform().Position().x, 0.0f, 1e-3f);
        } else {
            // Both sides must lie within the field, and one must touch its edge unless the squad
            // is at x = 0, where nothing pulls the rig sideways.
            EXPECT_GE(lo.x, c.fieldMin.x - 1e-3f);
            EXPECT_LE(hi.x, c.fieldMax.x + 1e-3f);
            // It stops at the edge, not short of it.
            EXPECT_TRUE(std::abs(lo.x - c.fieldMin.x) < 1e-2f || std::abs(hi.x - c.fieldMax.x) < 1e-2f ||
                        c.squad.x == 0.0f);
        }
        EXPECT_GE(lo.y, c.fieldMin.y - 1e-3f);
        EXPECT_LE(hi.y, c.fieldMax.y + 1e-3f);
        // The unit goes along with the rig, otherwise it would still count in the next case's
        // average.
        Destroy(&rig.gameObject());
        Destroy(&unit);
        world.StepFrames(1);
    }
}

// An empty squad averages to zero, so only the cursor's tenth remains: (5, -5) gives (0.5, -0.5).
TEST_F(SquadSceneComponentsTest, WithoutSquadTheRigAimsAtATenthOfTheCursor) {
    MakeCursor({5, -5, 0});
    EXPECT_EQ(CameraPositioner::TargetPosition(), glm::vec3(0.5f, -0.5f, 0));
}

// Units a and b are 0.4 apart with radii of 0.5, so they overlap. The push scales with the plain
// offset between the two, so c and d at the same point get a zero push and stay put.
TEST_F(SquadSceneComponentsTest, TouchingUnitsArePushedApartAndUnitsAtOnePointAreNot) {
    GameObject& a = Unit("a", {0, 0}, 2.0f);
    GameObject& b = Unit("b", {0.4f, 0}, 1.0f);
    GameObject& c = Unit("c", {10, 10});
    GameObject& d = Unit("d", {10, 10});
    world.StepSeconds(Time::FixedDeltaTime());  // one physics step of contacts
    // Each moves by (its position - the other's) x power x step, one after the other: a first,
    // then b away from where a is by then.
    const float aMoved = -0.4f * 2.0f * 0.02f;
    // In numbers, a ends at -0.016, and b, pushed by the widened gap of 0.416, at 0.40832.
    EXPECT_NEAR(a.transform().Position().x, aMoved, 1e-6f);
    EXPECT_NEAR(b.transform().Position().x, 0.4f + (0.4f - aMoved) * 1.0f * 0.02f, 1e-6f);
    EXPECT_EQ(c.transform().Position(), glm::vec3(10, 10, 0));
    EXPECT_EQ(d.transform().Position(), glm::vec3(10, 10, 0));
}

TEST_F(SquadSceneComponentsTest, AnObstacleFadesToHalfWhileAnInteractorIsNearAndNeverDrifts) {
    GameObject& tree = world.CreateObject("tree");
    tree.transform().SetPosition({0, 0, 0});
    auto& sprite = tree.AddComponent<SpriteRenderer>();
    sprite.SetColor({1, 0.5f, 0.5f, 0.8f});
    SquadTemplates::AddObstacleProjector(tree, data);  // radius 1
    auto& projector = *tree.GetComponent<ObstacleProjector>();
    // Moves the circle's centre to (0, 1). The unit at y = 3 is then 2 away, beyond 1 + 0.2, while
    // at y = 1.5 it is 0.5 away; around the tree's own position even the latter would be out of
    // reach.
    projector._centerOffset = {0, 1};

    GameObject& unit = world.CreateObject("unit");
    auto& body = unit.AddComponent<CircleCollider2D>();
    body.SetRadius(0.2f);
    body.SetLayer("Interactor");
    unit.transform().SetPosition({0, 3, 0});
    world.StepFrames(1);
    EXPECT_FLOAT_EQ(sprite.GetColor().a, 0.8f);

    unit.transform().SetPosition({0, 1.5f, 0});
    // Several frames in range show that the fade is not compounded: alpha stays at 0.4 instead of
    // halving again to 0.2 and 0.1.
    world.StepFrames(3);
    EXPECT_FLOAT_EQ(sprite.GetColor().a, 0.4f);
    EXPECT_FLOAT_EQ(sprite.GetColor().r, 1.0f);

    body.SetLayer("Default");  // only the "Interactor" layer counts
    world.StepFrames(1);
    EXPECT_FLOAT_EQ(sprite.GetColor().a, 0.8f);
    EXPECT_EQ(projector.OriginalColor().a, 0.8f);
}

TEST_F(SquadSceneComponentsTest, TheTapAreaReportsPressHoldAndRelease) {
    // Input state is static, so it is cleared at both ends to keep a press from leaking into or
    // out of this test.
    Input::Reset();
    InputSystem::Install(world);
    Screen::SetHeadlessScreen({0, 0, 1080, 1920});
    Canvas& canvas = UIFactory::CreateCanvas(world, "Canvas");
    TapArea& area = UIFactory::CreateTapArea(canvas.transform(), "PlayArea");
    auto& controller = area.gameObject().AddComponent<TapAreaController>();
    int down = 0, up = 0, updates = 0;
    controller.PointerDown.Subscribe([&] { ++down; });
    controller.PointerUp.Subscribe([&] { ++up; });
    controller.PointerUpdate.Subscribe([&] { ++updates; });
    world.StepFrames(2);
    EXPECT_FALSE(controller.IsPressed());

    // This is the middle of the 1080 by 1920 screen set above.
    Input::InjectPointerDown(0, {540, 960});
    world.StepFrames(1);
    EXPECT_EQ(down, 1);
    EXPECT_TRUE(controller.IsPressed());
    world.StepFrames(4);
    // The frame of the press already reports an update, so 1 + 4 frames make 5.
    EXPECT_EQ(updates, 5);
    Input::InjectPointerUp(0, {540, 960});
    world.StepFrames(3);
    EXPECT_EQ(up, 1);
    // The frame that handles the release sends no update, nor do the ones after it.
    EXPECT_EQ(updates, 5);
    EXPECT_FALSE(controller.IsPressed());
    Input::Reset();
}

}  // namespace
}  // namespace marimo::testing
