/*
 * Plays two tones of different pitch through the audio manager and checks music switching, fades,
 * pausing and the link between volume settings and mixer parameters. Each tone is measured at its
 * own frequency, so the shares of the old and the new clip can be told apart while both sound.
 * Transitions run on game time, and a frame lasts 1/60 s, so a 2 s fade takes 120 frames. The
 * mixer tests rest on a linear scale in which decibels are the volume times 100 less 80.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "audio/AudioManager.h"
#include "audio/AudioManagerFixture.h"
#include "platform/audio/AudioMixer.h"

namespace marimo {
namespace {

using namespace testaudio;

// The frequencies must differ, so that each level can be read from the mixed output. In 1/60 s
// they make 20 and 40 whole cycles.
constexpr float kHzA = 1200.0f;
constexpr float kHzB = 2400.0f;

struct MusicTest : ManagerFixture {
    // Eight seconds is longer than any test here plays them, so no level drops because a clip ran
    // out.
    std::shared_ptr<AudioClip> a = Tone("a", 8.0f, 0.5f, kRate, kHzA);
    std::shared_ptr<AudioClip> b = Tone("b", 8.0f, 0.5f, kRate, kHzB);
};

TEST_F(MusicTest, TheFirstPlayBGMSwitchesAtOnceWhateverTheTransitionAndSetsTheVolume) {
    AudioManager& m = Manager();
    // There is no current clip to fade from, so the 2 s cross-fade is skipped and the clip starts
    // at once at the requested volume of 0.6.
    m.PlayBGM(a, MusicTransition::EaseCrossFade, 2.0f, 0.6f);
    EXPECT_EQ(m.CurrentMusicClip(), a);
    EXPECT_EQ(AudioManager::Music().nextClip, nullptr);
    EXPECT_EQ(AudioManager::CrossFadeChannel(), nullptr);
    EXPECT_FLOAT_EQ(m.musicVolume, 0.6f);
    EXPECT_TRUE(m.IsMusicPlaying());
    world.StepFrames(1);
    EXPECT_NEAR(Level(kHzA), 0.6f, 0.01f);
}

TEST_F(MusicTest, PlayingTheCurrentClipAgainChangesNothing) {
    AudioManager& m = Manager();
    m.PlayBGM(a);
    world.StepFrames(30);
    float position = AudioManager::MusicChannel()->time();
    // The whole request is dropped for the current clip, including its volume of 0.2.
    m.PlayBGM(a, MusicTransition::EaseSwift, 1.0f, 0.2f);
    EXPECT_FLOAT_EQ(m.musicVolume, 1.0f);
    EXPECT_FLOAT_EQ(AudioManager::MusicChannel()->time(), position);  // no restart
    // Stopping keeps the clip current, so it is not restarted either.
    m.StopBGM();
    m.PlayBGM(a);
    EXPECT_FALSE(m.IsMusicPlaying());
    // A null clip is ignored too and does not clear the current one.
    m.PlayBGM(nullptr);
    EXPECT_EQ(m.CurrentMusicClip(), a);
}

TEST_F(MusicTest, ACrossFadesTwoLevelsAddUpToTheCapThenTheNewClipCarriesOn) {
    AudioManager& m = Manager();
    m.SetMusicVolume(0.8f);
    m.PlayBGM(a);
    world.StepFrames(2);
    m.PlayBGM(b, MusicTransition::EaseCrossFade, 2.0f);
    ASSERT_NE(AudioManager::CrossFadeChannel(), nullptr);
    EXPECT_EQ(AudioManager::CrossFadeChannel()->priority(), 0);

    // The device ramps each frame's new gain across the frame, so a level lags half a step.
    float previousA = 0.8f;
    int frame = 0;
    float secondPosition = 0.0f;
    // The limit of 125 leaves five frames of slack over the expected 120, so a fade that never
    // ends fails the test instead of hanging it.
    while (AudioManager::CrossFadeChannel() && frame < 125) {
        // Read before the step, because the second channel is gone once the fade ends. The last
        // value is compared with the music channel's position afterwards.
        secondPosition = AudioManager::CrossFadeChannel()->time();
        world.StepFrames(1);
        ++frame;
        // On the closing frame the music channel takes over, so the levels no longer follow the
        // fade's formula.
        if (!AudioManager::CrossFadeChannel()) break;
        float la = LevelOfLastFrame(kHzA);
        float lb = LevelOfLastFrame(kHzB);
        // The gain moves across the frame from step frame - 1 to step frame, so its mean lies half
        // a step back. At frame 60 that is 0.8 * (1 - 59.5 / 120) = 0.403, within the tolerance
        // around 0.4.
        float expectedA = 0.8f * (1.0f - (frame - 0.5f) / 120.0f);
        ASSERT_NEAR(la + lb, 0.8f, 0.015f) << "frame " << frame;
        ASSERT_NEAR(la, expectedA, 0.015f) << "frame " << frame;
        // The old clip may only get quieter; the small margin absorbs measuring noise.
        ASSERT_LE(la, previousA + 1e-4f);
        previousA = la;
        if (frame == 60) {
            EXPECT_NEAR(la, 0.4f, 0.015f);
            EXPECT_NEAR(lb, 0.4f, 0.015f);
        }
    }
    EXPECT_NEAR(frame, 120, 1);  // 2 s of game time
    EXPECT_EQ(AudioManager::CrossFadeChannel(), nullptr);
    EXPECT_EQ(m.CurrentMusicClip(), b);
    EXPECT_EQ(AudioManager::MusicChannel()->clip(), b);
    // The new clip must go on from where the second channel stood, one frame later, and not start
    // over.
    EXPECT_NEAR(AudioManager::MusicChannel()->time(), secondPosition + 1.0f / 60.0f, 0.03f);
    EXPECT_FLOAT_EQ(m.musicVolume, 0.8f);
    EXPECT_NEAR(Level(kHzB), 0.8f, 0.01f);
    EXPECT_LT(LevelOfLastFrame(kHzA), 0.01f);
    // One more frame lets the removal of the second source take effect before the sources are
    // counted.
    world.StepFrames(1);
    EXPECT_EQ(AudioManager::MusicChannel()->gameObject().GetComponents<AudioSource>().size(), 1u);
}

TEST_F(MusicTest, ALinearFadeReachesSilenceThenTheSetting) {
    AudioManager& m = Manager();
    m.SetMusicVolume(0.8f);
    m.PlayBGM(a);
    world.StepFrames(2);
    m.PlayBGM(b, MusicTransition::EaseLinearFade, 1.0f);
    // A linear fade plays the clips one after the other on the same channel, so no second one is
    // made.
    EXPECT_EQ(AudioManager::CrossFadeChannel(), nullptr);

    int frame = 0;
    // First half: the old clip sinks from 0.8 to silence over the full 1 s, and the channel's
    // change of clip marks its end.
    while (AudioManager::MusicChannel()->clip() == a && frame < 65) {
        world.StepFrames(1);
        ++frame;
        if (AudioManager::MusicChannel()->clip() != a) break;
        ASSERT_NEAR(LevelOfLastFrame(kHzA), 0.8f * (1.0f - (frame - 0.5f) / 60.0f), 0.015f) << "frame " << frame;
        ASSERT_LT(LevelOfLastFrame(kHzB), 0.01f);
    }
    EXPECT_NEAR(frame, 60, 1);  // silence after 1 s: b is started, still silent
    EXPECT_LT(LevelOfLastFrame(kHzA) + LevelOfLastFrame(kHzB), 0.015f);
    EXPECT_EQ(AudioManager::MusicChannel()->clip(), b);
    // The channel already plays b, but the manager reports a until the whole transition is over.
    EXPECT_EQ(m.CurrentMusicClip(), a);  // until the fade-in ends
    EXPECT_LT(AudioManager::MusicChannel()->time(), 0.02f);  // from its beginning

    frame = 0;
    // Second half: nextClip stays set until the fade-in is done, so it serves as the sign that the
    // transition still runs.
    while (AudioManager::Music().nextClip && frame < 65) {
        world.StepFrames(1);
        ++frame;
        if (!AudioManager::Music().nextClip) break;
        // The same half-step lag on the way up: at frame 30 the level is 0.8 * 29.5 / 60 = 0.393.
        ASSERT_NEAR(LevelOfLastFrame(kHzB), 0.8f * (frame - 0.5f) / 60.0f, 0.015f) << "frame " << frame;
    }
    EXPECT_NEAR(frame, 60, 1);  // and the setting after another 1 s
    EXPECT_EQ(m.CurrentMusicClip(), b);
    EXPECT_FLOAT_EQ(m.musicVolume, 0.8f);
    // The clip has played through the 60 frames of its fade-in, so it stands near 1 s; ending the
    // transition must not send it back to 0.
    EXPECT_NEAR(AudioManager::MusicChannel()->time(), 1.0f, 0.04f);  // restarted where it stood
    EXPECT_NEAR(Level(kHzB), 0.8f, 0.01f);
}

TEST_F(MusicTest, ALinearFadeStartsTheNewClipAtTheOldPitchAndEndsAtPitchOne) {
    AudioManager& m = Manager();
    m.PlayBGM(a, MusicTransition::EaseSwift, 1.0f, 1.0f, 1.5f, 0.0f);
    EXPECT_FLOAT_EQ(AudioManager::MusicChannel()->pitch(), 1.5f);
    m.PlayBGM(b, MusicTransition::EaseLinearFade, 0.5f, 1.0f, 2.5f, 0.0f);  // its pitch is not used
    // Each half of the fade takes the full 0.5 s, or 30 frames. The old pitch of 1.5 holds through
    // the second half and becomes 1 only when b is the current clip.
    EXPECT_NEAR(StepUntil([&] { return AudioManager::MusicChannel()->clip() == b; }, 40), 30, 1);
    EXPECT_FLOAT_EQ(AudioManager::MusicChannel()->pitch(), 1.5f);
    EXPECT_NEAR(StepUntil([&] { return m.CurrentMusicClip() == b; }, 40), 30, 1);
    EXPECT_FLOAT_EQ(AudioManager::MusicChannel()->pitch(), 1.0f);
}

TEST_F(MusicTest, AFadedRequestDuringATransitionIsRefusedAndASwiftOneCancelsIt) {
    AudioManager& m = Manager();
    auto c = Tone("c", 4.0f);
    m.PlayBGM(a);
    m.PlayBGM(b, MusicTransition::EaseCrossFade, 2.0f);
    // Ten of the 120 frames leave the cross-fade well under way for the requests that follow.
    world.StepFrames(10);
    {
        testing::LogCapture log;
        m.PlayBGM(c, MusicTransition::EaseLinearFade, 1.0f);
        ASSERT_EQ(log.warnings.size(), 1u);
        EXPECT_EQ(log.warnings[0], AudioManager::TRANSITION_WARNING);
        // During a transition the clip being left still counts as current, so this request meets
        // the same-clip rule before the refusal and adds no second warning.
        m.PlayBGM(a, MusicTransition::EaseLinearFade, 1.0f);  // the current clip: silently ignored
        EXPECT_EQ(log.warnings.size(), 1u);
    }
    EXPECT_EQ(AudioManager::Music().nextClip, b);
    // A swift change needs no fade of its own, so it may break in: the pending clip and the second
    // channel are dropped at once.
    m.PlayBGM(c, MusicTransition::EaseSwift);
    EXPECT_EQ(m.CurrentMusicClip(), c);
    EXPECT_EQ(AudioManager::Music().nextClip, nullptr);
    EXPECT_EQ(AudioManager::CrossFadeChannel(), nullptr);
    world.StepFrames(2);
    EXPECT_LT(LevelOfLastFrame(kHzB), 0.01f);  // the second channel is gone, not just forgotten
}

TEST_F(MusicTest, TransitionsStandStillWhileTheTimeScaleIsZero) {
    AudioManager& m = Manager();
    m.PlayBGM(a);
    m.PlayBGM(b, MusicTransition::EaseCrossFade, 1.0f);
    // Half of the 1 s fade is done here. The 120 frames at time scale 0 would finish it twice over
    // if it ran on real time.
    world.StepFrames(30);
    float volume = AudioManager::MusicChannel()->volume();
    Time::SetTimeScale(0.0f);
    world.StepFrames(120);
    EXPECT_FLOAT_EQ(AudioManager::MusicChannel()->volume(), volume);
    EXPECT_NE(AudioManager::CrossFadeChannel(), nullptr);
    EXPECT_GT(LevelOfLastFrame(kHzA), 0.1f);  // the music keeps sounding
    Time::SetTimeScale(1.0f);
    // 30 frames of the fade remain, and 40 cover them.
    world.StepFrames(40);
    EXPECT_EQ(m.CurrentMusicClip(), b);
}

TEST_F(MusicTest, ClipsWithTheSameNameStillCrossFadeToTheEnd) {
    AudioManager& m = Manager();
    // Equal names with different tones: a manager that compared clips by name would take the
    // second for the current one and never switch.
    auto first = Tone("theme", 4.0f, 0.5f, kRate, kHzA);
    auto second = Tone("theme", 4.0f, 0.5f, kRate, kHzB);
    m.PlayBGM(first);
    m.PlayBGM(second, MusicTransition::EaseCrossFade, 0.5f);
    world.StepFrames(40);
    EXPECT_EQ(m.CurrentMusicClip(), second);
    EXPECT_EQ(AudioManager::CrossFadeChannel(), nullptr);
    m.PlayBGM(first, MusicTransition::EaseLinearFade, 0.25f);
    // The linear fade takes 0.25 s each way, 30 frames together, so 40 are enough.
    world.StepFrames(40);
    EXPECT_EQ(m.CurrentMusicClip(), first);
    EXPECT_NEAR(Level(kHzA), 1.0f, 0.02f);
}

TEST_F(MusicTest, PauseAndResumeTheMusic) {
    AudioManager& m = Manager();
    m.PlayBGM(a);
    world.StepFrames(10);
    m.PauseBGM();
    EXPECT_FALSE(m.IsMusicPlaying());
    float held = AudioManager::MusicChannel()->time();
    world.StepFrames(10);
    EXPECT_FLOAT_EQ(AudioManager::MusicChannel()->time(), held);
    m.ResumeBGM();
    EXPECT_TRUE(m.IsMusicPlaying());
}

TEST_F(MusicTest, TheMusicMixerFollowsTheVolumeAndIsFollowedBack) {
    auto mixer = AudioMixer::Create("Main");
    auto group = mixer->AddGroup("Music");
    mixer->ExposeParameter("MusicVolume", group);
    AudioManager* m = nullptr;
    {
        // The manager is added by hand instead of through Manager(), because its mixer fields have
        // to be set before its first frame.
        World::ConstructionScope scope(world);
        auto& o = world.CreateObject("audio");
        m = &o.AddComponent<AudioManager>();
        m->musicMixerGroup = group;
        // The spaces around the name are deliberate: the parameter must still be found as
        // "MusicVolume".
        m->volumeOfMusicMixer = "  MusicVolume ";
    }
    world.StepFrames(1);
    EXPECT_EQ(AudioManager::Instance(), m);
    EXPECT_EQ(AudioManager::MusicChannel()->outputAudioMixerGroup(), group);
    float db = 0.0f;
    // Values outside 0 to 1 are clamped before they reach the mixer, so 1.5 gives 1 * 100 - 80 =
    // 20 dB and -1 gives -80 dB.
    m->SetBGMVolume(1.5f);
    EXPECT_FLOAT_EQ(m->musicVolume, 1.0f);
    mixer->GetFloat("MusicVolume", db);
    EXPECT_FLOAT_EQ(db, 20.0f);
    m->SetBGMVolume(-1.0f);
    EXPECT_FLOAT_EQ(m->musicVolume, 0.0f);
    mixer->GetFloat("MusicVolume", db);
    EXPECT_FLOAT_EQ(db, -80.0f);

    mixer->SetFloat("MusicVolume", -30.0f);  // moved from outside
    world.StepFrames(1);
    // The way back is (-30 + 80) / 100 = 0.5, applied to both the setting and the channel.
    EXPECT_NEAR(m->musicVolume, 0.5f, 1e-4f);
    EXPECT_NEAR(AudioManager::MusicChannel()->volume(), 0.5f, 1e-4f);
}

// With a mixer in use, a changed setting (the stored one at start-up, a field written directly,
// a setter) is pushed to the mixer; otherwise the mixer's own moves are followed. The stored
// volume is never lost to the mixer's initial value.
TEST_F(MusicTest, AChangedSettingWinsOverTheMixerAndTheMixersMovesAreFollowed) {
    // The stored volumes must be written before the manager exists, since it takes them up at its
    // start. They differ from what the mixer reads as, so the first step shows which side wins.
    Settings::Shared().SetFloat(AudioManager::BgMusicVolKey, 0.3f);
    Settings::Shared().SetFloat(AudioManager::SoundFxVolKey, 0.4f);
    auto mixer = AudioMixer::Create("Main");
    auto musicGroup = mixer->AddGroup("Music");
    auto sfxGroup = mixer->AddGroup("Sfx");
    mixer->ExposeParameter("MusicVolume", musicGroup);  // at 0 dB, which reads as 0.8
    mixer->ExposeParameter("SfxVolume", sfxGroup);
    mixer->SetFloat("SfxVolume", -30.0f);  // reads as 0.5
    AudioManager* m = nullptr;
    {
        World::ConstructionScope scope(world);
        m = &world.CreateObject("audio").AddComponent<AudioManager>();
        m->musicMixerGroup = musicGroup;
        m->volumeOfMusicMixer = "MusicVolume";
        m->soundFxMixerGroup = sfxGroup;
        m->volumeOfSfxMixer = " SfxVolume";
    }
    // An endless effect with its own factor of 0.5 stays alive through all steps and shows that
    // changes reach running players.
    AudioSource* fx = m->RepeatSfx(Tone("fx", 0.5f), {0.0f, 0.0f}, -1, 0.5f, false, 1.0f, {});
    ASSERT_NE(fx, nullptr);

    struct Step {
        const char* what;
        std::function<void()> act;
        float music, sfx;  // the settings after the next sync
    };
    // The steps share one manager and run in order, each starting from the volumes the one before
    // it left.
    const Step steps[] = {
        {"start: the stored volumes reach the mixers", [] {}, 0.3f, 0.4f},
        {"fields written directly reach the mixers",
         [&] {
             m->musicVolume = 0.2f;
             m->soundFxVolume = 0.9f;
         },
         0.2f, 0.9f},
        {"the mixers moved from outside are followed",
         [&] {
             // -40 dB reads back as (-40 + 80) / 100 = 0.4, and -80 dB as 0.
             mixer->SetFloat("MusicVolume", -40.0f);
             mixer->SetFloat("SfxVolume", -80.0f);
         },
         0.4f, 0.0f},
        {"the setters write the mixers, so their values hold",
         [&] {
             m->SetBGMVolume(0.6f);
             m->SetSfxVolume(0.7f);
         },
         0.6f, 0.7f},
    };
    for (const Step& step : steps) {
        step.act();
        // The sync between settings and mixer happens in this frame, so the checks have to come
        // after it.
        world.StepFrames(1);
        EXPECT_NEAR(m->musicVolume, step.music, 1e-4f) << step.what;
        EXPECT_NEAR(AudioManager::AppliedMusicVolume(), step.music, 1e-4f) << step.what;
        EXPECT_NEAR(AudioManager::MusicChannel()->volume(), step.music, 1e-4f) << step.what;
        EXPECT_NEAR(m->soundFxVolume, step.sfx, 1e-4f) << step.what;
        EXPECT_NEAR(AudioManager::AppliedSfxVolume(), step.sfx, 1e-4f) << step.what;
        // The play's own factor stays in force: a setting of 0.9 gives the source 0.45.
        EXPECT_NEAR(fx->volume(), step.sfx * 0.5f, 1e-4f) << step.what;
        float musicDb = 0.0f, sfxDb = 0.0f;
        mixer->GetFloat("MusicVolume", musicDb);
        mixer->GetFloat("SfxVolume", sfxDb);
        // Setting and mixer must agree after each step, whichever side moved: 0.3 stands for -50
        // dB.
        EXPECT_NEAR(musicDb, step.music * 100.0f - 80.0f, 1e-3f) << step.what;
        EXPECT_NEAR(sfxDb, step.sfx * 100.0f - 80.0f, 1e-3f) << step.what;
    }
}

TEST_F(MusicTest, AMixerParameterThatIsNotExposedIsAnErrorNamingIt) {
    auto mixer = AudioMixer::Create("Main");
    auto group = mixer->AddGroup("Music");
    struct Case {
        const char* parameter;
        std::function<void(AudioManager&)> set;
    };
    const Case cases[] = {
        {"MusicVol", [](AudioManager& m) { m.SetBGMVolume(0.5f); }},
        {"EffectsVol", [](AudioManager& m) { m.SetSfxVolume(0.5f); }},
    };
    AudioManager& m = Manager();
    m.musicMixerGroup = group;
    m.soundFxMixerGroup = group;
    for (const Case& c : cases) {
        // Both fields get the unexposed name, but each case calls a single setter, so exactly one
        // error is due.
        m.volumeOfMusicMixer = c.parameter;
        m.volumeOfSfxMixer = c.parameter;
        testing::LogCapture log;
        c.set(m);
        ASSERT_EQ(log.errors.size(), 1u) << c.parameter;
        // The message has to name both the parameter and the mixer, so that a wrong field can be
        // found from the log.
        EXPECT_NE(log.errors[0].find(c.parameter), std::string::npos) << log.errors[0];
        EXPECT_NE(log.errors[0].find("Main"), std::string::npos) << log.errors[0];
        world.StepFrames(3);  // the sync finds nothing to follow: no repeat
        EXPECT_EQ(log.errors.size(), 1u) << c.parameter;
    }
    // The settings take their new value even though the mixer could not be written.
    EXPECT_FLOAT_EQ(m.musicVolume, 0.5f);
    EXPECT_FLOAT_EQ(m.soundFxVolume, 0.5f);
}

TEST_F(MusicTest, AnUnknownTransitionIsAnErrorNamingItAndTheClip) {
    AudioManager& m = Manager();
    m.PlayBGM(a);
    for (int value : {3, -1, 42}) {
        try {
            m.PlayBGM(b, static_cast<MusicTransition>(value), 1.0f);
            // Reached only if PlayBGM returned normally, which would mean the value was accepted.
            ADD_FAILURE() << "no error for " << value;
        } catch (const std::invalid_argument& e) {
            std::string what = e.what();
            EXPECT_NE(what.find(std::to_string(value)), std::string::npos) << what;
            EXPECT_NE(what.find("'b'"), std::string::npos) << what;
        }
        // The request must fail before it changes anything. This also lets the next value start
        // from the same state, with a current and nothing pending.
        EXPECT_EQ(AudioManager::Music().nextClip, nullptr) << value;
        EXPECT_EQ(m.CurrentMusicClip(), a) << value;
    }
}

}  // namespace
}  // namespace marimo
