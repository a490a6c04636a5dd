// Watching a recording in a window: the real-time loop plays it through the playback's hooks,
// faster when the player taps the speed (more fixed steps per drawn frame), while every press,
// key and trip to the background of the player's own stays out of the game. It ends as the
// headless replay ends, summary for summary, and its end panel leads back to the title.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "boot/GameBoot.h"
#include "content/GameContent.h"
#include "content/PlaybackOverlay.h"
#include "platform/assets/AssetRoot.h"
#include "platform/backend/Backend.h"
#include "platform/backend/RealTimeDriver.h"
#include "platform/core/Log.h"
#include "platform/core/RandomSource.h"
#include "platform/input/Input.h"
#include "platform/input/InputCapture.h"
#include "platform/storage/Settings.h"
#include "platform/testing/TestWorld.h"
#include "recording/SessionSwitch.h"
#include "replay/Playback.h"
#include "replay/ReplayRun.h"
#include "support/CatalogRead.h"

namespace marimo {
namespace {

// A player who cannot keep their hands off the screen: presses everywhere, keys, a trip to the
// background (as the SDL backend sends it), and taps on the speed button.
class RestlessWindow : public Backend {
public:
    double clock = 0.0;
    int pass = 0;
    std::vector<int> speedTaps;  // passes that tap the speed button
    glm::dvec2 speedButton{0.0};

    bool PollEvents(World& world) override {
        const int p = pass++;
        if (p == 400 && !InputCapture::Divert(InputEvent::Kind::Pause)) world.SetApplicationPaused(true);
        if (p == 430 && !InputCapture::Divert(InputEvent::Kind::Resume)) world.SetApplicationPaused(false);
        for (int tap : speedTaps)
            if (p == tap) {
                Input::InjectPointerDown(0, InputCapture::ToPixels(speedButton));
                Input::InjectPointerUp(0, InputCapture::ToPixels(speedButton));
                return true;
            }
        if (p % 7 == 0) Input::InjectPointerDown(1, InputCapture::ToPixels({random_.Range(50.0f, 1000.0f), random_.Range(300.0f, 1800.0f)}));
        if (p % 7 == 3) Input::InjectPointerUp(1, InputCapture::ToPixels({500.0, 900.0}));
        if (p % 11 == 0) Input::InjectKey(Key::Right, p % 22 == 0);
        return true;
    }
    void Present() override {}
    double Now() override { return clock; }
    void Sleep(double seconds) override { clock += seconds; }

private:
    RandomSource random_{99};
};

Recording BotRecording() {
    Recording recording;
    TestWorld world(3);
    std::shared_ptr<GameContent> content = GameBoot::Prepare(world, AssetRoot::Path());
    world.LoadScene(GameContent::BOOT_SCENE);
    AutoplayOptions options;
    options.seed = 3;
    options.seconds = 60.0;
    ReplayRun::Autoplay(world, options, AssetRoot::Path(), recording);
    // As a kept window run: the session's first seconds came before the run.
    recording.runStart = 600;
    return recording;
}

RunSummary Headless(const Recording& recording) {
    TestWorld world(recording.seed);
    Settings::Shared().ReplaceAll(recording.settings);
    std::shared_ptr<GameContent> content = GameBoot::Prepare(world, AssetRoot::Path());
    world.LoadScene(GameContent::BOOT_SCENE);
    return ReplayRun::Play(world, recording);
}

TEST(PlaybackTest, WatchedFastWithARestlessPlayerItEndsAsTheHeadlessReplay) {
    Log::SetEcho(false);
    const Recording recording = BotRecording();
    const RunSummary headless = Headless(recording);

    TestWorld world(recording.seed);
    Settings::Shared().ReplaceAll(recording.settings);
    std::shared_ptr<GameContent> content = GameBoot::Prepare(world, AssetRoot::Path());
    world.LoadScene(GameContent::BOOT_SCENE);
    const PlaybackOverlayData look = ReadCatalogFile<PlaybackOverlayData>(AssetRoot::Path(), "playback.json");
    Playback& playback = Playback::Begin(world, recording, look);
    world.SetDrawingEnabled(true);
    RestlessWindow window;
    // Canvas units: top-left origin, y down; the overlay's layout is centred, y up.
    window.speedButton = {540.0 + look.speedButtonPosition.x, 960.0 - look.speedButtonPosition.y};
    window.speedTaps = {5, 700, 760};  // during the skip (ignored), then 2x, then 4x
    RealTimeDriver driver(world, window);
    playback.Attach(driver);

    bool sawSkip = false, sawTwo = false;
    for (int i = 0; i < 20000 && !playback.Ended(); ++i) {
        driver.Step();
        window.clock += 1.0 / 60;
        sawSkip |= playback.Frame() < recording.runStart && driver.Speed() == look.skipSpeed;
        sawTwo |= playback.Speed() == 2;
    }
    ASSERT_TRUE(playback.Ended());
    EXPECT_TRUE(sawSkip);
    EXPECT_TRUE(sawTwo);
    EXPECT_EQ(playback.Speed(), 4);
    EXPECT_FLOAT_EQ(playback.Progress01(), 1.0f);
    EXPECT_FALSE(world.ApplicationPaused());
    EXPECT_EQ(playback.Summary().ToJson(false), headless.ToJson(false));
    EXPECT_EQ(playback.Summary().ReportJson(), headless.ReportJson());

    // The end panel's button leads back to the title, in a session of its own.
    const glm::dvec2 back{540.0 + look.backButtonPosition.x, 960.0 - look.backButtonPosition.y};
    Input::InjectPointerDown(0, InputCapture::ToPixels(back));
    std::optional<NextSession> next = SessionSwitch::Take();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->replay, "");
    EXPECT_TRUE(world.QuitRequested());
    Log::SetEcho(true);
}

}  // namespace
}  // namespace marimo
