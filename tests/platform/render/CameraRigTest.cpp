// What the camera follower, the aspect fit and the cursor's pointer placement ask of a camera:
// a camera riding on a moved rig node, its orthographic size, and screen points turned into
// ground points by a ray.

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Plane.h"
#include "platform/render/RenderFixture.h"
#include "platform/render/Screen.h"
#include "platform/testing/TestWorld.h"

namespace marimo {
namespace {

// On the assumed 1080 x 1920 screen.
class CameraRigTest : public ::testing::Test {
protected:
    CameraRigTest() {
        Screen::SetHeadlessScreen({0, 0, 1080, 1920});
        rig = &world.CreateObject("rig");
        camera = &world.CreateObject("camera", &rig->transform()).AddComponent<Camera>();
    }
    // Tilts the camera and sets it back along its view so that it looks at the rig's origin.
    void Mount(float tilt) {
        camera->SetTilt(tilt);
        camera->transform().SetLocalPosition(-10.0f * (camera->transform().LocalRotation() * glm::vec3(0, 0, 1)));
    }
    TestWorld world;
    GameObject* rig;
    Camera* camera;
};

TEST_F(CameraRigTest, CameraOnAMovedRigLooksAtTheRig) {
    struct Case {
        float tilt;
        glm::vec3 rigAt;
    } cases[] = {{0.0f, {0, 0, 0}}, {0.0f, {3, -2, 0}}, {-40.0f, {0, 0, 0}}, {-40.0f, {-1.5f, 4, 0}}, {-35.0f, {2, 2, 0.5f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tilt << " at " << c.rigAt.x << "," << c.rigAt.y);
        Mount(c.tilt);
        rig->transform().SetPosition(c.rigAt);
        glm::vec3 s = camera->WorldToScreenPoint(c.rigAt);
        EXPECT_NEAR(s.x, 540.0f, 1e-2f);
        EXPECT_NEAR(s.y, 960.0f, 1e-2f);
        EXPECT_NEAR(s.z, 10.0f, 1e-3f);
        // The ground under the screen centre is the rig's ground point.
        Ray ray = camera->ScreenPointToRay({540.0f, 960.0f});
        float enter = 0.0f;
        ASSERT_TRUE(Plane::Ground().Raycast(ray, enter));
        glm::vec3 ground = ray.GetPoint(enter);
        glm::vec3 expected = c.rigAt - camera->ViewForward() * (c.rigAt.z / camera->ViewForward().z);
        EXPECT_NEAR(glm::distance(ground, expected), 0.0f, 1e-3f);
        EXPECT_NEAR(ground.z, 0.0f, 1e-4f);
    }
}

TEST_F(CameraRigTest, OrthographicSizeIsTheVisibleHalfHeight) {
    struct Case {
        float size;
        float pixelsPerUnit;
    } cases[] = {{5.0f, 192.0f}, {6.09375f, 157.538f}, {2.5f, 384.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        camera->SetOrthographicSize(c.size);
        EXPECT_FLOAT_EQ(camera->OrthographicSize(), c.size);
        EXPECT_NEAR(camera->PixelsPerUnit(), c.pixelsPerUnit, 1e-2f);
        EXPECT_NEAR(camera->WorldToScreenPoint({0, c.size, 10}).y, 0.0f, 1e-2f) << "top edge";
        EXPECT_NEAR(camera->ScreenToWorldPoint({1080, 1920, 10}).x, c.size * 9.0f / 16.0f, 1e-3f) << "right edge";
    }
}

TEST_F(CameraRigTest, ScreenRayMeetsAPlaneOnlyInFrontOfTheCamera) {
    struct Case {
        const char* what;
        float tilt;
        glm::vec3 cameraAt;
        Plane plane;
        bool hits;
        glm::vec3 point;  // where, for a hit
    } cases[] = {
        {"straight down on the ground", 0.0f, {1, 2, -10}, Plane::Ground(), true, {1, 2, 0}},
        {"onto a raised plane", 0.0f, {1, 2, -10}, Plane({0, 0, -1}, {0, 0, -2}), true, {1, 2, -2}},
        {"level with the ground", -90.0f, {0, -5, -1}, Plane::Ground(), false, {}},
        {"ground behind the camera", 0.0f, {0, 0, 5}, Plane::Ground(), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        camera->SetTilt(c.tilt);
        camera->transform().SetPosition(c.cameraAt);
        Ray ray = camera->ScreenPointToRay({540.0f, 960.0f});
        float enter = 1.0f;
        EXPECT_EQ(c.plane.Raycast(ray, enter), c.hits);
        if (c.hits)
            EXPECT_NEAR(glm::distance(ray.GetPoint(enter), c.point), 0.0f, 1e-3f);
        else
            EXPECT_LE(enter, 0.0f) << "a miss gives no distance ahead";
    }
}

TEST(PlaneTest, PlaneThroughAPointKeepsItsSide) {
    struct Case {
        glm::vec3 normal, point, probe;
        float distance;
    } cases[] = {
        {{0, 0, -1}, {0, 0, 0}, {4, 5, -2}, 2.0f},   // out of the ground (-z) is the front
        {{0, 0, -1}, {0, 0, 0}, {4, 5, 3}, -3.0f},
        {{0, 0, -2}, {0, 0, -1}, {0, 0, -1}, 0.0f},  // the normal is made unit length
        {{1, 0, 0}, {2, 0, 0}, {5, 9, 9}, 3.0f},
    };
    for (const Case& c : cases) {
        Plane p(c.normal, c.point);
        EXPECT_NEAR(glm::length(p.normal), 1.0f, 1e-6f);
        EXPECT_NEAR(p.GetDistanceToPoint(c.probe), c.distance, 1e-5f);
    }
}

// The pointer reports output pixels; bars around the 9:16 picture must not shift the ground
// point under it.
class LetterboxedPointerTest : public RenderFixture {
protected:
    LetterboxedPointerTest() : RenderFixture(400, 320) {}
};

TEST_F(LetterboxedPointerTest, PointerOverThePictureFindsTheGroundUnderIt) {
    camera->SetTilt(-30.0f);
    camera->transform().SetPosition({0, -5, -8.66f});
    for (glm::vec3 ground : {glm::vec3(0, 0, 0), glm::vec3(1.5f, 2, 0), glm::vec3(-2, -1, 0)}) {
        glm::vec3 s = camera->WorldToScreenPoint(ground);
        EXPECT_GE(s.x, 110.0f);
        EXPECT_LE(s.x, 290.0f);
        float enter = 0.0f;
        Ray ray = camera->ScreenPointToRay({s.x, s.y});
        ASSERT_TRUE(Plane::Ground().Raycast(ray, enter));
        EXPECT_NEAR(glm::distance(ray.GetPoint(enter), ground), 0.0f, 1e-3f);
    }
    // The viewport's centre pixel is the camera's aim.
    glm::vec3 aim = camera->ScreenToWorldPoint({200.0f, 160.0f, 10.0f});
    glm::vec3 expected = camera->transform().Position() + camera->ViewForward() * 10.0f;
    EXPECT_NEAR(glm::distance(aim, expected), 0.0f, 1e-3f);
}

}  // namespace
}  // namespace marimo
