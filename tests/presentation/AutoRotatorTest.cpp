/*
 * An AutoRotator must turn its object about z by _torque degrees for each second of scaled time,
 * with its angle kept below 360. Starting angles differ between instances, so the tests compare
 * turns and not absolute angles.
 */
#include "presentation/AutoRotator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/testing/TestWorld.h"

namespace marimo {
namespace {

// atan2 gives -180 to 180 degrees, so a negative result is lifted by a full turn: -90 becomes 270,
// the range Angle() uses.
float AngleAboutZ(const glm::quat& q) {
    glm::vec3 right = q * glm::vec3(1, 0, 0);
    float deg = glm::degrees(std::atan2(right.y, right.x));
    return deg < 0 ? deg + 360.0f : deg;
}

// Adding 720 keeps the fmod argument positive across the wrap: from 350 to 80 gives 450, which
// leaves 90.
float TurnedBy(float from, float to) { return std::fmod(to - from + 720.0f, 360.0f); }

TEST(AutoRotatorTest, QuarterTurnPerSecondAtNinetyAndStillWhilePaused) {
    TestWorld world;
    GameObject& deco = world.CreateObject("Flower");
    AutoRotator& spinner = deco.AddComponent<AutoRotator>();
    spinner._torque = 90.0f;
    float start = spinner.Angle();
    EXPECT_GE(start, 0.0f);
    EXPECT_LT(start, 360.0f);

    world.StepSeconds(1.0f);
    EXPECT_NEAR(TurnedBy(start, spinner.Angle()), 90.0f, 0.01f);
    EXPECT_NEAR(AngleAboutZ(deco.transform().LocalRotation()), spinner.Angle(), 0.01f);

    Time::SetTimeScale(0.0f);
    float paused = spinner.Angle();
    world.StepSeconds(2.0f);
    EXPECT_FLOAT_EQ(spinner.Angle(), paused);

    Time::SetTimeScale(1.0f);
    world.StepSeconds(4.0f);
    EXPECT_NEAR(TurnedBy(paused, spinner.Angle()), 0.0f, 0.05f) << "four quarter turns";
    EXPECT_LT(spinner.Angle(), 360.0f);
}

TEST(AutoRotatorTest, StartingAnglesDiffer) {
    TestWorld world;
    float a = world.CreateObject("A").AddComponent<AutoRotator>().Angle();
    float b = world.CreateObject("B").AddComponent<AutoRotator>().Angle();
    EXPECT_NE(a, b);
}

}  // namespace
}  // namespace marimo
