// How big a recording is: the fair bot plays a ten-minute run (or to its end) on the CI seeds,
// recording; the counters give the file's bytes, bytes per minute of play and events per minute
// (the goal is under 20 KB for a ten-minute run). The timed part is the encoding.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "boot/GameBoot.h"
#include "content/GameContent.h"
#include "platform/assets/AssetRoot.h"
#include "platform/core/Log.h"
#include "platform/testing/TestWorld.h"
#include "platform/device/Device.h"
#include "replay/Recording.h"
#include "replay/ReplayRun.h"

namespace marimo {
namespace {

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
    std::filesystem::remove_all(dir);
}

BENCHMARK(RecordingSize)->Args({1, 0})->Args({2, 0})->Args({3, 1})->ArgNames({"seed", "monkey"})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace marimo
