/*
 * CanvasSpaceHelper converts between world points, output pixels and layer units, whose origin is
 * the centre of the layer with y up. The fixture's camera makes a world unit 192 layer units,
 * which gives the expected numbers here. The tests cover world to layer, pointer to layer, and
 * pixel to world, the last either by depth or by a ray onto a plane. A null camera throws, while a
 * helper without a layer logs an error and converts to zero.
 */
#include "presentation/CanvasSpaceHelper.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "AnchoringFixture.h"
#include "platform/core/Log.h"
#include "platform/render/Plane.h"

namespace marimo {
namespace {

using anchoringtest::AnchoringWorld;
using anchoringtest::kUnit;

// A tolerance of 0 asks for equal values, which the tests use where a failed conversion must give
// zero.
void ExpectVec3(glm::vec3 a, glm::vec3 b, float tol, const char* what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

TEST(CanvasSpaceHelperTest, WorldPointsLandAtTheirLayerPoints) {
    AnchoringWorld a;
    struct Case {
        glm::vec3 world;
        glm::vec3 layer;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{1, 2, 0}, {kUnit, 2 * kUnit, 0}},
        {{-2.5f, -1, 3}, {-2.5f * kUnit, -kUnit, 0}},  // depth does not matter, z is 0
        {{10, 0, 0}, {10 * kUnit, 0, 0}},            // off-screen points are not clamped
    };
    for (const Case& c : cases) ExpectVec3(a.helper->ToScreenSpace(a.camera, c.world), c.layer, 1e-2f, "world");
}

TEST(CanvasSpaceHelperTest, LayerPointsDoNotDependOnTheWindowSize) {
    AnchoringWorld a;
    // A pixel now covers two layer units and the picture starts at x = 100, yet one world unit
    // must still come out as 192.
    Screen::SetHeadlessScreen({100, 0, 540, 960});  // a smaller, letterboxed picture
    ExpectVec3(a.helper->ToScreenSpace(a.camera, {1, -1, 0}), {kUnit, -kUnit, 0}, 1e-2f, "letterboxed");
}

TEST(CanvasSpaceHelperTest, PointerPositionInLayerUnits) {
    AnchoringWorld a;
    // Pixel y runs down and layer y up: 640 - 540 and 960 - 860 both give 100.
    Input::InjectPointerDown(0, {640, 860});
    a.world.StepFrames(1);
    glm::vec2 p = a.helper->GetPointerPosition();
    EXPECT_NEAR(p.x, 100, 1e-3f);
    EXPECT_NEAR(p.y, 100, 1e-3f);
}

TEST(CanvasSpaceHelperTest, PlanePickFindsTheGroundUnderAScreenPoint) {
    AnchoringWorld a;
    a.camera->SetTilt(-30.0f);
    a.camera->transform().SetPosition({0, -8, -12});
    for (glm::vec2 screen : {glm::vec2(540, 960), glm::vec2(100, 300), glm::vec2(1000, 1800)}) {
        glm::vec3 hit = a.helper->ToWorldSpaceInPlane(a.camera, screen, Plane::Ground());
        EXPECT_NEAR(hit.z, 0.0f, 1e-3f);
        // Projecting the hit back must return to the starting pixel, which checks the pick under a
        // tilted camera without working out the ground point by hand.
        glm::vec3 back = a.camera->WorldToScreenPoint(hit);
        EXPECT_NEAR(back.x, screen.x, 0.05f);
        EXPECT_NEAR(back.y, screen.y, 0.05f);
    }
}

TEST(CanvasSpaceHelperTest, PlanePickThatMissesGivesTheOrigin) {
    AnchoringWorld a;
    // The camera stands off the origin, so a zero result can only mean a miss; a straight hit on
    // the ground gives {3, 4, 0}.
    a.camera->transform().SetPosition({3, 4, -10});
    // The view runs along +z: parallel to a plane facing x, and away from a plane behind.
    Plane parallel(glm::vec3(1, 0, 0), glm::vec3(5, 0, 0));
    Plane behind(glm::vec3(0, 0, -1), glm::vec3(0, 0, -20));
    ExpectVec3(a.helper->ToWorldSpaceInPlane(a.camera, {540, 960}, parallel), {0, 0, 0}, 0, "parallel");
    ExpectVec3(a.helper->ToWorldSpaceInPlane(a.camera, {540, 960}, behind), {0, 0, 0}, 0, "behind");
    ExpectVec3(a.helper->ToWorldSpaceInPlane(a.camera, {540, 960}, Plane::Ground()), {3, 4, 0}, 1e-3f, "ground");
}

TEST(CanvasSpaceHelperTest, ToWorldSpaceIsTheCameraConversion) {
    AnchoringWorld a;
    // 192 pixels right of the centre is one world unit, and a depth of 10 from the camera at z =
    // -10 reaches z = 0.
    ExpectVec3(a.helper->ToWorldSpace(a.camera, {540 + kUnit, 960, 10}), {1, 0, 0}, 1e-3f, "in front");
}

TEST(CanvasSpaceHelperTest, MissingCameraOrLayerIsReported) {
    AnchoringWorld a;
    EXPECT_THROW(a.helper->ToScreenSpace(nullptr, {0, 0, 0}), std::invalid_argument);
    EXPECT_THROW(a.helper->ToWorldSpaceInPlane(nullptr, {0, 0}, Plane::Ground()), std::invalid_argument);
    EXPECT_THROW(a.helper->ToWorldSpace(nullptr, {0, 0, 1}), std::invalid_argument);

    int errors = Log::Count(LogType::Error);
    // The missing layer is reported as soon as the component is added, before any frame runs.
    CanvasSpaceHelper& loose = a.world.CreateObject("NoLayer").AddComponent<CanvasSpaceHelper>();
    EXPECT_EQ(Log::Count(LogType::Error), errors + 1);
    ExpectVec3(loose.ToScreenSpace(a.camera, {1, 1, 0}), {0, 0, 0}, 0, "no layer: the failed conversion is zero");
}

}  // namespace
}  // namespace marimo
