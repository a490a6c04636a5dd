/*
 * Checks the joystick first as plain arithmetic, from a finger offset and a radius to a direction,
 * and then as a live element driven by injected presses, moves and releases. While held, the
 * direction and the knob both follow the offset from the press point, limited to the radius.
 * Release, cancel and disabling each have to bring the direction back to zero.
 */
#include "platform/ui/Joystick.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "UITestSupport.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace marimo {
namespace {

using uitest::Px;
using uitest::UIWorld;

// Within the radius the offset is divided by it; beyond it only the heading counts, so (300, 400)
// with length 500 gives (0.6, 0.8). Squaring 1e30 overflows a float, so a plain length would be
// infinite and lose the heading. (70.7107, 70.7107) is only just longer than 100.
TEST(JoystickTest, DirectionIsNeverLongerThanOne) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        glm::vec2 offset;
        float radius;
        glm::vec2 expected;
    } cases[] = {
        {{0, 0}, 100, {0, 0}},
        {{50, 0}, 100, {0.5f, 0}},
        {{0, -100}, 100, {0, -1}},
        {{300, 400}, 100, {0.6f, 0.8f}},
        {{-1e30f, 1e30f}, 100, {-0.70710677f, 0.70710677f}},
        {{1e-30f, 0}, 100, {1e-32f, 0}},
        {{70.7107f, 70.7107f}, 100, {0.707107f, 0.707107f}},
        {{10, 10}, 0, {0, 0}},        // no room to move
        {{10, 10}, -5, {0, 0}},
        {{inf, 0}, 100, {0, 0}},      // garbage in, no steering out
        {{nan, 1}, 100, {0, 0}},
    };
    for (const Case& c : cases) {
        glm::vec2 d = Joystick::DirectionFor(c.offset, c.radius);
        // The length limit has no tolerance, unlike the components: even a rounding error above
        // one fails.
        EXPECT_LE(glm::length(d), 1.0f) << c.offset.x << "," << c.offset.y;
        EXPECT_NEAR(d.x, c.expected.x, 1e-5f) << c.offset.x << "," << c.offset.y;
        EXPECT_NEAR(d.y, c.expected.y, 1e-5f) << c.offset.x << "," << c.offset.y;
    }
    // Every direction at many distances, including ones that round badly.
    for (int i = 0; i < 360; ++i)
        for (float dist : {99.999f, 100.0f, 100.001f, 123.456f, 1e7f}) {
            // The extra 0.37 degrees keeps the angles off the axes and diagonals. The assertion
            // below stops at the first failure instead of reporting up to 1800.
            float a = glm::radians(float(i) + 0.37f);
            glm::vec2 d = Joystick::DirectionFor(dist * glm::vec2(std::cos(a), std::sin(a)), 100.0f);
            ASSERT_LE(glm::length(d), 1.0f) << i << " " << dist;
        }
}

TEST(JoystickTest, FloatsUnderThePressFollowsTheFingerAndHidesOnRelease) {
    UIWorld ui;
    Joystick& stick = UIFactory::CreateJoystick(ui.Root(), "Stick", 100.0f);
    ui.world.StepFrames(1);
    GameObject& base = stick.BaseRect()->gameObject();
    EXPECT_FALSE(base.ActiveSelf()) << "hidden until pressed";

    // Each target is measured from the press point, not from the previous move. The knob sits at
    // direction * radius, so (-300, -400) gives (-0.6, -0.8) and a knob at (-60, -80).
    struct Drag {
        glm::vec2 to;        // layer units from the press point
        glm::vec2 direction;
        glm::vec2 knob;      // knob offset from the base centre
    } drags[] = {
        {{0, 0}, {0, 0}, {0, 0}},
        {{30, 40}, {0.3f, 0.4f}, {30, 40}},
        {{0, 250}, {0, 1}, {0, 100}},
        {{-300, -400}, {-0.6f, -0.8f}, {-60, -80}},
        {{100, 0}, {1, 0}, {100, 0}},
    };
    // Away from the centre, so a base that stayed at the origin instead of moving under the press
    // would fail.
    const glm::vec2 press{-200, -300};
    ui.Down(Px(press.x, press.y));
    ASSERT_TRUE(base.ActiveSelf());
    EXPECT_NEAR(base.transform().LocalPosition().x, press.x, 1e-3f);
    EXPECT_NEAR(base.transform().LocalPosition().y, press.y, 1e-3f);
    for (const Drag& d : drags) {
        ui.Move(Px(press.x + d.to.x, press.y + d.to.y));
        glm::vec2 dir = stick.Direction();
        EXPECT_LE(glm::length(dir), 1.0f);
        EXPECT_NEAR(dir.x, d.direction.x, 1e-4f) << d.to.x << "," << d.to.y;
        EXPECT_NEAR(dir.y, d.direction.y, 1e-4f) << d.to.x << "," << d.to.y;
        glm::vec3 knob = stick.KnobRect()->transform().LocalPosition();
        EXPECT_NEAR(knob.x, d.knob.x, 1e-2f);
        EXPECT_NEAR(knob.y, d.knob.y, 1e-2f);
    }
    // Released at full deflection, so the zero direction must come from the release and not from
    // the finger's position.
    ui.Up(Px(press.x + 100, press.y));
    EXPECT_EQ(stick.Direction(), glm::vec2(0.0f));
    EXPECT_FALSE(base.ActiveSelf());
    EXPECT_FALSE(stick.IsHeld());
}

// Finger 1 lands and moves while finger 0 holds the stick, and must neither steer nor, when
// lifted, let go. Finger 0 moving 50 of 100 units gives 0.5, which has to survive the other
// finger's release.
TEST(JoystickTest, OnlyTheFirstFingerSteers) {
    UIWorld ui;
    Joystick& stick = UIFactory::CreateJoystick(ui.Root(), "Stick", 100.0f);
    ui.Down(Px(0, 0), 0);
    ui.Down(Px(300, 0), 1);
    ui.Move(Px(500, 0), 1);
    EXPECT_EQ(stick.Direction(), glm::vec2(0.0f));
    ui.Move(Px(0, 50), 0);
    EXPECT_NEAR(stick.Direction().y, 0.5f, 1e-4f);
    ui.Up(Px(500, 0), 1);
    EXPECT_TRUE(stick.IsHeld());
    EXPECT_NEAR(stick.Direction().y, 0.5f, 1e-4f);
}

TEST(JoystickTest, CancelAndDisableLetGo) {
    UIWorld ui;
    Joystick& stick = UIFactory::CreateJoystick(ui.Root(), "Stick", 100.0f);
    ui.Down(Px(0, 0));
    ui.Move(Px(80, 0));
    Input::InjectCancelAll();
    // The cancel is checked after a frame has run, whereas disabling below must take effect at
    // once, with no frame in between.
    ui.world.StepFrames(1);
    EXPECT_FALSE(stick.IsHeld());
    EXPECT_EQ(stick.Direction(), glm::vec2(0.0f));

    ui.Down(Px(0, 0));
    ui.Move(Px(80, 0));
    stick.SetEnabled(false);
    EXPECT_EQ(stick.Direction(), glm::vec2(0.0f));
    EXPECT_FALSE(stick.BaseRect()->gameObject().ActiveSelf());
}

}  // namespace
}  // namespace marimo
