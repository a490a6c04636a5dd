/*
 * Checks how an orthographic camera turns world points into screen points, viewport points and
 * rays, and back again. The fixture sets one camera ten units in front of the ground plane z = 0,
 * and the tests change its tilt, rect, size or screen before converting points. Some tests compare
 * with pixel positions worked out by hand, others send a point there and back. The headless screen
 * is a static setting rather than part of the world, so the test that loops over changes sets it
 * afresh on each pass and puts it back at the end.
 */
#include "platform/render/Camera.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/GameObject.h"
#include "platform/render/Plane.h"
#include "platform/render/Screen.h"
#include "platform/testing/TestWorld.h"

namespace marimo {
namespace {

// No graphics device: the camera works on the assumed 1080 x 1920 screen.
class CameraTest : public ::testing::Test {
protected:
    // Untilted, the camera looks along +z, so from z = -10 a point on the ground has depth 10, the
    // screen z expected below.
    CameraTest() {
        auto& go = world.CreateObject("camera");
        go.transform().SetPosition({0, 0, -10});
        camera = &go.AddComponent<Camera>();
    }
    TestWorld world;
    Camera* camera;
};

TEST_F(CameraTest, MainIsTheFirstEnabledCamera) {
    EXPECT_EQ(Camera::Main(), camera);
    auto& other = world.CreateObject("second").AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), camera);
    // Disabling the component is enough to lose the main place. The first camera stays disabled
    // from here on, so switching off the second one's object leaves no candidate and Main() gives
    // null.
    camera->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), &other);
    other.gameObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(CameraTest, UntiltedCameraMapsTheGroundLinearly) {
    // Half height 5 over 1920 px: 192 px a unit; the centre of the screen is the camera's x, y.
    struct Case {
        glm::vec3 world;
        glm::vec3 screen;
    } cases[] = {
        {{0, 0, 0}, {540, 960, 10}},
        {{1, 0, 0}, {732, 960, 10}},
        {{0, 1, 0}, {540, 768, 10}},      // world up is screen up (y down)
        {{0, 5, 0}, {540, 0, 10}},        // top edge
        {{-2.8125f, -5, 0}, {0, 1920, 10}},  // bottom-left corner (width 5.625 units)
        {{0, 0, 3}, {540, 960, 13}},      // z is depth only
    };
    for (const Case& c : cases) {
        // The rows follow x = 540 + 192 * world x, y = 960 - 192 * world y and depth = world z +
        // 10. The corner (-2.8125, -5, 0) gives 540 - 540 = 0 and 960 + 960 = 1920.
        glm::vec3 s = camera->WorldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-2f) << c.world.x << "," << c.world.y;
        EXPECT_NEAR(s.y, c.screen.y, 1e-2f) << c.world.x << "," << c.world.y;
        EXPECT_NEAR(s.z, c.screen.z, 1e-4f);
    }
}

TEST_F(CameraTest, ScreenToWorldInvertsWorldToScreenUnderTilt) {
    camera->SetTilt(-35.0f);
    camera->transform().SetPosition({1, -6, -8});
    camera->SetOrthographicSize(4.0f);
    EXPECT_NEAR(camera->Tilt(), -35.0f, 1e-3f);
    // Points on the ground and on both sides of it, so a conversion that assumed z = 0 would not
    // pass.
    for (glm::vec3 p : {glm::vec3(0, 0, 0), glm::vec3(2, 3, 0), glm::vec3(-1.5f, 7, -1), glm::vec3(0.3f, -2, 0.5f)}) {
        glm::vec3 s = camera->WorldToScreenPoint(p);
        // The whole of s goes back in, because its z holds the depth. From x and y alone the point
        // could lie anywhere along the view line.
        glm::vec3 back = camera->ScreenToWorldPoint(s);
        EXPECT_NEAR(glm::distance(back, p), 0.0f, 1e-3f) << p.x << "," << p.y << "," << p.z;
    }
}

