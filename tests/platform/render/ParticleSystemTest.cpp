/*
 * Runs a particle system in a simulated world and checks how it emits, ages, moves, colours, draws
 * and removes its particles. Make builds an emitter with a fixed lifetime and speed; a test then
 * changes the fields it cares about, starts emission with Play or Emit, and steps the world clock.
 * Results are read back from the particle list, the state queries or a drawn pixel. Minimum and
 * maximum are set equal so that times and distances can be worked out exactly.
 */
#include "platform/render/ParticleSystem.h"

#include <gtest/gtest.h>

#include "platform/render/RenderFixture.h"

namespace marimo {
namespace {

class ParticleSystemTest : public RenderFixture {
protected:
    // With playOnAwake off, a test can still set duration and bursts before it calls Play.
    ParticleSystem& Make(bool playOnAwake = false) {
        auto& go = world.CreateObject("effect");
        return go.AddComponentWith<ParticleSystem>([&](ParticleSystem& ps) {
            ps.playOnAwake = playOnAwake;
            ps.startLifetimeMin = ps.startLifetimeMax = 0.5f;
            ps.startSpeedMin = ps.startSpeedMax = 2.0f;
        });
    }
};

TEST_F(ParticleSystemTest, BurstEmitsItsCountAndParticlesDieAfterTheirLifetime) {
    auto& ps = Make();
    ps.duration = 0.2f;
    ps.bursts = {{0.0f, 12}};
    ps.Play();
    world.StepFrames(1);
    EXPECT_EQ(ps.ParticleCount(), 12);
    EXPECT_TRUE(ps.IsAlive());
    // 1/60 + 0.45 is about 0.467 s, just short of the 0.5 s life; the next 0.1 s passes it.
    world.StepSeconds(0.45f);
    EXPECT_EQ(ps.ParticleCount(), 12);
    world.StepSeconds(0.1f);
    EXPECT_EQ(ps.ParticleCount(), 0);
    EXPECT_FALSE(ps.IsAlive());
    EXPECT_FALSE(ps.IsPlaying());
}

TEST_F(ParticleSystemTest, ParticlesFlyAtTheirSpeedWithoutGravity) {
    auto& ps = Make();
    ps.transform().SetPosition({1, 2, 0});
    ps.Emit(20);
    world.StepSeconds(0.25f);
    for (const Particle& p : ps.Particles()) {
        EXPECT_NEAR(glm::distance(p.position, glm::vec3(1, 2, 0)), 0.5f, 1e-3f);
        EXPECT_NEAR(glm::length(p.velocity), 2.0f, 1e-4f);
    }
}

TEST_F(ParticleSystemTest, ColourFollowsTheKeysOverLife) {
    auto& ps = Make();
    ps.colorOverLifetime = {{0.0f, {1, 1, 1, 1}}, {0.5f, {1, 0, 0, 1}}, {1.0f, {1, 0, 0, 0}}};
    struct Case {
        float t;
        Color expected;
    } cases[] = {{0.0f, {1, 1, 1, 1}}, {0.25f, {1, 0.5f, 0.5f, 1}}, {0.5f, {1, 0, 0, 1}}, {0.75f, {1, 0, 0, 0.5f}}, {1.0f, {1, 0, 0, 0}}};
    for (const Case& c : cases) {
        // At 0.25, halfway between the keys at 0 and 0.5, green is halfway from 1 to 0.
        Color got = ps.ColorAt(c.t);
        EXPECT_NEAR(got.g, c.expected.g, 1e-5f) << c.t;
        EXPECT_NEAR(got.a, c.expected.a, 1e-5f) << c.t;
    }
}

TEST_F(ParticleSystemTest, LoopingBurstsRepeatEveryCycleUntilStopped) {
    auto& ps = Make();
    ps.loop = true;
    ps.duration = 0.5f;
    ps.startLifetimeMin = ps.startLifetimeMax = 0.2f;
    ps.bursts = {{0.1f, 5}};
    ps.Play();
    int bursts = 0, last = 0;
    for (int f = 0; f < 90; ++f) {  // 1.5 s: three cycles
        world.StepFrames(1);
        // A burst dies within 0.2 s, before the next one 0.5 s later, so a rise in the count means
        // a new burst: at 0.1, 0.6 and 1.1 s.
        if (ps.ParticleCount() > last) ++bursts;
        last = ps.ParticleCount();
    }
    EXPECT_EQ(bursts, 3);
    ps.Stop();
    EXPECT_FALSE(ps.IsPlaying());
    world.StepSeconds(1.0f);
    EXPECT_EQ(ps.ParticleCount(), 0);
}

TEST_F(ParticleSystemTest, RateEmitsSteadily) {
    auto& ps = Make();
    ps.duration = 10.0f;
    ps.rateOverTime = 30.0f;
    // Lives longer than the run keep particles from dying, so the count equals the number emitted.
    ps.startLifetimeMin = ps.startLifetimeMax = 5.0f;
    ps.Play();
    world.StepSeconds(1.0f);
    EXPECT_NEAR(ps.ParticleCount(), 30, 1);
}

TEST_F(ParticleSystemTest, FinishedEffectRemovesItsObjectWhenAskedTo) {
    auto& ps = Make();
    ps.destroyOnFinish = true;
    ps.duration = 0.1f;
    ps.bursts = {{0.0f, 3}};
    ps.Play();
    Ref<GameObject> object(ps.gameObject());
    // Emission ended at 0.1 s, but the particles live to 0.5 s and the object must wait for them.
    world.StepSeconds(0.4f);
    EXPECT_TRUE(object);
    world.StepSeconds(0.3f);
    EXPECT_FALSE(object);
}

TEST_F(ParticleSystemTest, PlayOnAwakeStartsByItself) {
    auto& ps = Make(true);
    ps.bursts = {{0.0f, 4}};
    world.StepFrames(1);
    EXPECT_EQ(ps.ParticleCount(), 4);
}

TEST_F(ParticleSystemTest, TimeScaleZeroFreezesParticles) {
    auto& ps = Make();
    ps.Emit(3);
    world.GetTime().SetTimeScale(0.0f);
    // Two unscaled seconds are four lifetimes, so the particles survive only if they age by scaled
    // time.
    world.StepSeconds(2.0f);
    EXPECT_EQ(ps.ParticleCount(), 3);
    world.GetTime().SetTimeScale(1.0f);
}

TEST_F(ParticleSystemTest, ParticlesAreDrawn) {
    auto& ps = Make();
    ps.startSpeedMin = ps.startSpeedMax = 0.0f;
    ps.startSizeMin = ps.startSizeMax = 1.0f;
    ps.startColor = {1, 0, 0, 1};
    ps.Emit(1);
    Draw();
    Rgba c = At(camera->WorldToScreenPoint({0, 0, 0}));
    EXPECT_TRUE(Near(c, {255, 0, 0, 255})) << c;
    ps.Clear();
    Draw();
    EXPECT_TRUE(Near(At(camera->WorldToScreenPoint({0, 0, 0})), {0, 0, 255, 255}));
}

}  // namespace
}  // namespace marimo
