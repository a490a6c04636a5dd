/*
 * Plays generated tones through AudioSource components and checks what AudioSystem makes of them.
 * On the loopback system, stepping the world renders sound that can be read back, so volume, mixer
 * gain, mute and distance are judged by RMS level, and playback position by the source's time. The
 * remaining tests cover a system on an audio device, one whose device cannot be found, and one
 * installed on demand by a source. A gain change is given a frame to ramp before its level is
 * measured.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTestSignals.h"
#include "platform/core/Log.h"
#include "platform/testing/TestWorld.h"

namespace marimo {
namespace {

using namespace testaudio;

struct AudioLoopbackTest : ::testing::Test {
    TestWorld world;
    // Declared after world, because members are initialised in order and this one needs the world.
    // Installing here also comes before the first source, which would otherwise install the
    // default system.
    AudioSystem& audio = AudioSystem::InstallLoopback(world, kRate);

    // Play on awake is switched off so that each test chooses the moment of the start. Looping is
    // the default because level readings must not run out of clip; tests about position or ending
    // pass false.
    AudioSource& MakeSource(std::shared_ptr<AudioClip> clip, bool loop = true) {
        auto& s = world.CreateObject("src").AddComponent<AudioSource>();
        s.SetPlayOnAwake(false);
        s.SetClip(std::move(clip));
        s.SetLoop(loop);
        return s;
    }
    // Level of the next frame's mix (the loopback renders each frame's time as it ends).
    float FrameLevel() {
        // Measuring steps the world, so each call also moves every playing source on by one frame,
        // 1/60 s.
        world.StepFrames(1);
        return Rms(audio.LastFrameSamples());
    }
    // The level of a full-volume centred tone, measured on its own.
    float Reference() {
        // Tests divide by this level, which leaves pure ratios that do not depend on the tone's
        // amplitude or on how a centred sound is spread over the channels.
        auto& s = MakeSource(Tone("ref", 1.0f));
        s.Play();
        world.StepFrames(2);  // past the first frame's gain ramp
        float level = FrameLevel();
        s.Stop();
        // The source is removed and a frame stepped so that nothing of this tone is left in the
        // caller's own measurements.
        world.Destroy(&s.gameObject());
        world.StepFrames(1);
        return level;
    }
};

TEST_F(AudioLoopbackTest, RendersThePlayingClipAtItsVolume) {
    ASSERT_EQ(audio.GetMode(), AudioSystem::Mode::Loopback);
    float ref = Reference();
    ASSERT_GT(ref, 0.1f);
    EXPECT_LT(FrameLevel(), 1e-6f);  // nothing plays

    auto& s = MakeSource(Tone("a", 1.0f));
    s.SetVolume(0.5f);
    s.Play();
    world.StepFrames(2);
    EXPECT_NEAR(FrameLevel() / ref, 0.5f, 0.01f);
    s.SetVolume(0.25f);
    world.StepFrames(1);
    EXPECT_NEAR(FrameLevel() / ref, 0.25f, 0.01f);
}

TEST_F(AudioLoopbackTest, PitchTwoConsumesTheClipTwiceAsFast) {
    auto& fast = MakeSource(Tone("fast", 1.0f), false);
    auto& normal = MakeSource(Tone("normal", 1.0f), false);
    fast.SetPitch(2.0f);
    fast.Play();
    world.StepFrames(15);  // 0.25 s
    // time() counts seconds of clip, not of world time: 0.25 s at pitch 2 gives 0.5.
    EXPECT_NEAR(fast.time(), 0.5f, 0.02f);
    normal.Play();
    fast.Stop();

    // Render the rest by hand and count what sounds: a 1 s clip at pitch 2 lasts 0.5 s.
    normal.Stop();
    // Stop put the position back to 0, so the whole clip sounds again: 48000 frames of clip at
    // pitch 2 fill 24000 frames of output.
    fast.Play();
    std::vector<float> out = audio.RenderSamples(kRate);  // 1 s
    EXPECT_NEAR(static_cast<double>(SoundingFrames(out)), kRate * 0.5, kRate * 0.01);
    EXPECT_FALSE(fast.isPlaying());

    normal.Play();
    // Two seconds are rendered so that the clip ends inside the buffer; the count then shows the
    // clip's own length, about 48000 frames, and not the buffer's 96000.
    out = audio.RenderSamples(kRate * 2);
    EXPECT_NEAR(static_cast<double>(SoundingFrames(out)), kRate * 1.0, kRate * 0.01);
}

TEST_F(AudioLoopbackTest, AGroupsGainMultipliesItsSourcesAndAMutedGroupIsSilent) {
    float ref = Reference();
    auto mixer = AudioMixer::Create("Main");
    auto music = mixer->AddGroup("Music");
    mixer->ExposeParameter("MasterVolume", mixer->Master());
    mixer->ExposeParameter("MusicVolume", music);
    auto& s = MakeSource(Tone("a", 1.0f));
    s.SetOutputAudioMixerGroup(music);
    s.SetVolume(0.8f);
    s.Play();
    world.StepFrames(2);
    // Both groups are at 0 dB, so only the source's volume counts. From here the factors multiply:
    // 0.8 x 0.5 = 0.4 with Music lowered, then 0.4 x 0.5 = 0.2 with the master lowered too.
    EXPECT_NEAR(FrameLevel() / ref, 0.8f, 0.01f);

    ASSERT_TRUE(mixer->SetFloat("MusicVolume", -6.0206f));  // x0.5
    world.StepFrames(1);
    EXPECT_NEAR(FrameLevel() / ref, 0.4f, 0.01f);
    ASSERT_TRUE(mixer->SetFloat("MasterVolume", -6.0206f));  // the parent multiplies too
    world.StepFrames(1);
    EXPECT_NEAR(FrameLevel() / ref, 0.2f, 0.01f);

    music->SetMute(true);
    world.StepFrames(1);
    EXPECT_LT(FrameLevel(), 1e-6f);
    EXPECT_TRUE(s.isPlaying());  // muted, not stopped
    // Music is unmuted first, so the silence measured next can come only from the master's mute
    // reaching its child group.
    music->SetMute(false);
    mixer->Master()->SetMute(true);
    world.StepFrames(1);
    EXPECT_LT(FrameLevel(), 1e-6f);

    mixer->Master()->SetMute(false);
    // Plain conversion of -80 dB would leave a factor of 0.0001. With a reference level above 0.1
    // and the other factors at 0.4, that is over 4e-6 and would fail the 1e-6 limit, so the gain
    // has to be cut further than the formula gives.
    mixer->SetFloat("MasterVolume", -80.0f);  // the bottom of the range is silence
    world.StepFrames(1);
    EXPECT_LT(FrameLevel(), 1e-6f);
}

TEST_F(AudioLoopbackTest, AMutedSourceKeepsPlayingUnheard) {
    auto& s = MakeSource(Tone("a", 1.0f));
    s.Play();
    s.SetMute(true);
    world.StepFrames(2);
    EXPECT_LT(FrameLevel(), 1e-6f);
    EXPECT_TRUE(s.isPlaying());
    // The source ran on while muted, so clearing the flag brings it back without another Play.
    s.SetMute(false);
    world.StepFrames(1);
    EXPECT_GT(FrameLevel(), 0.1f);
}

TEST_F(AudioLoopbackTest, PauseHoldsThePositionAndUnPauseGoesOn) {
    // Two seconds without looping leave room for both half-second stretches of 30 frames, so the
    // position neither wraps nor reaches the end.
    auto& s = MakeSource(Tone("a", 2.0f), false);
    s.Play();
    world.StepFrames(30);
    s.Pause();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(s.isPaused());
    float held = s.time();
    EXPECT_NEAR(held, 0.5f, 0.02f);
    world.StepFrames(30);
    EXPECT_LT(Rms(audio.LastFrameSamples()), 1e-6f);
    EXPECT_FLOAT_EQ(s.time(), held);
    s.UnPause();
    world.StepFrames(30);
    EXPECT_NEAR(s.time(), 1.0f, 0.02f);
    // Unlike Pause, Stop gives the position up.
    s.Stop();
    EXPECT_FLOAT_EQ(s.time(), 0.0f);
}

TEST_F(AudioLoopbackTest, PlayStartsWhereSetTimePutItAndAClipThatEndsStops) {
    auto& s = MakeSource(Tone("a", 1.0f), false);
    s.SetTime(0.75f);
    EXPECT_FLOAT_EQ(s.time(), 0.75f);
    s.Play();
    world.StepFrames(6);  // 0.1 s
    EXPECT_NEAR(s.time(), 0.85f, 0.02f);
    // 12 more frames are 0.2 s, and 0.85 + 0.2 passes the end of the 1 s clip, so the source stops
    // by itself and rewinds.
    world.StepFrames(12);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_FLOAT_EQ(s.time(), 0.0f);
    s.Play();  // from the beginning again
    world.StepFrames(6);
    EXPECT_NEAR(s.time(), 0.1f, 0.02f);
}

TEST_F(AudioLoopbackTest, ALoopingClipPlaysOn) {
    auto& s = MakeSource(Tone("short", 0.1f), true);
    s.Play();
    // 60 frames are 1 s, ten rounds of the 0.1 s clip; without looping it would end after about 6
    // frames.
    world.StepFrames(60);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_GT(Rms(audio.LastFrameSamples()), 0.1f);
}

TEST_F(AudioLoopbackTest, ApplicationPauseStopsTheMixAndResumeGoesOn) {
    auto& s = MakeSource(Tone("a", 2.0f), false);
    s.Play();
    world.StepFrames(30);
    float before = s.time();
    world.SetApplicationPaused(true);
    world.StepFrames(30);
    // An application pause is not a source's own Pause: the source still reports that it is
    // playing, while its position stands still and the mix is silent.
    EXPECT_TRUE(s.isPlaying());
    EXPECT_FLOAT_EQ(s.time(), before);
    EXPECT_LT(Rms(audio.LastFrameSamples()), 1e-6f);
    world.SetApplicationPaused(false);
    world.StepFrames(30);
    EXPECT_NEAR(s.time(), before + 0.5f, 0.02f);
}

TEST_F(AudioLoopbackTest, TheLeastImportantSoundGivesItsVoiceUp) {
    // One clip serves all the sources, since voices are counted per playing source. They loop, so
    // no voice comes free by itself during the test.
    auto clip = Tone("a", 1.0f);
    std::vector<AudioSource*> low;
    for (int i = 0; i < AudioSystem::MAX_VOICES; ++i) {
        auto& s = MakeSource(clip);
        s.SetPriority(AudioSource::LOWEST_PRIORITY);
        s.Play();
        low.push_back(&s);
    }
    EXPECT_EQ(audio.ActiveVoices(), AudioSystem::MAX_VOICES);
    auto& important = MakeSource(clip);
    important.SetPriority(AudioSource::HIGHEST_PRIORITY);
    important.Play();
    EXPECT_TRUE(important.isPlaying());
    int stopped = 0;
    for (auto* s : low) stopped += s->isPlaying() ? 0 : 1;
    // Which of the equal sources gives way is not checked here, only that exactly one does.
    EXPECT_EQ(stopped, 1);

    // All voices now busy with sounds at least as important: a low one is dropped.
    for (auto* s : low) s->SetPriority(AudioSource::HIGHEST_PRIORITY);
    auto& late = MakeSource(clip);
    late.SetPriority(AudioSource::LOWEST_PRIORITY);
    // Being refused a voice is not an error: Play returns normally and the source is simply not
    // playing.
    late.Play();
    EXPECT_FALSE(late.isPlaying());
}

// Sources are reused for later plays, so the voice goes to the new sound from the oldest
// start, not from the source made first; a paused source is not playing and keeps its voice.
TEST_F(AudioLoopbackTest, AmongEqualsTheOldestStartGivesItsVoiceUpAndAPausedOneKeepsIt) {
    auto clip = Tone("a", 1.0f);
    struct Case {
        const char* what;
        // Runs once every source has been started in index order, and changes that order or pauses
        // some before the late source asks for a voice.
        std::function<void(std::vector<AudioSource*>&)> before;
        int victim;  // the index that loses its voice
    };
    // Playing source 0 again makes source 1 the oldest start. Pausing 0 and 1 passes the loss on
    // to 2. Restarting from last to first leaves the last source as the oldest, hence MAX_VOICES -
    // 1.
    const Case cases[] = {
        {"made first, started last", [](std::vector<AudioSource*>& s) { s[0]->Play(); }, 1},
        {"the oldest start is paused",
         [](std::vector<AudioSource*>& s) {
             s[0]->Pause();
             s[1]->Pause();
         },
         2},
        {"started in reverse", [](std::vector<AudioSource*>& s) {
             // The test compares before it decrements, so the unsigned index runs from size - 1
             // down to 0 without wrapping.
             for (size_t i = s.size(); i-- > 0;) s[i]->Play();
         },
         AudioSystem::MAX_VOICES - 1},
    };
    for (const Case& c : cases) {
        std::vector<AudioSource*> sources;
        for (int i = 0; i < AudioSystem::MAX_VOICES; ++i) {
            auto& s = MakeSource(clip);
            s.Play();
            sources.push_back(&s);
        }
        ASSERT_EQ(audio.ActiveVoices(), AudioSystem::MAX_VOICES) << c.what;
        c.before(sources);
        // Noted before the late source plays, so the check below can tell that the survivors kept
        // their state, paused or playing.
        std::vector<bool> paused;
        for (auto* s : sources) paused.push_back(s->isPaused());
        auto& late = MakeSource(clip);
        late.Play();
        EXPECT_TRUE(late.isPlaying()) << c.what;
        for (int i = 0; i < AudioSystem::MAX_VOICES; ++i) {
            if (i == c.victim) {
                EXPECT_FALSE(sources[i]->isPlaying() || sources[i]->isPaused()) << c.what << ": " << i;
            } else {
                EXPECT_EQ(sources[i]->isPaused(), paused[i]) << c.what << ": " << i;
                EXPECT_EQ(sources[i]->isPlaying(), !paused[i]) << c.what << ": " << i;
            }
        }
        // The next row fills every voice again, so all of this row's sources must go and their
        // voices be free first.
        for (auto* s : sources) world.Destroy(&s->gameObject());
        world.Destroy(&late.gameObject());
        world.StepFrames(1);
        ASSERT_EQ(audio.ActiveVoices(), 0) << c.what;
    }
}

TEST_F(AudioLoopbackTest, RenderSamplesRefusesBadCounts) {
    EXPECT_THROW(audio.RenderSamples(-1), std::invalid_argument);
    EXPECT_TRUE(audio.RenderSamples(0).empty());
}

TEST(AudioSystemTest, NullDriverDeviceInstallsAndPlays) {
    TestWorld world;
    AudioSystem& audio = AudioSystem::Install(world);
    EXPECT_EQ(&AudioSystem::Install(world), &audio);  // one per world
    // Rendering by hand belongs to the loopback mode; on a system installed for a device it
    // throws.
    EXPECT_THROW(audio.RenderSamples(10), std::logic_error);
    auto& s = world.CreateObject("src").AddComponent<AudioSource>();
    s.SetClip(testaudio::Tone("a", 0.5f));
    s.Play();
    EXPECT_TRUE(s.isPlaying());
    world.StepFrames(2);
    s.Stop();
    EXPECT_FALSE(s.isPlaying());
}

TEST(AudioSystemTest, WithoutADeviceOneWarningThenSilentPlaybackKeepsTime) {
    int warnings = 0;
    std::string text;
    // The callback holds references to the locals above, so it must be unsubscribed before they go
    // out of scope.
    int token = Log::Subscribe([&](const std::string& m, const std::string&, LogType t) {
        if (t == LogType::Warning) {
            ++warnings;
            text = m;
        }
    });
    {
        // The inner block destroys the world before the count is read, so a warning during
        // teardown would be counted too.
        TestWorld world;
        AudioSystem& audio = AudioSystem::Install(world, "no such sound device");
        EXPECT_TRUE(audio.IsSilent());
        auto& s = world.CreateObject("src").AddComponent<AudioSource>();
        s.SetPlayOnAwake(false);
        s.SetClip(testaudio::Tone("a", 1.0f));
        s.SetPitch(2.0f);
        s.Play();
        world.StepFrames(15);
        EXPECT_TRUE(s.isPlaying());
        // With no device, the stepped frames carry the position: 15/60 s x pitch 2 = 0.5 s.
        EXPECT_NEAR(s.time(), 0.5f, 0.01f);
        s.Pause();
        world.StepFrames(15);
        EXPECT_NEAR(s.time(), 0.5f, 0.01f);
        s.UnPause();
        // The remaining 0.5 s of clip lasts 15 frames at pitch 2; the 16th takes the position
        // clearly past the end.
        world.StepFrames(16);
        EXPECT_FALSE(s.isPlaying());  // ran out at pitch 2 after 0.5 s
        s.SetLoop(true);
        s.Play();
        world.StepFrames(120);
        EXPECT_TRUE(s.isPlaying());
        // Many further sources on the same silent system would show up in the count if the warning
        // were repeated for each.
        for (int i = 0; i < 50; ++i) world.CreateObject("more").AddComponent<AudioSource>().Play();
        world.StepFrames(3);
    }
    Log::Unsubscribe(token);
    EXPECT_EQ(warnings, 1);
    EXPECT_NE(text.find("no such sound device"), std::string::npos) << text;
}

TEST(AudioSystemTest, ASourceWithoutAnInstalledSystemInstallsTheDefault) {
    TestWorld world;
    auto& s = world.CreateObject("src").AddComponent<AudioSource>();
    // Adding the component is enough to install the system; it does not wait for Play.
    EXPECT_NE(world.GetSubsystem<AudioSystem>(), nullptr);
    s.SetClip(testaudio::Tone("a", 0.2f));
    s.Play();
    EXPECT_TRUE(s.isPlaying());
}

TEST(AudioSourceTest, PropertiesAreClampedAndPlayWithoutAClipDoesNothing) {
    TestWorld world;
    AudioSystem::InstallLoopback(world, kRate);
    auto& s = world.CreateObject("src").AddComponent<AudioSource>();
    s.Play();
    EXPECT_FALSE(s.isPlaying());
    s.SetVolume(1.5f);
    EXPECT_FLOAT_EQ(s.volume(), 1.0f);
    s.SetVolume(-1.0f);
    EXPECT_FLOAT_EQ(s.volume(), 0.0f);
    s.SetPitch(9.0f);
    EXPECT_FLOAT_EQ(s.pitch(), 3.0f);
    s.SetPitch(-9.0f);
    EXPECT_FLOAT_EQ(s.pitch(), -3.0f);
    s.SetPriority(999);
    EXPECT_EQ(s.priority(), 256);
    s.SetSpatialBlend(2.0f);
    EXPECT_FLOAT_EQ(s.spatialBlend(), 1.0f);
    // NaN compares false with both bounds, so a plain clamp could let it through; the volume must
    // still read 0 afterwards.
    s.SetVolume(std::nanf(""));
    EXPECT_FLOAT_EQ(s.volume(), 0.0f);
    s.SetClip(testaudio::Tone("a", 1.0f));
    // The upper bound is the clip's length, here 1 s, so the clip is set first.
    s.SetTime(5.0f);
    EXPECT_FLOAT_EQ(s.time(), 1.0f);
}

TEST(AudioSourceTest, PlayOnAwakeStartsWhenEnabledAndDisablingStops) {
    TestWorld world;
    AudioSystem::InstallLoopback(world, kRate);
    auto clip = testaudio::Tone("a", 1.0f);
    auto& object = world.CreateObject("src");
    AudioSource* s = nullptr;
    {
        // The scope allows the clip to be set before the play-on-awake start, which would
        // otherwise find no clip to play.
        World::ConstructionScope scope(world);
        s = &object.AddComponent<AudioSource>();
        s->SetClip(clip);
    }
    EXPECT_TRUE(s->isPlaying());
    object.SetActive(false);
    EXPECT_FALSE(s->isPlaying());
}

TEST(AudioSourceTest, ASpatialSourceFadesWithDistance) {
    TestWorld world;
    AudioSystem& audio = AudioSystem::InstallLoopback(world, kRate);
    auto& o = world.CreateObject("src");
    auto& s = o.AddComponent<AudioSource>();
    s.SetPlayOnAwake(false);
    s.SetClip(testaudio::Tone("a", 1.0f));
    s.SetLoop(true);
    s.SetSpatialBlend(1.0f);
    s.SetRolloffMode(AudioRolloffMode::Linear);
    // The level falls in a straight line from full at 1 to silence at 11. Measured from the
    // origin, distance 6 gives (11 - 6) / (11 - 1) = 0.5, and 20 lies beyond the range.
    s.SetMinDistance(1.0f);
    s.SetMaxDistance(11.0f);
    // Only z changes, which keeps the source centred; Rms reads the left channel alone, so a
    // sideways move could alter the level by panning.
    o.transform().SetPosition({0.0f, 0.0f, -1.0f});
    s.Play();
    world.StepFrames(3);
    float near = Rms(audio.LastFrameSamples());
    o.transform().SetPosition({0.0f, 0.0f, -6.0f});  // half way to silence
    world.StepFrames(3);
    float mid = Rms(audio.LastFrameSamples());
    EXPECT_GT(near, 0.05f);
    EXPECT_NEAR(mid / near, 0.5f, 0.05f);
    o.transform().SetPosition({0.0f, 0.0f, -20.0f});
    world.StepFrames(3);
    EXPECT_LT(Rms(audio.LastFrameSamples()), 1e-4f);
}

}  // namespace
}  // namespace marimo
