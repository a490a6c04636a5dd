#pragma once
// A fresh world with the loopback device and stored settings in a folder of the test's own.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "audio/AudioManager.h"
#include "audio/SoundCueLibrary.h"
#include "platform/assets/AssetLoader.h"
#include "platform/assets/LoadContext.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTestSignals.h"
#include "platform/core/Log.h"
#include "platform/storage/Settings.h"
#include "platform/testing/TestWorld.h"
#include "platform/device/Device.h"
#include "support/CatalogRead.h"
#include "support/LogCapture.h"

namespace marimo::testaudio {

// Points the settings at a new empty folder of the test's own before the world opens them, and
// puts the old one back afterwards, so no later test reads or writes this folder.
struct PrivateDataDir {
    std::filesystem::path dir;
    std::filesystem::path previous;
    PrivateDataDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "marimo-audio-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("PrivateDataDir: no temporary folder");
        dir = pattern;
        previous = Device::ChosenDataDirectory();
        Device::UseDataDirectory(dir);
    }
    ~PrivateDataDir() {
        Device::UseDataDirectory(previous);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};


struct ManagerFixture : ::testing::Test {
    PrivateDataDir data;
    TestWorld world;
    AudioSystem& audio = AudioSystem::InstallLoopback(world, kRate);
    ManagerFixture() { FullLevel(); }

    // The manager, started (its first frame has run).
    AudioManager& Manager() {
        AudioManager* m = AudioManager::Instance();
        if (!started_) {
            world.StepFrames(1);
            started_ = true;
        }
        return *m;
    }
    // The level of a tone at `hz` a frame from now, as a share of a full-volume tone. Two frames
    // are stepped: the device ramps a changed gain across the first one.
    float Level(float hz = kToneHz) {
        world.StepFrames(2);
        return ToneLevel(audio.LastFrameSamples(), hz) / FullLevel();
    }
    // Steps frames until `done` holds, at most `limit`; returns the frames stepped.
    template <class F>
    int StepUntil(F done, int limit) {
        int n = 0;
        while (!done() && n < limit) {
            world.StepFrames(1);
            ++n;
        }
        return n;
    }
    float LevelOfLastFrame(float hz = kToneHz) { return ToneLevel(audio.LastFrameSamples(), hz) / FullLevel(); }
    // A full-volume centred tone of amplitude 0.5 as the device renders it (each output channel
    // carries it at the device's centre-pan gain), measured once before anything else plays.
    float FullLevel() {
        if (full_ > 0.0f) return full_;
        auto& probe = world.CreateObject("probe").AddComponent<AudioSource>();
        probe.SetPlayOnAwake(false);
        probe.SetClip(Tone("probe", 1.0f));
        probe.Play();
        audio.RenderSamples(1600);  // past the start ramp
        full_ = ToneLevel(audio.RenderSamples(800), kToneHz);
        probe.Stop();
        world.Destroy(&probe.gameObject());
        return full_;
    }

private:
    bool started_ = false;
    float full_ = 0.0f;
};

// The same, with the shipped sound cues read and a context that finds them, as the game's load
// hands them to the files read after sound_cues.json.
struct ShippedCuesFixture : ManagerFixture {
    SoundCueLibrary library = ReadCatalogFile<SoundCueLibrary>(AssetLoader::DefaultRoot(), "sound_cues.json",
                                                               LoadContext(AssetLoader::DefaultRoot()));
    LoadContext refs = ContextWith(library);
};

}  // namespace marimo::testaudio
