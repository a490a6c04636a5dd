#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/assets/AssetLoader.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTestSignals.h"
#include "platform/testing/TestWorld.h"

namespace marimo {
namespace {

TEST(AudioClipTest, DecodesAGameSoundWithItsNameAndLength) {
    auto clip = AudioClip::Load(AssetLoader::DefaultRoot() + "/sounds/hit.ogg");
    EXPECT_EQ(clip->name(), "hit");
    EXPECT_NEAR(clip->length(), 0.18f, 0.01f);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frequency(), 44100);
    // The sizes match only because this sound has one channel: samples() counts per channel, while
    // Data holds the values of all channels.
    EXPECT_EQ(clip->Data().size(), static_cast<size_t>(clip->samples()));
    float peak = 0.0f;
    for (float v : clip->Data()) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.3f);  // real sound, not silence
}

TEST(AudioClipTest, AMissingOrBrokenFileIsAnErrorNamingIt) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // files.
    auto dir = std::filesystem::temp_directory_path() / ("marimo-clip-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string broken = (dir / "broken.ogg").string();
    std::ofstream(broken) << "this is not a sound";
    std::string missing = (dir / "missing.wav").string();
    for (const std::string& path : {broken, missing}) {
        try {
            AudioClip::Load(path);
            ADD_FAILURE() << "no error for " << path;
        } catch (const AudioClipError& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }

    // Samples are decoded on first use: a file gone since then is an error naming it, then.
    std::string later = (dir / "later.ogg").string();
    std::filesystem::copy_file(AssetLoader::DefaultRoot() + "/sounds/hit.ogg", later);
    auto clip = AudioClip::Load(later);
    // The file still exists but no longer holds a sound, so the failure has to come from decoding
    // it.
    std::ofstream(later, std::ios::trunc) << "gone";
    try {
        clip->Data();
        ADD_FAILURE() << "no error for a clip whose file broke";
    } catch (const AudioClipError& e) {
        EXPECT_NE(std::string(e.what()).find(later), std::string::npos) << e.what();
    }
    std::filesystem::remove_all(dir);
}

TEST(AudioClipTest, MadeFromSamplesAndBadShapesRefused) {
    auto clip = AudioClip::Create("beep", std::vector<float>(44100 * 2, 0.1f), 2, 44100);
    // 88200 values over 2 channels make 44100 samples, which last one second at 44100 per second.
    EXPECT_EQ(clip->samples(), 44100);
    EXPECT_FLOAT_EQ(clip->length(), 1.0f);
    // Three values cannot be shared evenly between two channels.
    EXPECT_THROW(AudioClip::Create("odd", std::vector<float>(3, 0.0f), 2, 44100), std::invalid_argument);
    EXPECT_THROW(AudioClip::Create("none", {}, 1, 44100), std::invalid_argument);
    EXPECT_THROW(AudioClip::Create("rate", std::vector<float>(4, 0.0f), 1, 0), std::invalid_argument);
    // Six values do divide by six channels, so it is the channel count itself that is refused.
    EXPECT_THROW(AudioClip::Create("six", std::vector<float>(6, 0.0f), 6, 44100), std::invalid_argument);
}

// Plays `clip` on a fresh loopback world and gives the level of what it rendered.
float PlayedLevel(const std::shared_ptr<AudioClip>& clip) {
    TestWorld world;
    auto& audio = AudioSystem::InstallLoopback(world, testaudio::kRate);
    auto& source = world.CreateObject("src").AddComponent<AudioSource>();
    source.SetPlayOnAwake(false);
    source.SetClip(clip);
    source.Play();
    world.StepFrames(2);
    return testaudio::Rms(audio.LastFrameSamples());
}

TEST(AudioClipTest, ALoadedClipLetsItsSamplesGoOnceTheDeviceHasThem) {
    auto clip = AudioClip::Load(AssetLoader::DefaultRoot() + "/sounds/hit.ogg");
    EXPECT_EQ(clip->HeldSampleBytes(), 0u);  // not decoded before anyone plays it
    const int frames = clip->samples();
    EXPECT_GT(PlayedLevel(clip), 0.01f);
    EXPECT_EQ(clip->HeldSampleBytes(), 0u) << "the samples stay in the heap besides the device's buffer";
    EXPECT_EQ(clip->samples(), frames);
    EXPECT_NEAR(clip->length(), 0.18f, 0.01f);
    // Another device (a new world) gets them from the file again.
    EXPECT_GT(PlayedLevel(clip), 0.01f);
    EXPECT_EQ(clip->Data().size(), static_cast<size_t>(frames));

    // A clip made from samples has no file to read them from again: it keeps them.
    auto tone = testaudio::Tone("tone", 0.5f);
    EXPECT_GT(PlayedLevel(tone), 0.1f);
    EXPECT_EQ(tone->HeldSampleBytes(), tone->Data().size() * sizeof(float));
    EXPECT_GT(PlayedLevel(tone), 0.1f);
}

// Clips loaded at start-up go onto the device in the frames after a scene is built, not at
// their first play somewhere in a later run: a first game over sounds without a decode, and the
// heap holds the same from the first run on. The proof: a clip whose file broke after the scene
// load still plays, from the device's copy; the streamed one is left to stream.
TEST(AudioClipTest, LoadedClipsAreOnTheDeviceOnceASceneIsBuilt) {
    const auto dir = std::filesystem::temp_directory_path() / ("marimo-preload-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "hit.ogg").string();
    std::filesystem::copy_file(AssetLoader::DefaultRoot() + "/sounds/hit.ogg", path);

    TestWorld world;
    auto& audio = AudioSystem::InstallLoopback(world, testaudio::kRate);
    world.RegisterScene("Empty", [](World&) {});
    auto clip = AudioClip::Load(path);
    auto music = AudioClip::LoadStreamed(AssetLoader::DefaultRoot() + "/sounds/title.ogg");
    world.LoadScene("Empty");
    world.StepFrames(120);  // one clip a frame, however many other tests left loaded
    EXPECT_EQ(clip->HeldSampleBytes(), 0u) << "the device's copy is the only one";
    EXPECT_EQ(music->HeldSampleBytes(), 0u);

    std::ofstream(path, std::ios::trunc) << "gone";
    auto& source = world.CreateObject("src").AddComponent<AudioSource>();
    source.SetPlayOnAwake(false);
    source.SetClip(clip);
    source.Play();
    world.StepFrames(2);
    EXPECT_GT(testaudio::Rms(audio.LastFrameSamples()), 0.01f);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace marimo
