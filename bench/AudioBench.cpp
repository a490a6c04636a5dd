// The cost of sound effects on the main thread: 200 one-shot plays a second of game time, with
// their retirements, the manager's per-frame pass and the sound system's frame work. One
// iteration is one second of game time (60 frames).
//   NullDevice: the headless device (mixing happens on the driver's own thread).
//   Loopback:   the mix rendered on the main thread too, as tests do.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "audio/AudioManager.h"
#include "platform/assets/AssetLoader.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/testing/TestWorld.h"

namespace marimo {
namespace {

void OneShots(benchmark::State& state, bool loopback) {
    auto dir = std::filesystem::temp_directory_path() / ("marimo-audio-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    setenv("MARIMO_DATA_DIR", dir.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "null", 0);
    Log::SetEcho(false);
    auto clip = AudioClip::Load(AssetLoader::DefaultRoot() + "/sounds/hit.ogg");
    {
        TestWorld world;
        if (loopback)
            AudioSystem::InstallLoopback(world);
        else
            AudioSystem::Install(world);
        AudioManager& manager = *AudioManager::Instance();
        world.StepFrames(1);
        int retired = 0;
        size_t tracked = 0;
        for (auto _ : state) {
            for (int frame = 0; frame < 60; ++frame) {
                int plays = frame % 3 == 0 ? 4 : 3;  // 200 over 60 frames
                for (int k = 0; k < plays; ++k) manager.PlayOneShot(clip, [&retired] { ++retired; });
                world.StepFrames(1);
            }
            tracked = manager.PlayFxList().size();
        }
        state.counters["retired_per_s"] = benchmark::Counter(retired, benchmark::Counter::kAvgIterations);
        state.counters["tracked_at_end"] = static_cast<double>(tracked);
        state.counters["pooled"] = static_cast<double>(manager.SoundEffectPool().size());
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

void BM_OneShots200PerSecond_NullDevice(benchmark::State& state) { OneShots(state, false); }
void BM_OneShots200PerSecond_Loopback(benchmark::State& state) { OneShots(state, true); }

BENCHMARK(BM_OneShots200PerSecond_NullDevice)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OneShots200PerSecond_Loopback)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace marimo
