// Buzzes go to the installed device, clamped; a device that cannot buzz hides the setting.

#include "platform/device/Vibration.h"

#include <gtest/gtest.h>

#include <vector>

#include "combat/Actor.h"
#include "combat/GaugeValue.h"
#include "content/GameContent.h"
#include "platform/assets/DataFile.h"
#include "flow/ComfortSettings.h"
#include "flow/FlowHost.h"
#include "platform/assets/AssetLoader.h"
#include "platform/backend/Platform.h"
#include "platform/testing/TestWorld.h"
#include "support/LogCapture.h"

namespace marimo {
namespace {

// Records buzzes instead of playing them. The list belongs to the test because the device itself
// is handed over to Vibration on Install, after which the test has no access to it. Calls are
// recorded even when the device reports itself unavailable.
struct FakeVibration : VibrationDevice {
    bool available = true;
    std::vector<std::pair<float, float>>* calls;
    explicit FakeVibration(std::vector<std::pair<float, float>>* log, bool can) : available(can), calls(log) {}
    bool Available() const override { return available; }
    void Vibrate(float seconds, float strength) override { calls->push_back({seconds, strength}); }
};

TEST(VibrationTest, BuzzesReachTheDeviceClampedAndEmptyOnesAreDropped) {
    TestWorld world;
    std::vector<std::pair<float, float>> calls;
    Vibration::Install(std::make_unique<FakeVibration>(&calls, true));
    Vibration::Vibrate(0.1f, 0.5f);
    // A strength of 3 is clamped to 1. The next call lasts zero seconds and never reaches the
    // device, which leaves two records.
    Vibration::Vibrate(0.2f, 3.0f);
    Vibration::Vibrate(0.0f, 1.0f);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_FLOAT_EQ(calls[0].second, 0.5f);
    EXPECT_FLOAT_EQ(calls[1].second, 1.0f);
}

// A headless platform opens no controller to rumble.
TEST(VibrationTest, HeadlessThereIsNothingToBuzzAndBuzzesAreDropped) {
    TestWorld world;
    Platform::Start(world, PlatformConfig{});
    EXPECT_FALSE(Vibration::Available());
    Vibration::Vibrate(0.1f, 1.0f);
    EXPECT_FALSE(Vibration::Available());
}

// Shared by a TEST_P, which runs once per bool, and a TEST_F, which has no parameter and so must
// not call GetParam.
struct VibrationSetting : ::testing::TestWithParam<bool> {
    TestWorld world;
    testing::LogCapture log;
    std::vector<std::pair<float, float>> calls;
};

TEST_P(VibrationSetting, TheSwitchIsOfferedOnlyWhereItBuzzesAndALevelUpBuzzesWhenOn) {
    const bool can = GetParam();
    // The device is in place before the title scene loads, since its availability decides whether
    // the switch appears.
    Vibration::Install(std::make_unique<FakeVibration>(&calls, can));
    Platform::Install(world);
    auto content = GameContent::Load(world, AssetLoader::DefaultRoot());
    FlowHost::Start(world, {true, "", ""}, content->flow);
    content->RegisterScenes(world);
    world.LoadScene("Title");
    world.StepFrames(2);
    EXPECT_EQ(world.FindObject("VibrationSwitch") != nullptr, can);

    ComfortSettings::Buzz(ComfortSettings::BuzzKind::LevelUp);
    EXPECT_TRUE(calls.empty()) << "off by default";
    ComfortSettings::SetVibration(true);
    ComfortSettings::Buzz(ComfortSettings::BuzzKind::LevelUp);
    // One call is expected for both parameter values: an unavailable device hides the switch, but
    // the buzz itself depends only on the setting.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_GT(calls[0].first, 0.0f);
}

TEST_F(VibrationSetting, AMarimoHitHardBuzzesOnceAndASmallHitDoesNot) {
    Vibration::Install(std::make_unique<FakeVibration>(&calls, true));
    Platform::Install(world);
    auto content = GameContent::Load(world, AssetLoader::DefaultRoot());
    FlowHost::Start(world, {true, "", ""}, content->flow);
    content->RegisterScenes(world);
    ComfortSettings::SetVibration(true);
    world.LoadScene("MainScene");
    world.StepFrames(3);
    Actor* marimo = nullptr;
    for (Actor* a : Actor::CurrentActiveInstances())
        if (a->Team() == Team::Player) marimo = a;
    ASSERT_NE(marimo, nullptr);
    GaugeValue* hp = marimo->Health();
    // Drops anything recorded while the scene started, so that only the two hits below count.
    calls.clear();
    hp->SetCurrent(hp->Current() - 1);
    world.StepFrames(1);
    EXPECT_TRUE(calls.empty()) << "a scratch";
    // Takes off half the original health in one go. With 100 health, for example, the scratch
    // leaves 99 and this hit leaves 49.
    hp->SetCurrent(hp->Current() - hp->Original() / 2);
    world.StepFrames(1);
    ASSERT_EQ(calls.size(), 1u);
    // The expected length is read from the game's own data file, so retuning it does not break the
    // test.
    EXPECT_FLOAT_EQ(calls[0].first, ComfortData::Read(DataFile::Load(AssetLoader::DefaultRoot() + "/data/comfort.json")
                                                          .Root()
                                                          .Child("comfort"))
                                        .hardHitBuzzSeconds);
}

// Bool() supplies false and true, one run without a usable device and one with it.
INSTANTIATE_TEST_SUITE_P(Devices, VibrationSetting, ::testing::Bool());

}  // namespace
}  // namespace marimo
