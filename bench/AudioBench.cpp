// The cost of sound effects on the main thread: 200 one-shot plays a second of game time, with
// their retirements, the manager's per-frame pass and the sound system's frame work. One
// iteration is one second of game time (60 frames).
//   NullDevice: the headless device (mixing happens on the driver's own thread).
//   Loopback:   the mix rendered on the main thread too, as tests do.
// And the sample memory of the game's clips once each has been played: what the heap held when a
// clip kept its decoded samples beside the device's buffer, side by side with what it holds now.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/AudioManager.h"
#include "platform/assets/AssetLoader.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/testing/TestWorld.h"
#include "platform/device/Device.h"

namespace marimo {
namespace {

void OneShots(benchmark::State& state, bool loopback) {
    auto dir = std::filesystem::temp_directory_path() / ("marimo-audio-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    Device::UseDataDirectory(dir);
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

// One iteration loads every clip of assets/sounds, decodes it and plays it once on the headless
// device. kept_before_MB: the decoded samples, which a played clip used to keep for the whole
// run; held_now_MB: what the clips hold in the heap after their upload; device_MB: the device's
// copy (the one copy now). Music is streamed (see below), so it is not in these figures.
void BM_ClipSampleMemory_AllGameSounds(benchmark::State& state) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    Log::SetEcho(false);
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::directory_iterator(AssetLoader::DefaultRoot() + "/sounds"))
        if (entry.path().extension() == ".ogg") paths.push_back(entry.path().string());
    std::sort(paths.begin(), paths.end());
    double keptBefore = 0, heldNow = 0, device = 0, played = 0;
    for (auto _ : state) {
        TestWorld world;
        if (AudioSystem::Install(world).IsSilent()) {
            state.SkipWithError("no headless sound device: nothing is uploaded");
            return;
        }
        keptBefore = heldNow = device = played = 0;
        for (const auto& path : paths) {
            auto clip = AudioClip::Load(path);
            if (clip->length() >= 60.0f) continue;  // long music: streamed, never decoded whole
            ++played;
            keptBefore += static_cast<double>(clip->Data().size() * sizeof(float));
            auto& source = world.CreateObject("clip").AddComponent<AudioSource>();
            source.SetPlayOnAwake(false);
            source.SetClip(clip);
            source.Play();
            heldNow += static_cast<double>(clip->HeldSampleBytes());
            device += static_cast<double>(clip->samples()) * clip->channels() * sizeof(float);
        }
    }
    constexpr double MB = 1024.0 * 1024.0;
    state.counters["clips"] = played;
    state.counters["kept_before_MB"] = keptBefore / MB;
    state.counters["held_now_MB"] = heldNow / MB;
    state.counters["device_MB"] = device / MB;
}

// One iteration streams a 2 s clip and the 128 s play music for 10 s each through the loopback
// device (decoding as they play, the queue refilled between pieces). short_held_KB and
// long_held_KB: what each stream holds (device buffers and the decoder's piece), the same
// however long the music; long_whole_KB: what the long piece would hold decoded whole.
void BM_StreamedMusicMemory_ShortBesideLong(benchmark::State& state) {
    Log::SetEcho(false);
    const std::string root = AssetLoader::DefaultRoot() + "/sounds/";
    double held[2] = {0, 0}, whole = 0;
    const char* names[2] = {"gameclear", "play_intense"};
    for (auto _ : state) {
        for (int i = 0; i < 2; ++i) {
            TestWorld world;
            auto& audio = AudioSystem::InstallLoopback(world, 44100);
            auto clip = AudioClip::LoadStreamed(root + names[i] + ".ogg");
            auto& source = world.CreateObject("music").AddComponent<AudioSource>();
            source.SetPlayOnAwake(false);
            source.SetClip(clip);
            source.SetLoop(true);
            source.Play();
            benchmark::DoNotOptimize(audio.RenderSamples(10 * 44100));
            held[i] = static_cast<double>(source.StreamHeldBytes());
            if (i == 1) whole = static_cast<double>(clip->samples()) * clip->channels() * sizeof(float);
        }
    }
    state.counters["short_held_KB"] = held[0] / 1024.0;
    state.counters["long_held_KB"] = held[1] / 1024.0;
    state.counters["long_whole_KB"] = whole / 1024.0;
}

BENCHMARK(BM_OneShots200PerSecond_NullDevice)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OneShots200PerSecond_Loopback)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClipSampleMemory_AllGameSounds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamedMusicMemory_ShortBesideLong)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace marimo
