// The comfort settings: battery saver lowers the drawing rate and leaves the physics step alone;
// reduced flashes tones hit flashes down to the designer's fraction and stops shakes; both are
// stored, and a stored value that is neither 0 nor 1 is reported and kept.

#include "flow/ComfortSettings.h"

#include <gtest/gtest.h>

#include "combat/FeedbackController.h"
#include "flow/StaticInitializer.h"
#include "platform/assets/AssetLoader.h"
#include "platform/assets/DataFile.h"
#include "platform/core/Application.h"
#include "platform/core/Time.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/storage/Settings.h"
#include "platform/testing/TestWorld.h"
#include "support/LogCapture.h"

namespace marimo {
namespace {

// Runs the settings against the shipped comfort data, in a fresh world with warnings captured.
struct ComfortSettingsTest : ::testing::Test {
    TestWorld world;
    testing::LogCapture log;
    ComfortData data = ComfortData::Read(
        DataFile::Load(AssetLoader::DefaultRoot() + "/data/comfort.json").Root().Child("comfort"));
    void SetUp() override {
        // The data has to be in place before Initialize(), which applies the stored settings and
        // needs the configured frame rate for that.
        ComfortSettings::Configure(data);
        StaticInitializer::Initialize();
    }
};

TEST_F(ComfortSettingsTest, BatterySaverHalvesTheDrawingRateAndKeepsThePhysicsStep) {
    EXPECT_FALSE(ComfortSettings::BatterySaver()) << "off by default";
    EXPECT_EQ(Application::TargetFrameRate(), StaticInitializer::TARGET_FRAME_RATE);
    ComfortSettings::SetBatterySaver(true);
    EXPECT_EQ(Application::TargetFrameRate(), data.batterySaverFrameRate);
    EXPECT_EQ(data.batterySaverFrameRate, 30);
    // The physics step stays at 0.02 seconds, so gameplay runs the same while fewer frames are
    // drawn.
    EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), 0.02f);
    EXPECT_EQ(Settings::Shared().GetInt(ComfortSettings::BATTERY_SAVER_KEY), 1);

    // The next start reads it back.
    Application::SetTargetFrameRate(StaticInitializer::TARGET_FRAME_RATE);
    // The frame rate was put back by hand just before, so the 30 below can come only from the
    // stored value.
    StaticInitializer::Initialize();
    EXPECT_EQ(Application::TargetFrameRate(), 30);
    ComfortSettings::SetBatterySaver(false);
    EXPECT_EQ(Application::TargetFrameRate(), StaticInitializer::TARGET_FRAME_RATE);
}

TEST_F(ComfortSettingsTest, ReducedFlashesTonesTheHitFlashDownAndStopsTheShake) {
    GameObject& unit = world.CreateObject("unit");
    GameObject& shake = world.CreateObject("shake", &unit.transform());
    // The sprite and the shaken object are separate children, so flash and shake can be checked
    // independently.
    auto& sprite = world.CreateObject("sprite", &unit.transform()).AddComponent<SpriteRenderer>();
    auto& feedback = unit.AddComponent<FeedbackController>();
    feedback._hitEffectTargetRenderer = &sprite;
    feedback._hitEffectAmount01 = 0.8f;
    feedback._hitEffectDuration = 0.2f;
    feedback._shakeBase = &shake;
    feedback._shakeCurve = Curve::Linear(0.0f, 0.3f, 0.5f, 0.0f);
    world.StepFrames(1);

    ComfortSettings::SetReducedFlashes(true);
    feedback.Trigger();
    // Trigger() sets the blend at once, so it is read before any frame can let it fade.
    EXPECT_FLOAT_EQ(sprite.GetFloat(FeedbackController::HIT_EFFECT_BLEND_PROPERTY), 0.8f * data.reducedFlashScale);
    world.StepFrames(3);
    EXPECT_EQ(shake.transform().LocalPosition(), glm::vec3(0.0f)) << "no shake";

    ComfortSettings::SetReducedFlashes(false);
    // Longer than the flash of 0.2 seconds, so the first flash is over before the second trigger.
    world.StepSeconds(0.3f);
    feedback.Trigger();
    EXPECT_FLOAT_EQ(sprite.GetFloat(FeedbackController::HIT_EFFECT_BLEND_PROPERTY), 0.8f);
    world.StepFrames(2);
    EXPECT_NE(shake.transform().LocalPosition(), glm::vec3(0.0f)) << "the shake is back";
}

TEST_F(ComfortSettingsTest, AStoredValueThatIsNotAFlagIsReportedReadAsOffAndKept) {
    // Written straight to the store, since the setter takes a flag and could not leave a 5 there.
    Settings::Shared().SetInt(ComfortSettings::REDUCED_FLASHES_KEY, 5);
    ComfortSettings::ApplyStored();
    // A scale of 1 means flashes at full strength, that is, the setting counts as off.
    EXPECT_FLOAT_EQ(FeedbackController::flashScale, 1.0f);
    // Stops the test if the count differs, because the next line reads the first entry. It also
    // shows that the set-up itself did not warn.
    ASSERT_EQ(log.warnings.size(), 1u);
    EXPECT_NE(log.warnings[0].find("\"reducedFlashes\" is 5"), std::string::npos) << log.warnings[0];
    // Reading must not overwrite the odd value with a corrected one.
    EXPECT_EQ(Settings::Shared().GetInt(ComfortSettings::REDUCED_FLASHES_KEY), 5);
}

}  // namespace
}  // namespace marimo
