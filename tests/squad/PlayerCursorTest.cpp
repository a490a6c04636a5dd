/*
 * Steers a cursor with injected keys, pointer moves and joystick drags in a headless world, and
 * checks how far it travels, where its bound stops it, how it switches the finder and how its
 * marker trails. Injected input is followed by a stepped frame before its effect is checked.
 * Travel is compared with a fixed distance per physics step, so the expected numbers depend on the
 * cursor speed and the step length. Tests that need other cursor settings change the fixture's
 * data before they make the cursor.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/UIFactory.h"
#include "presentation/CanvasSpaceHelper.h"
#include "squad/SquadFixture.h"
#include "squad/VirtualJoystick.h"

namespace marimo::testing {
namespace {

// Layer point (origin at the centre, y up) to output pixels on the 1080 x 1920 headless screen.
glm::vec2 Px(float x, float y) {
    // The screen's centre is (540, 960) and pixel y grows downwards, so the layer point (0, 100)
    // becomes (540, 860).
    return {x + 540.0f, 960.0f - y};
}

class PlayerCursorTest : public SquadTest {
protected:
    // Input is static and outlives a test's world, and some tests end with a key or finger still
    // down, so it is reset both before and after each test.
    PlayerCursorTest() {
        Input::Reset();
        InputSystem::Install(world);
        // Px adds half of this width and height as constants; a change of size here must be made
        // there too.
        Screen::SetHeadlessScreen({0, 0, 1080, 1920});
    }
    ~PlayerCursorTest() override { Input::Reset(); }

    Joystick& MakeJoystick() {
        Canvas& canvas = UIFactory::CreateCanvas(world, "Canvas");
        return UIFactory::CreateJoystick(canvas.transform(), "Stick", 100.0f);
    }
    // The cursor's travel over `steps` physics steps.
    float Travel(int steps) {
        // Measures the straight line between the two end points, not the path, so it fits only
        // movement in one steady direction.
        const glm::vec3 from = cursor->transform().Position();
        world.StepSeconds(steps * Time::FixedDeltaTime());
        return glm::distance(from, cursor->transform().Position());
    }
    // 4 units per second times 0.02 s is 0.08 units per step. The expected distances hold only
    // while the cursor's speed and the physics step keep these values.
    static constexpr float kStep = 4.0f * 0.02f;  // speed x physics step
};

TEST_F(PlayerCursorTest, TheJoystickDeadZoneEndsAtExactlyPointTwoAndPastItTheSpeedIsFull) {
    MakeCursor();
    Joystick& stick = MakeJoystick();
    world.StepFrames(1);
    Input::InjectPointerDown(0, Px(0, 0));
    world.StepFrames(1);
    ASSERT_TRUE(stick.IsHeld());
    // A drag of 20 on a radius of 100 gives a direction of length 0.2, which still counts as rest;
    // 20.5 gives 0.205 and already full speed. A drag of 500 is cut to length 1.
    struct Case {
        float drag;  // layer units of a 100-unit radius
        float perStep;
    } cases[] = {{0.0f, 0.0f}, {10.0f, 0.0f}, {20.0f, 0.0f}, {20.5f, kStep}, {60.0f, kStep}, {500.0f, kStep}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drag);
        Input::InjectPointerMove(0, Px(0, c.drag));
        world.StepFrames(1);
        EXPECT_NEAR(glm::length(stick.Direction()), std::min(c.drag / 100.0f, 1.0f), 1e-6f);
        const glm::vec2 axis = VirtualJoystick::Axis();
        EXPECT_NEAR(glm::length(axis), c.perStep > 0 ? 1.0f : 0.0f, 1e-6f);
        EXPECT_NEAR(Travel(5), 5 * c.perStep, 1e-4f);
    }
    // Called directly, the edge can be tried a ten-millionth past 0.2, finer than the drags above.
    EXPECT_EQ(VirtualJoystick::JoystickAxis({0.2f, 0.0f}), glm::vec2(0.0f));
    EXPECT_EQ(VirtualJoystick::JoystickAxis({0.0f, -0.2000001f}), glm::vec2(0.0f, -1.0f));
}

TEST_F(PlayerCursorTest, TheKeyboardSteersWhenTheJoystickIsNotHeldAndADiagonalIsRootTwoFaster) {
    MakeCursor();
    MakeJoystick();  // shown only under a finger: the keys must still steer
    world.StepFrames(1);
    Input::InjectKey(Key::Right, true);
    world.StepFrames(1);
    EXPECT_NEAR(Travel(10), 10 * kStep, 1e-4f);
    Input::InjectKey(Key::Up, true);
    world.StepFrames(1);
    EXPECT_EQ(VirtualJoystick::Axis(), glm::vec2(1.0f, 1.0f));
    // The axis (1, 1) is not normalised, so ten steps cover 0.8 on each axis, about 1.13 units in
    // all.
    EXPECT_NEAR(Travel(10), 10 * kStep * std::sqrt(2.0f), 1e-4f);
    EXPECT_EQ(VirtualJoystick::GetAxis("Horizontal"), 1.0f);

    // A held joystick wins, even inside its dead zone.
    Input::InjectPointerDown(0, Px(0, 0));
    // Both keys are still down here, so a zero axis can only come from the held stick taking
    // precedence.
    world.StepFrames(1);
    EXPECT_EQ(VirtualJoystick::Axis(), glm::vec2(0.0f));
    EXPECT_NEAR(Travel(5), 0.0f, 1e-6f);
}

TEST_F(PlayerCursorTest, TheBoundShrinksSymmetricallyAboutTheOrigin) {
    struct Case {
        glm::vec2 halfSize, offset;
    } cases[] = {{{5, 3}, {0, 0}}, {{5, 3}, {2, 1}}, {{5, 3}, {5, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.offset.x << "," << c.offset.y);
        data.cursor.boundHalfSize = c.halfSize;
        data.cursor.boundOffset = c.offset;
        PlayerCursor& p = MakeCursor({0, 0, 0});
        // The offset is taken off both sides: (5, 3) less (2, 1) leaves x from -3 to 3 and y from
        // -2 to 2. In the last case x has no room left and stays at 0.
        const glm::vec2 limit = c.halfSize - c.offset;
        for (glm::vec2 corner : {glm::vec2(-1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
            // The z of 7 must come out as 0, which keeps the cursor on its plane.
            const glm::vec3 clamped = p.ApplyBound({corner.x * 100, corner.y * 100, 7});
            EXPECT_EQ(clamped, glm::vec3(corner * limit, 0.0f));
        }
        // Steered far to the right and up, it stops at the bound.
        Input::InjectKey(Key::Right, true);
        Input::InjectKey(Key::Up, true);
        // At 4 units per second, five seconds would cover 20 units on each axis, well past the
        // widest limit of 5.
        world.StepSeconds(5.0f);
        EXPECT_EQ(p.transform().Position(), glm::vec3(limit, 0.0f));
        // The keys are let go and the cursor removed before the next case, which would otherwise
        // begin with steering under way.
        Input::InjectKey(Key::Right, false);
        Input::InjectKey(Key::Up, false);
        Destroy(&p.gameObject());
        world.StepFrames(1);
    }
}

TEST_F(PlayerCursorTest, PausingStopsSteering) {
    MakeCursor();
    Input::InjectKey(Key::Left, true);
    world.StepFrames(1);
    Time::SetTimeScale(0.0f);
    // The key stays down throughout, so the clock alone makes the difference between no travel and
    // some.
    EXPECT_EQ(Travel(20), 0.0f);
    Time::SetTimeScale(1.0f);
    EXPECT_GT(Travel(5), 0.0f);
}

TEST_F(PlayerCursorTest, ThePointerPlacesTheCursorWithinTheBoundAndAMissedPlaneMeansTheOrigin) {
    data.cursor.boundHalfSize = {2, 2};
    MakeCursor({1, 1, 0});
    GameObject& cam = world.CreateObject("Main Camera");
    cam.transform().SetPosition({0, 0, -10});
    Camera& camera = cam.AddComponent<Camera>();  // 192 pixels per world unit on this screen
    world.StepFrames(1);

    Input::InjectPointerDown(0, Px(192.0f * 1.5f, -192.0f * 0.5f));
    world.StepFrames(1);
    cursor->MoveToMousePosition();
    EXPECT_NEAR(cursor->transform().Position().x, 1.5f, 1e-4f);
    EXPECT_NEAR(cursor->transform().Position().y, -0.5f, 1e-4f);
    EXPECT_EQ(cursor->transform().Position().z, 0.0f);

    // This point lies at (4, 3) in the world, outside the half size of 2, so both coordinates are
    // clamped to 2.
    Input::InjectPointerMove(0, Px(192.0f * 4.0f, 192.0f * 3.0f));
    world.StepFrames(1);
    cursor->MoveToMousePosition();
    EXPECT_NEAR(cursor->transform().Position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(cursor->transform().Position().y, 2.0f, 1e-4f);

    // Through a layer's helper the same point comes out.
    Canvas& canvas = UIFactory::CreateCanvas(world, "Canvas");
    cursor->canvasSpaceHelper = &canvas.gameObject().AddComponent<CanvasSpaceHelper>();
    cursor->TranslateToScreen(Px(-192.0f, 0.0f));
    EXPECT_NEAR(cursor->transform().Position().x, -1.0f, 1e-4f);

    // A camera looking along the plane never meets it.
    cam.transform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    // Moved off the origin first, so that ending there shows the fallback was really applied.
    cursor->transform().SetPosition({1, 1, 0});
    cursor->MoveToMousePosition();
    EXPECT_EQ(cursor->transform().Position(), glm::vec3(0.0f));
    (void)camera;
}

TEST_F(PlayerCursorTest, SwitchingTheFinderIsLoggedAndClearsTheRecentList) {
    MakeCursor();
    Enemy({1, 0, 0});
    std::vector<std::string> infos;  // at debug level: every press and lift, not echoed by default
    const int token = Log::Subscribe([&](const std::string& m, const std::string&, LogType t) {
        if (t == LogType::Debug) infos.push_back(m);
    });
    EXPECT_FALSE(Finder().ActiveFind());
    cursor->EnemyFinderActive();
    EXPECT_TRUE(Finder().ActiveFind());
    // The finder needs a frame to pick up the enemy; without a filled list, the clearing below
    // would prove nothing.
    world.StepFrames(1);
    ASSERT_TRUE(Finder().NearEnemiesRecent());
    cursor->EnemyFinderInactive();
    EXPECT_FALSE(Finder().ActiveFind());
    EXPECT_FALSE(Finder().NearEnemies());
    EXPECT_FALSE(Finder().NearEnemiesRecent());
    world.StepFrames(1);
    cursor->EnemyFinderActive();
    // Checked with no frame in between, so the finder has not searched again and an old entry
    // would show.
    EXPECT_FALSE(Finder().NearEnemiesRecent());
    Log::Unsubscribe(token);
    EXPECT_EQ(infos, (std::vector<std::string>{"EnemyFinderActive()", "EnemyFinderInactive()",
                                               "EnemyFinderActive()"}));
}

TEST_F(PlayerCursorTest, TheMarkerIsDetachedOnTheFirstFrameAndTrailsTheCursor) {
    struct Case {
        float damp;
        // The factor is damp / 60, capped at 1: a damp of 10 moves the marker a sixth of the way,
        // from 0 to 1 of 6 units, while 60 and 500 both arrive in one frame.
        float factor;  // of the way per 1/60 s frame
    } cases[] = {{10.0f, 10.0f / 60.0f}, {60.0f, 1.0f}, {500.0f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damp);
        data.cursor._visualizerDampFactor = c.damp;
        PlayerCursor& p = MakeCursor();
        GameObject& marker = *p._cursorVisualizer;
        EXPECT_EQ(marker.transform().Parent(), &p.transform());
        world.StepFrames(1);
        EXPECT_EQ(marker.transform().Parent(), nullptr);
        p.transform().SetPosition({6, 0, 0});
        world.StepFrames(1);
        EXPECT_NEAR(marker.transform().Position().x, 6.0f * c.factor, 1e-4f);
        Destroy(&p.gameObject());
        // Once detached, the marker no longer goes with its cursor and has to be destroyed
        // separately.
        Destroy(&marker);
        world.StepFrames(1);
    }
}

TEST_F(PlayerCursorTest, CurrentFollowsTheEnabledCursor) {
    PlayerCursor& p = MakeCursor();
    EXPECT_EQ(PlayerCursor::Current(), &p);
    p.SetEnabled(false);
    EXPECT_EQ(PlayerCursor::Current(), nullptr);
    p.SetEnabled(true);
    EXPECT_EQ(PlayerCursor::Current(), &p);
    EXPECT_EQ(PlayerCursor::Plane2D().normal, glm::vec3(0, 0, -1));
    EXPECT_EQ(PlayerCursor::Plane2D().distance, 0.0f);
}

}  // namespace
}  // namespace marimo::testing