// The world-to-screen matrix is remembered between calls; each change it was made from must
// show in the next conversion. Checked against the screen-to-world way, which is worked out
// afresh every time.
TEST(CameraMemoTest, TheRememberedMappingFollowsEveryChangeItWasMadeFrom) {
    // The changes capture nothing, which lets the lambdas convert to a plain function pointer;
    // what they act on comes in as arguments.
    struct Case {
        const char* name;
        void (*change)(Camera& camera, Transform& rig, Transform& otherRig);
    } cases[] = {
        {"the camera moves", [](Camera& c, Transform&, Transform&) { c.transform().SetLocalPosition({1, 2, -9}); }},
        {"the camera tilts", [](Camera& c, Transform&, Transform&) { c.SetTilt(-20.0f); }},
        {"the rig moves", [](Camera&, Transform& rig, Transform&) { rig.SetPosition({-3, 4, 0}); }},
        {"the rig turns", [](Camera&, Transform& rig, Transform&) {
             rig.SetLocalRotation(glm::angleAxis(glm::radians(10.0f), glm::vec3(0, 0, 1)));
         }},
        {"the camera moves to another rig",
         [](Camera& c, Transform&, Transform& other) { c.transform().SetParent(&other, false); }},
        {"the camera leaves its rig", [](Camera& c, Transform&, Transform&) { c.transform().SetParent(nullptr, false); }},
        {"the zoom changes", [](Camera& c, Transform&, Transform&) { c.SetOrthographicSize(7.5f); }},
        {"the camera rect changes", [](Camera& c, Transform&, Transform&) { c.SetRect({0.25f, 0.0f, 0.5f, 0.5f}); }},
        {"the screen changes size", [](Camera&, Transform&, Transform&) { Screen::SetHeadlessScreen({0, 0, 540, 960}); }},
        {"the screen moves in the output", [](Camera&, Transform&, Transform&) { Screen::SetHeadlessScreen({30, 0, 1080, 1920}); }},
    };
    for (const Case& c : cases) {
        TestWorld world;
        // Two of the cases alter the static screen, so it is set again before the new camera makes
        // its first conversion.
        Screen::SetHeadlessScreen({0, 0, 1080, 1920});
        GameObject& rig = world.CreateObject("rig");
        rig.transform().SetPosition({2, -1, 0});
        GameObject& otherRig = world.CreateObject("other rig");
        otherRig.transform().SetPosition({-5, 6, -2});
        // Position and scale both differ from the first rig's. The reparenting cases pass false so
        // that the local pose is read against the new parent; if the world pose were kept, the
        // point would not move on the screen.
        otherRig.transform().SetLocalScale({2, 2, 2});
        GameObject& go = world.CreateObject("camera", &rig.transform());
        go.transform().SetLocalPosition({0, -6, -8});
        Camera& camera = go.AddComponent<Camera>();
        camera.SetTilt(-35.0f);
        const glm::vec3 p{1.5f, 2.0f, 0.0f};
        const glm::vec3 before = camera.WorldToScreenPoint(p);  // remembered now
        c.change(camera, rig.transform(), otherRig.transform());
        const glm::vec3 s = camera.WorldToScreenPoint(p);
        // Without this check a change with no effect would let a stale matrix pass unnoticed.
        EXPECT_GT(glm::distance(s, before), 1e-3f) << c.name << ": the case changes nothing";
        // A stale matrix would give s for the old setup, and converting it back with the current
        // one would miss p.
        EXPECT_NEAR(glm::distance(camera.ScreenToWorldPoint(s), p), 0.0f, 1e-3f) << c.name;
    }
    // The last case leaves the picture 30 pixels to the side, and the setting outlives the loop's
    // worlds.
    Screen::SetHeadlessScreen({0, 0, 1080, 1920});
}

// At -35 degrees the view direction is (0, sin 35, cos 35). Going 2 units along +y therefore adds
// 2 * 0.574 = 1.15 to the depth and moves the point up by 2 * 0.819 = 1.64 units, about 315
// pixels.
TEST_F(CameraTest, TiltedCameraSeesFartherGroundHigherUpTheScreen) {
    camera->SetTilt(-35.0f);
    glm::vec3 nearPoint = camera->WorldToScreenPoint({0, 0, 0});
    glm::vec3 farPoint = camera->WorldToScreenPoint({0, 2, 0});
    EXPECT_LT(farPoint.y, nearPoint.y);
    EXPECT_GT(farPoint.z, nearPoint.z);
    // Standing out of the ground (-z) also goes up the screen.
    EXPECT_LT(camera->WorldToScreenPoint({0, 0, -1}).y, nearPoint.y);
}

