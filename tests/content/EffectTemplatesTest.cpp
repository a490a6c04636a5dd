/*
 * Checks particle effects from JSON to their disappearance. EffectTemplates::Read parses and
 * validates the emitters, Register makes one template per effect, and an instance carries a
 * ParticleSystem for each emitter. The tests run shipped effects until they remove themselves,
 * compare a full and a sparse emitter with their entries, and feed Read broken ones. Reading needs
 * no world, but registering and instantiating do.
 */
#include "content/EffectTemplates.h"

#include <gtest/gtest.h>

#include "platform/assets/AssetLoader.h"
#include "platform/assets/DataFile.h"
#include "platform/core/GameObject.h"
#include "platform/render/RenderSystem.h"
#include "platform/testing/TestWorld.h"
#include "support/ThrownMessage.h"

namespace marimo {
namespace {

TEST(EffectTemplatesTest, AnEffectPlaysOutAndRemovesItself) {
    TestWorld world;
    RenderSystem::Install(world, 540, 960);
    auto effects = EffectTemplates::Read(
        DataFile::Load(AssetLoader::DefaultRoot() + "/data/effects.json").Root().Child("effects"));
    EffectTemplates::Register(world, effects);
    ASSERT_TRUE(world.HasTemplate("StrikeSpark"));
    ASSERT_TRUE(world.HasTemplate("FireballExplosion"));
    // Held as Refs because the effects destroy themselves during the test; a Ref then tests false,
    // where a plain reference would dangle.
    Ref<GameObject> spark = &world.Instantiate("StrikeSpark", nullptr, glm::vec3(1, 2, 0));
    Ref<GameObject> blast = &world.Instantiate("FireballExplosion");
    world.StepFrames(2);
    ASSERT_TRUE(spark);
    EXPECT_TRUE(spark->GetComponentInChildren<ParticleSystem>()->IsAlive(true));
    // Three seconds must outlast both shipped effects, from emission to the last particle. If
    // either is made longer in effects.json, this wait has to grow with it.
    world.StepSeconds(3.0f);
    EXPECT_FALSE(spark) << "a fired effect goes once its particles are gone";
    EXPECT_FALSE(blast);
}

// An emitter's particle system starts with every value of its entry, each [min, max] pair in
// its two fields; what the entry leaves out keeps the system's own default.
TEST(EffectTemplatesTest, AnEmittersSystemTakesItsEntryWhole) {
    TestWorld world;
    RenderSystem::Install(world, 540, 960);
    // The first emitter sets values that differ from one another, so a mix-up between fields is
    // noticed. The second leaves out loop, rate, rotation, colors and more, to show what the
    // system falls back on.
    auto effects = EffectTemplates::Read(DataFile::Parse(R"({"Fx": {"emitters": [
        {"sprite": "spark", "sortingOrder": 3, "lift": 0, "duration": 2, "loop": true, "bursts": [[0.5, 7]],
         "rateOverTime": 4, "lifetime": [0.5, 1.5], "speed": [2, 3], "size": [0.1, 0.4], "rotation": [-10, 20],
         "angularVelocity": [30, 60], "startColor": [1, 0.5, 0.25, 1], "gravity": [0, 0, 9], "drag": 0.5,
         "shape": "Up", "shapeRadius": 0.2, "shapeAngle": 40,
         "colorOverLifetime": [{"time": 0, "color": [1, 1, 1, 1]}, {"time": 1, "color": [1, 1, 1, 0]}],
         "sizeOverLifetime": [1, 0]},
        {"sprite": "spark", "sortingOrder": 0, "lift": 0, "duration": 1, "bursts": [[0, 1]], "lifetime": [1, 1],
         "speed": [1, 1], "size": [1, 1], "shape": "Sphere"}]}})", "effects.json").Root());
    EffectTemplates::Register(world, effects);
    GameObject& fx = world.Instantiate("Fx");
    ASSERT_NE(fx.GetComponent<ParticleSystem>(), nullptr);
    // The first emitter sits on the effect's root object and the next on a child, so two emitters
    // give exactly one child. These assertions also guard the dereferences that follow.
    ASSERT_EQ(fx.transform().Children().size(), 1u);
    ASSERT_NE(fx.transform().Children()[0]->gameObject().GetComponent<ParticleSystem>(), nullptr);
    const ParticleSystem& full = *fx.GetComponent<ParticleSystem>();
    EXPECT_EQ(full.duration, 2.0f);
    EXPECT_TRUE(full.loop);
    ASSERT_EQ(full.bursts.size(), 1u);
    EXPECT_EQ(full.bursts[0].time, 0.5f);
    EXPECT_EQ(full.bursts[0].count, 7);
    EXPECT_EQ(full.rateOverTime, 4.0f);
    EXPECT_EQ(glm::vec2(full.startLifetimeMin, full.startLifetimeMax), glm::vec2(0.5f, 1.5f));
    EXPECT_EQ(glm::vec2(full.startSpeedMin, full.startSpeedMax), glm::vec2(2.0f, 3.0f));
    EXPECT_EQ(glm::vec2(full.startSizeMin, full.startSizeMax), glm::vec2(0.1f, 0.4f));
    EXPECT_EQ(glm::vec2(full.startRotationMin, full.startRotationMax), glm::vec2(-10.0f, 20.0f));
    EXPECT_EQ(glm::vec2(full.angularVelocityMin, full.angularVelocityMax), glm::vec2(30.0f, 60.0f));
    EXPECT_EQ(full.startColor.g, 0.5f);
    EXPECT_EQ(full.gravity, glm::vec3(0, 0, 9));
    EXPECT_EQ(full.drag, 0.5f);
    EXPECT_EQ(full.shape, ParticleShape::Up);
    EXPECT_EQ(full.shapeRadius, 0.2f);
    EXPECT_EQ(full.shapeAngle, 40.0f);
    ASSERT_EQ(full.colorOverLifetime.size(), 2u);
    EXPECT_EQ(full.colorOverLifetime[1].color.a, 0.0f);
    // The pair [1, 0] is read as a curve from start to end of a particle's life, so at 1.0 the
    // size factor is 0.
    EXPECT_FLOAT_EQ(full.sizeOverLifetime.Evaluate(1.0f), 0.0f);
    EXPECT_EQ(full.SortingOrder(), 3);
    EXPECT_NE(full.sprite, nullptr);
    // The entry has no such field, so the template sets it by itself, here even for an emitter
    // that loops.
    EXPECT_TRUE(full.destroyOnFinish) << "a fired effect removes itself";

