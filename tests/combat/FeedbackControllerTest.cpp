#include <gtest/gtest.h>

#include <ostream>

#include <string>

#include "combat/FeedbackController.h"
#include "platform/core/Random.h"
#include "platform/core/RandomSource.h"
#include "platform/core/Time.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/testing/TestWorld.h"

namespace marimo {
namespace {

class FeedbackControllerTest : public ::testing::Test {
protected:
    // Static, so the template callback can count without a capture. All tests of this fixture
    // share it, which is why SetUp resets it.
    static inline int particles = 0;
    TestWorld world;
    GameObject& unit = world.CreateObject("unit");
    GameObject& shake = world.CreateObject("shake", &unit.transform());
    GameObject& pulse = world.CreateObject("pulse", &unit.transform());
    FeedbackController& feedback = unit.AddComponent<FeedbackController>();

    void SetUp() override {
        particles = 0;
        world.RegisterTemplate("Sparks", [](World& w) -> GameObject& {
            ++particles;
            return w.CreateObject("sparks");
        });
    }
    void UseEverything() {
        feedback._particlePrefab = {"Sparks"};
        feedback.particleGenerateRandomRange = 0.5f;
        feedback._shakeBase = &shake;
        // The shake starts at a strength of 0.3 and dies out at 0.5 s, later than the pulse, which
        // takes 0.3 s from scale 1.5 down to 1.
        feedback._shakeCurve = Curve::Linear(0.0f, 0.3f, 0.5f, 0.0f);
        feedback._tweenBase = &pulse;
        feedback._tweenStartScale = 1.5f;
        feedback._tweenDuration = 0.3f;
        feedback._tweenEaseType = "OutQuad";
    }
};

TEST_F(FeedbackControllerTest, SecondTriggerRestartsPulseAndShakeAndAddsParticles) {
    UseEverything();
    world.StepFrames(1);
    feedback.Trigger();
    EXPECT_EQ(pulse.transform().LocalScale(), glm::vec3(1.5f));
    world.StepFrames(3);  // 0.05 s
    EXPECT_LT(pulse.transform().LocalScale().x, 1.5f);
    const glm::vec3 shakenBefore = shake.transform().LocalPosition();
    EXPECT_NE(shakenBefore, glm::vec3(0.0f));

    feedback.Trigger();
    EXPECT_EQ(pulse.transform().LocalScale(), glm::vec3(1.5f));  // from the start again
    // The shake starts over at once: a new offset of the curve at one frame, never back at 0.
    EXPECT_NE(shake.transform().LocalPosition(), glm::vec3(0.0f));
    EXPECT_EQ(particles, 2);

    // Only one pulse runs: it ends 0.3 s after the second trigger, at scale 1.
    world.StepFrames(17);
    // 17 frames after the second trigger are about 0.283 s, just short of the end. The first
    // trigger is then 20 frames or 0.333 s old, so its pulse would already be over; a scale above
    // 1 proves the restart. Three more frames pass the 0.3 s.
    EXPECT_GT(pulse.transform().LocalScale().x, 1.0f);
    world.StepFrames(3);
    EXPECT_NEAR(pulse.transform().LocalScale().x, 1.0f, 1e-5f);
    world.StepSeconds(0.5f);
    EXPECT_EQ(shake.transform().LocalPosition(), glm::vec3(0.0f));
}

TEST_F(FeedbackControllerTest, ParticlesLandNearTheObject) {
    feedback._particlePrefab = {"Sparks"};
    feedback.particleGenerateRandomRange = 0.5f;
    unit.transform().SetPosition({3, 4, 0});
    feedback.Trigger();
    GameObject* sparks = world.FindObject("sparks");
    ASSERT_NE(sparks, nullptr);
    EXPECT_LE(glm::distance(sparks->transform().Position(), glm::vec3(3, 4, 0)), 0.5f);
    // Without a parent, the particles stay where they landed when the unit moves on.
    EXPECT_EQ(sparks->transform().Parent(), nullptr);
}

// The nodes start away from their neutral values, so even a reset to zero or to scale 1 would be
// noticed.
TEST_F(FeedbackControllerTest, NothingSetTouchesNothing) {
    shake.transform().SetLocalPosition({1, 2, 3});
    pulse.transform().SetLocalScale(glm::vec3(2.0f));
    feedback.Trigger();
    world.StepFrames(5);
    EXPECT_EQ(shake.transform().LocalPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(pulse.transform().LocalScale(), glm::vec3(2.0f));
    EXPECT_EQ(particles, 0);
}

// The last key sets the length of the shake, here 0, so it ends inside Trigger. The end puts the
// node at local zero, not back at (1, 1, 0): a shake node must have its resting place at zero.
TEST_F(FeedbackControllerTest, CurveEndingAtZeroEndsTheShakeOnItsFirstStep) {
    shake.transform().SetLocalPosition({1, 1, 0});
    feedback._shakeBase = &shake;
    feedback._shakeCurve = Curve::Constant(0.4f);  // one key, at time 0
    world.StepFrames(1);
    feedback.Trigger();
    EXPECT_EQ(shake.transform().LocalPosition(), glm::vec3(0.0f));
}

// Stopped time holds the shake where it is: a shake that went on jittering would also draw from
// the game's random numbers, so how long a menu stayed up would change the rest of the run.
TEST_F(FeedbackControllerTest, StoppedTimeHoldsTheShakeAndThePulse) {
    UseEverything();
    world.StepFrames(1);
    feedback.Trigger();
    world.StepFrames(2);
    const glm::vec3 shaken = shake.transform().LocalPosition();
    const glm::vec3 scale = pulse.transform().LocalScale();
    Time::SetTimeScale(0.0f);
    const uint32_t nextDraw = RandomSource(Random::Source()).NextUInt();
    world.StepFrames(30);
    EXPECT_EQ(pulse.transform().LocalScale(), scale);
    EXPECT_EQ(shake.transform().LocalPosition(), shaken);
    EXPECT_NE(shaken, glm::vec3(0.0f));
    EXPECT_EQ(Random::Source().NextUInt(), nextDraw) << "the shake drew random numbers while time stood";
    Time::SetTimeScale(1.0f);
    world.StepSeconds(1.0f);
    EXPECT_EQ(shake.transform().LocalPosition(), glm::vec3(0.0f));
}

struct FlashCase {
    const char* name;
    float amount;
    float duration;
    float retriggerAfter;  // seconds; below 0 for a single trigger
};
// Readable test names instead of the bytes of the case.
void PrintTo(const FlashCase& c, std::ostream* os) { *os << c.name; }

class FlashCases : public FeedbackControllerTest, public ::testing::WithParamInterface<FlashCase> {};

// The flash reaches the sprite through "_HitEffectBlend": it starts at the amount and fades to
// 0 over the duration; a new trigger starts it over from the amount.
TEST_P(FlashCases, FlashFadesFromTheAmountToZero) {
    const FlashCase& c = GetParam();
    auto& sprite = world.CreateObject("sprite", &unit.transform()).AddComponent<SpriteRenderer>();
    feedback._hitEffectTargetRenderer = &sprite;
    feedback._hitEffectAmount01 = c.amount;
    feedback._hitEffectDuration = c.duration;
    world.StepFrames(1);
    auto blend = [&] { return sprite.GetFloat(FeedbackController::HIT_EFFECT_BLEND_PROPERTY); };

    feedback.Trigger();
    float sinceTrigger = 0.0f;
    if (c.retriggerAfter >= 0.0f) {
        // This wait is not added to sinceTrigger, which counts from the latest trigger.
        world.StepSeconds(c.retriggerAfter);
        // With an amount of 0 the blend cannot fall any lower, so the check would fail.
        if (c.amount > 0.0f) {
            EXPECT_LT(blend(), c.amount);
        }
        feedback.Trigger();
    }
    world.StepFrames(1);
    sinceTrigger += 1.0f / 60.0f;
    EXPECT_LE(blend(), c.amount);
    if (c.amount > 0.0f) {
        // The limit is 0.8 * 0.8 = 0.64. An even fade is at about 0.77 one frame after a restart,
        // but would be near 0.45 if the second trigger at 0.2 s had been ignored.
        EXPECT_GT(blend(), c.amount * 0.8f);  // from the amount again, not from where it was
    } else {
        EXPECT_EQ(blend(), 0.0f);
    }
    float last = blend();
    // Stops about 0.05 s before the end, at roughly 0.45 s for a fade of 0.5 s, where some of the
    // flash must be left. The blend may stay level but never rise on the way, which also suits the
    // case that holds zero.
    while (sinceTrigger < c.duration - 0.05f) {
        world.StepFrames(1);
        sinceTrigger += 1.0f / 60.0f;
        EXPECT_LE(blend(), last);
        last = blend();
    }
    if (c.amount > 0.0f) {
        EXPECT_GT(blend(), 0.0f);  // the fade lasts its whole duration
    }
    // Carries the time from just before the end to just after it, about 0.55 s in the longer
    // cases.
    world.StepSeconds(0.1f);
    EXPECT_NEAR(blend(), 0.0f, 1e-6f);
    EXPECT_NEAR(feedback.EffectPropertyValue(), 0.0f, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Cases, FlashCases,
                         ::testing::Values(FlashCase{"Single", 0.8f, 0.5f, -1.0f},
                                           FlashCase{"RetriggeredMidFade", 0.8f, 0.5f, 0.2f},
                                           FlashCase{"ZeroAmountHoldsZero", 0.0f, 0.3f, 0.1f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace marimo
