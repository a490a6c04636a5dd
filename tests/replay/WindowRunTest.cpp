// A window run replays exactly: the real-time loop, fed uneven frame times by a backend whose
// clock the test drives (the battery saver's 30 fps, jitter, a stall, a trip to the background),
// plays the real scenes from a finger script while the session is recorded and its runs kept;
// the kept run, played back headless, gives the window run's summary byte for byte. The stored
// settings it began from are part of that: played back without them, it would not.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "autoplay/AutoplayRun.h"
#include "autoplay/GameView.h"
#include "autoplay/RunRecorder.h"
#include "boot/GameBoot.h"
#include "content/GameContent.h"
#include "platform/assets/AssetRoot.h"
#include "platform/backend/Backend.h"
#include "platform/backend/RealTimeDriver.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/RandomSource.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/storage/Settings.h"
#include "platform/testing/TestWorld.h"
#include "recording/RecordingStamp.h"
#include "replay/ReplayRun.h"
#include "replay/RunKeeper.h"
#include "support/CatalogRead.h"

namespace marimo {
namespace {

// The window as the loop sees it: events come in at each pass (a finger script of presses,
// drags and lifts in window pixels), the clock is the test's.
class ScriptedWindow : public Backend {
public:
    explicit ScriptedWindow(uint32_t seed) : random_(seed) {}
    double clock = 0.0;
    int pass = 0;

    bool PollEvents(World& world) override {
        const int p = pass++;
        if (p == 1500) world.SetApplicationPaused(true);
        if (p == 1520) world.SetApplicationPaused(false);
        if (world.ApplicationPaused()) return true;
        const PixelRect v = Screen::Viewport();
        auto at = [&](float x, float y) {
            return glm::vec2{static_cast<float>(v.x) + x * static_cast<float>(v.w),
                             static_cast<float>(v.y) + y * static_cast<float>(v.h)};
        };
        if (p % 20 == 0) {
            position_ = at(random_.Range(0.1f, 0.9f), random_.Range(0.2f, 0.9f));
            Input::InjectPointerDown(0, position_);
            down_ = true;
        } else if (down_ && p % 20 < 12) {
            // Sub-pixel moves, as a high-density touch screen gives them, and several a frame
            // as a fast mouse does.
            position_ += glm::vec2{random_.Range(-6.3f, 6.3f), random_.Range(-6.3f, 6.3f)};
            Input::InjectPointerMove(0, position_ + glm::vec2{random_.Range(-9.0f, 9.0f), 4.0f});
            Input::InjectPointerMove(0, position_);
        } else if (down_) {
            Input::InjectPointerUp(0, position_);
            down_ = false;
        }
        if (p % 150 == 70) Input::InjectKey(Key::Left, true);
        if (p % 150 == 100) Input::InjectKey(Key::Left, false);
        return true;
    }
    void Present() override {}
    double Now() override { return clock; }
    void Sleep(double seconds) override { clock += seconds; }

private:
    RandomSource random_;
    glm::vec2 position_{0.0f};
    bool down_ = false;
};

constexpr uint32_t SESSION_SEED = 4242;
constexpr uint64_t STEPS = 60 * 100;

struct WindowRun {
    RunSummary summary;
    Recording kept;
};

WindowRun PlayInAWindow() {
    WindowRun out;
    TestWorld world(1);
    // A returning player: the tutorial was seen, the text is larger.
    Settings::Shared().SetInt("tutorialSeen", 1);
    Settings::Shared().SetInt("largerText", 1);
    std::shared_ptr<GameContent> content = GameBoot::Prepare(world, AssetRoot::Path());
    RunKeeper& keeper = RunKeeper::Begin(
        world, RecordingStamp::Current(AssetRoot::Path()),
        RunStore(Device::DataDirectory(), ReadCatalogFile<RunStoreData>(AssetRoot::Path(), "replays.json")),
        SESSION_SEED);
    world.LoadScene(GameContent::BOOT_SCENE);
    world.SetDrawingEnabled(true);  // drawn as a window draws, on the last step of each pass

    // The run's summary, made as a replay makes it.
    GameView view;
    RunRecorder recorder;
    uint64_t frame = 0;
    std::string result = "timeout";
    ScriptedWindow window(SESSION_SEED);
    Application::SetTargetFrameRate(30);  // the battery saver
    RealTimeDriver driver(world, window);
    driver.SetStepLimit(STEPS);
    driver.SetStepHooks([&] { view.Refresh(world, frame); },
                        [&] {
                            view.Refresh(world, frame);
                            recorder.AfterFrame(world, view);
                            ++frame;
                            if (view.GameOver()) result = "over";
                            if (view.Cleared()) result = "clear";
                            if (result != "timeout") world.Quit();
                        });
    const double gaps[] = {1.0 / 30, 0.0341, 0.0329, 1.0 / 30, 0.0172, 1.0 / 30, 0.21, 1.0 / 30};
    for (int i = 0; driver.Frames() < STEPS && !world.QuitRequested(); ++i) {
        driver.Step();
        window.clock += gaps[i % 8];
    }
    Application::SetTargetFrameRate(Application::DEFAULT_FRAME_RATE);
    keeper.Finish();
    recorder.Finish(view, result);
    out.summary = recorder.Summary();
    out.summary.seed = SESSION_SEED;
    out.summary.bot = "player";
    const std::vector<StoredRun> runs = keeper.Store().Recent();
    if (!runs.empty()) out.kept = runs.front().recording;
    return out;
}

RunSummary PlayBack(const Recording& recording, bool withSettings) {
    TestWorld world(recording.seed);
    if (withSettings) Settings::Shared().ReplaceAll(recording.settings);
    std::shared_ptr<GameContent> content = GameBoot::Prepare(world, AssetRoot::Path());
    world.LoadScene(GameContent::BOOT_SCENE);
    return ReplayRun::Play(world, Recording::Decode(recording.Encode()));
}

TEST(WindowRunTest, AKeptWindowRunReplaysHeadlessToTheSameSummary) {
    Log::SetEcho(false);
    const WindowRun played = PlayInAWindow();
    Log::SetEcho(true);
    ASSERT_FALSE(played.summary.timeline.empty()) << "the finger never started a run";
    ASSERT_FALSE(played.kept.events.empty()) << "no run was kept";
    EXPECT_EQ(played.kept.seed, SESSION_SEED);
    EXPECT_GT(played.kept.runStart, 0u);  // the title came first
    EXPECT_EQ(played.kept.frames, played.summary.frames);
    bool paused = false;
    for (const RecordedEvent& e : played.kept.events) paused |= e.event.kind == InputEvent::Kind::Pause;
    EXPECT_TRUE(paused);
    // A finger's moves between two frames are kept as the last of them.
    for (size_t i = 1; i < played.kept.events.size(); ++i) {
        const RecordedEvent &a = played.kept.events[i - 1], &b = played.kept.events[i];
        EXPECT_FALSE(a.frame == b.frame && a.event.kind == InputEvent::Kind::Move && b.event.kind == InputEvent::Kind::Move &&
                     a.event.fingerId == b.event.fingerId)
            << "event " << i;
    }

    const RunSummary replayed = PlayBack(played.kept, true);
    EXPECT_EQ(replayed.ToJson(false), played.summary.ToJson(false));
    EXPECT_EQ(replayed.ReportJson(), played.summary.ReportJson());

    // The stored settings matter: the tutorial would have held the game up.
    const RunSummary bare = PlayBack(played.kept, false);
    EXPECT_NE(bare.ReportJson(), played.summary.ReportJson());
}

}  // namespace
}  // namespace marimo