    const ParticleSystem& sparse = *fx.transform().Children()[0]->gameObject().GetComponent<ParticleSystem>();
    // Comparing with a default Def keeps these checks valid when a default changes; loop, rate and
    // rotation are held to fixed values instead.
    const ParticleSystem::Def defaults;
    EXPECT_FALSE(sparse.loop);
    EXPECT_EQ(sparse.rateOverTime, 0.0f);
    EXPECT_EQ(glm::vec2(sparse.startRotationMin, sparse.startRotationMax), glm::vec2(0.0f));
    EXPECT_EQ(sparse.startColor.a, defaults.startColor.a);
    EXPECT_EQ(sparse.shapeAngle, defaults.shapeAngle);
    EXPECT_EQ(sparse.maxParticles, defaults.maxParticles);
    EXPECT_TRUE(sparse.colorOverLifetime.empty());
}

TEST(EffectTemplatesTest, BadEmittersNameThePath) {
    // The first case has neither bursts nor a rate, so it would emit nothing; no single field is
    // at fault and the emitter itself is named. The others are a lifetime range with its minimum 2
    // above its maximum 1, an unknown shape, and a burst at time 2 in an emitter lasting 1, where
    // bursts[0][0] is the time of the first burst.
    struct Case {
        const char* emitter;
        const char* path;
    } cases[] = {
        {R"({"sprite": "spark", "sortingOrder": 0, "lift": 0, "duration": 1, "lifetime": [1, 1], "speed": [1, 1],
             "size": [1, 1], "shape": "Sphere"})", "emitters[0]"},
        {R"({"sprite": "spark", "sortingOrder": 0, "lift": 0, "duration": 1, "bursts": [[0, 5]], "lifetime": [2, 1],
             "speed": [1, 1], "size": [1, 1], "shape": "Sphere"})", "lifetime"},
        {R"({"sprite": "spark", "sortingOrder": 0, "lift": 0, "duration": 1, "bursts": [[0, 5]], "lifetime": [1, 1],
             "speed": [1, 1], "size": [1, 1], "shape": "Cone"})", "shape"},
        {R"({"sprite": "spark", "sortingOrder": 0, "lift": 0, "duration": 1, "bursts": [[2, 5]], "lifetime": [1, 1],
             "speed": [1, 1], "size": [1, 1], "shape": "Up"})", "bursts[0][0]"},
    };
    for (const auto& c : cases) {
        // Each emitter is wrapped as the sole one of an effect, which is why the expected path has
        // index 0.
        std::string json = std::string(R"({"Fx": {"emitters": [)") + c.emitter + "]}}";
        // Read has to refuse the data by itself, before any template is registered.
        std::string msg = testing::ThrownMessage([&] { EffectTemplates::Read(DataFile::Parse(json, "effects.json").Root()); });
        EXPECT_NE(msg.find("effects.json"), std::string::npos) << msg;
        EXPECT_NE(msg.find(c.path), std::string::npos) << c.path << ": " << msg;
    }
}

}  // namespace
}  // namespace marimo
