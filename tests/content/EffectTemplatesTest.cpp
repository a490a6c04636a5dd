/*
 * Checks that the shipped effects play and then remove themselves, and that malformed emitters are
 * refused with a message naming the file and the path. Definitions go through
 * EffectTemplates::Read and Register before a world can instantiate them by name.
 */
#include "content/EffectTemplates.h"

#include <gtest/gtest.h>

#include "platform/assets/AssetLoader.h"
#include "platform/assets/DataFile.h"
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
    // Held as Refs because the effects destroy themselves during the test, and the later checks
    // ask whether they are gone.
    Ref<GameObject> spark = &world.Instantiate("StrikeSpark", nullptr, glm::vec3(1, 2, 0));
    Ref<GameObject> blast = &world.Instantiate("FireballExplosion");
    world.StepFrames(2);
    ASSERT_TRUE(spark);
    EXPECT_TRUE(spark->GetComponentInChildren<ParticleSystem>()->IsAlive(true));
    // The three seconds must outlast both shipped effects; lengthening either one in the data may
    // call for a longer step here.
    world.StepSeconds(3.0f);
    EXPECT_FALSE(spark) << "a fired effect goes once its particles are gone";
    EXPECT_FALSE(blast);
}

TEST(EffectTemplatesTest, BadEmittersNameThePath) {
    // The rows break one rule each: an emitter that gives no bursts, a lifetime range running from
    // 2 down to 1, an unknown shape, and a burst at time 2 in an emitter lasting only 1. The first
    // is reported on the emitter as a whole because no single field is at fault.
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
        // Wraps the emitter as the sole entry of an effect called Fx, which is why its index in
        // the reported path is 0.
        std::string json = std::string(R"({"Fx": {"emitters": [)") + c.emitter + "]}}";
        std::string msg = testing::ThrownMessage([&] { EffectTemplates::Read(DataFile::Parse(json, "effects.json").Root()); });
        EXPECT_NE(msg.find("effects.json"), std::string::npos) << msg;
        EXPECT_NE(msg.find(c.path), std::string::npos) << c.path << ": " << msg;
    }
}

}  // namespace
}  // namespace marimo
