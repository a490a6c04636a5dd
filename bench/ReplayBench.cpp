// How big a recording is: the fair bot plays a ten-minute run (or to its end) on the CI seeds,
// recording; the counters give the file's bytes, bytes per minute of play and events per minute
// (the goal is under 20 KB for a ten-minute run). A window session too: the real-time loop at
// 60 passes a second with a player's finger that keeps dragging (a move every pass, lifted and
// pressed again now and then), recorded as the game records a player. The timed part is the
// encoding.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "boot/GameBoot.h"
#include "content/GameContent.h"
#include "platform/assets/AssetRoot.h"
#include "platform/backend/Backend.h"
#include "platform/backend/RealTimeDriver.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/testing/TestWorld.h"
#include "recording/Recording.h"
#include "recording/RecordingStamp.h"
#include "replay/ReplayRun.h"
#include "replay/RunKeeper.h"
#include "support/CatalogRead.h"

namespace marimo {
namespace {

// Times the encoding; the counters say how big it is.
void MeasureEncoding(benchmark::State& state, const Recording& recording) {
    size_t bytes = 0;
    for (auto _ : state) {
        std::string encoded = recording.Encode();
        bytes = encoded.size();
        benchmark::DoNotOptimize(encoded);
    }
    const double minutes = static_cast<double>(recording.frames) / 60.0 / 60.0;
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["minutes"] = minutes;
    state.counters["bytesPerMinute"] = static_cast<double>(bytes) / minutes;
    state.counters["eventsPerMinute"] = static_cast<double>(recording.events.size()) / minutes;
}

void RecordingSize(benchmark::State& state) {
    const auto seed = static_cast<uint32_t>(state.range(0));
    const BotKind bot = state.range(1) == 0 ? BotKind::Fair : BotKind::Monkey;
    auto dir = std::filesystem::temp_directory_path() / ("marimo-replay-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    Device::UseDataDirectory(dir);
    setenv("ALSOFT_DRIVERS", "null", 0);
    Log::SetEcho(false);
    Recording recording;
    {
        TestWorld world(seed);
        std::shared_ptr<GameContent> content = GameBoot::Prepare(world, AssetRoot::Path());
        world.LoadScene(GameContent::BOOT_SCENE);
        AutoplayOptions options;
        options.seed = seed;
        options.seconds = 600.0;
        options.bot = bot;
        ReplayRun::Autoplay(world, options, AssetRoot::Path(), recording);
    }
    MeasureEncoding(state, recording);
    std::filesystem::remove_all(dir);
}

// A finger on a phone: circles under the thumb, a lift every four seconds.
class DraggingWindow : public Backend {
public:
    double clock = 0.0;
    int pass = 0;
    bool PollEvents(World&) override {
        const int p = pass++;
        const PixelRect v = Screen::Viewport();
        const float t = static_cast<float>(p) / 60.0f;
        const glm::vec2 at{static_cast<float>(v.x) + v.w * (0.5f + 0.18f * std::cos(t * 1.7f)),
                           static_cast<float>(v.y) + v.h * (0.6f + 0.12f * std::sin(t * 2.3f))};
        if (p % 240 == 0) Input::InjectPointerDown(0, at);
        else if (p % 240 == 230) Input::InjectPointerUp(0, at);
        else if (p % 240 < 230) Input::InjectPointerMove(0, at);
        return true;
    }
    void Present() override {}
    double Now() override { return clock; }
    void Sleep(double seconds) override { clock += seconds; }
};

void WindowRecordingSize(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / ("marimo-replay-bench-w" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    Device::UseDataDirectory(dir);
    setenv("ALSOFT_DRIVERS", "null", 0);
    Log::SetEcho(false);
    Recording recording;
    {
        TestWorld world(1);
        std::shared_ptr<GameContent> content = GameBoot::Prepare(world, AssetRoot::Path());
        RunKeeper& keeper = RunKeeper::Begin(
            world, RecordingStamp::Current(AssetRoot::Path()),
            RunStore(dir, ReadCatalogFile<RunStoreData>(AssetRoot::Path(), "replays.json")), 1u);
        world.LoadScene(GameContent::BOOT_SCENE);
        DraggingWindow window;
        RealTimeDriver driver(world, window);
        const unsigned long steps = static_cast<unsigned long>(state.range(0)) * 60 * 60;
        driver.SetStepLimit(steps);
        while (driver.Frames() < steps && !world.QuitRequested()) {
            driver.Step();
            window.clock += 1.0 / 60;
        }
        recording = keeper.SoFar();
        keeper.Finish();
    }
    MeasureEncoding(state, recording);
    std::filesystem::remove_all(dir);
}

BENCHMARK(WindowRecordingSize)->Arg(3)->ArgNames({"minutes"})->Unit(benchmark::kMicrosecond)->Iterations(50);

BENCHMARK(RecordingSize)->Args({1, 0})->Args({2, 0})->Args({3, 1})->ArgNames({"seed", "monkey"})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace marimo