TEST_F(CameraTest, ScreenRayMeetsTheGroundUnderTheScreenPoint) {
    camera->SetTilt(-40.0f);
    camera->transform().SetPosition({0, -8, -9});
    for (glm::vec3 ground : {glm::vec3(0, 0, 0), glm::vec3(1.5f, 2.5f, 0), glm::vec3(-2, -1, 0)}) {
        glm::vec3 s = camera->WorldToScreenPoint(ground);
        Ray ray = camera->ScreenPointToRay({s.x, s.y});
        float enter = 0;
        ASSERT_TRUE(Plane::Ground().Raycast(ray, enter));
        EXPECT_NEAR(glm::distance(ray.GetPoint(enter), ground), 0.0f, 1e-3f);
        // A unit direction makes enter a distance in world units rather than a multiple of some
        // other length.
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    }
}

TEST_F(CameraTest, ViewportRectPlacesThePictureInPartOfTheScreen) {
    // The upper-right quarter (normalised rect from the bottom-left).
    camera->SetRect({0.5f, 0.5f, 0.5f, 0.5f});
    // The rect counts y from the bottom but pixels count from the top, so the y offset is (1 - 0.5
    // - 0.5) * 1920 = 0. The picture's centre is then 540 + 270 = 810 across and 480 down.
    glm::vec4 r = camera->PixelRect();
    EXPECT_FLOAT_EQ(r.x, 540);
    EXPECT_FLOAT_EQ(r.y, 0);
    EXPECT_FLOAT_EQ(r.z, 540);
    EXPECT_FLOAT_EQ(r.w, 960);
    glm::vec3 centre = camera->WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, 810, 1e-2f);
    EXPECT_NEAR(centre.y, 480, 1e-2f);
    // Viewport coordinates are relative to the camera's own rect, so the centre stays at 0.5
    // although its pixel position moved.
    glm::vec3 vp = camera->WorldToViewportPoint({0, 0, 0});
    EXPECT_NEAR(vp.x, 0.5f, 1e-5f);
    EXPECT_NEAR(vp.y, 0.5f, 1e-5f);
}

TEST_F(CameraTest, HeadlessScreenCanBeChanged) {
    Screen::SetHeadlessScreen({0, 0, 540, 960});
    EXPECT_EQ(Screen::Width(), 540);
    // The camera was made before the screen changed and must still follow it: 960 / (2 * 5) = 96
    // pixels a unit, counted from the new centre at 270.
    EXPECT_NEAR(camera->WorldToScreenPoint({1, 0, 0}).x, 270 + 96, 1e-2f);
}

// A refused size leaves the earlier one in force. Zero would leave no visible height to divide the
// screen's pixels by.
TEST_F(CameraTest, NonPositiveSizeIsRefused) {
    camera->SetOrthographicSize(0.0f);
    EXPECT_FLOAT_EQ(camera->OrthographicSize(), 5.0f);
    camera->SetOrthographicSize(-3.0f);
    EXPECT_FLOAT_EQ(camera->OrthographicSize(), 5.0f);
}

}  // namespace
}  // namespace marimo

namespace marimo {
namespace {

// The game's up axis: a height offset rises on the screen of a camera tilted down over the
// field and comes nearer to it, whatever the point's place on the ground.
TEST(UpAxisTest, AHeightOffsetRisesOnScreenAndComesNearerTheCamera) {
    TestWorld world;
    auto& go = world.CreateObject("camera");
    go.transform().SetPosition({0, -6, -10});
    Camera& camera = go.AddComponent<Camera>();
    camera.SetTilt(-35.0f);
    for (glm::vec3 ground : {glm::vec3(0, 0, 0), glm::vec3(2, 3, 0), glm::vec3(-1, -4, 0)}) {
        SCOPED_TRACE(ground.x);
        const glm::vec3 onGround = camera.WorldToScreenPoint(ground);
        const glm::vec3 lifted = camera.WorldToScreenPoint(ground + HeightOffset(1.0f));
        EXPECT_LT(lifted.y, onGround.y);  // screen y runs down
        // One unit along -z has a part of sin 35 = 0.574 along the camera's up direction, about
        // 110 pixels at 192 pixels a unit. The projection is orthographic, so the rise is the same
        // at near and far ground points.
        EXPECT_NEAR(onGround.y - lifted.y, std::sin(glm::radians(35.0f)) * camera.PixelsPerUnit(), 0.5f);
        EXPECT_LT(lifted.z, onGround.z);  // drawn in front
        EXPECT_NEAR(lifted.x, onGround.x, 1e-3f);
        EXPECT_FLOAT_EQ(HeightOf(ground + HeightOffset(1.0f)), 1.0f);
    }
}

}  // namespace
}  // namespace marimo
