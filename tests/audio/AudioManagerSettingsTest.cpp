/*
 * Checks how AudioManager loads its switches and volumes from the stored settings, applies them to
 * the music channel and the effects, and saves them again. Values set through fields reach the
 * audio sources in a sync that runs with the frames, so the tests step the world between writing a
 * field and looking at a source. Settings::Shared() is where the tests put values for a manager to
 * load, while Settings::Open(data.dir) reads back what has really been written. The later tests
 * cover the small helper functions, the clip cache and the manager's life across scene loads.
 */
#include <gtest/gtest.h>

#include "audio/AudioManager.h"
#include "audio/AudioManagerFixture.h"

namespace marimo {
namespace {

using namespace testaudio;

using AudioSettingsTest = ManagerFixture;

TEST_F(AudioSettingsTest, WithNothingStoredTheFirstInstanceIsOnAtFullVolume) {
    AudioManager& m = Manager();
    EXPECT_EQ(m.gameObject().Name(), "marimo::AudioManager (Singleton)");
    EXPECT_TRUE(m.gameObject().IsPersistent());
    EXPECT_TRUE(m.IsMusicOn());
    EXPECT_TRUE(m.IsSoundOn());
    EXPECT_FLOAT_EQ(m.MusicVolume(), 1.0f);
    EXPECT_FLOAT_EQ(m.SoundVolume(), 1.0f);
    AudioSource* channel = AudioManager::MusicChannel();
    ASSERT_NE(channel, nullptr);
    // The music channel sits on the manager's own persistent object, so the two live and die
    // together.
    EXPECT_EQ(&channel->gameObject(), &m.gameObject());
    EXPECT_TRUE(channel->loop());
    EXPECT_FALSE(channel->playOnAwake());
    EXPECT_EQ(channel->rolloffMode(), AudioRolloffMode::Linear);
    EXPECT_FALSE(channel->mute());
    // The first sync applied the loaded values.
    EXPECT_FLOAT_EQ(AudioManager::AppliedMusicVolume(), 1.0f);
    EXPECT_FLOAT_EQ(AudioManager::AppliedSfxVolume(), 1.0f);
}

TEST_F(AudioSettingsTest, StoredSwitchesAndVolumesAreLoadedAtCreation) {
    struct Case {
        int bgmMute;
        bool musicOn;
    };
    // Despite the key's name, a non-zero value means that the music is on: 1 and 7 load as on, 0
    // as off. The channel's mute is the opposite of the switch.
    const Case cases[] = {{1, true}, {0, false}, {7, true}};
    Settings::Shared().SetFloat(AudioManager::BgMusicVolKey, 0.25f);
    Settings::Shared().SetFloat(AudioManager::SoundFxVolKey, 0.75f);
    Settings::Shared().SetInt(AudioManager::SoundFxMuteKey, 0);
    for (const Case& c : cases) {
        // Must be stored before AddComponent, because the manager loads its settings while it is
        // being added. It is set anew in each pass, since the manager destroyed in the pass before
        // saves its own switch over it.
        Settings::Shared().SetInt(AudioManager::BgMusicMuteKey, c.bgmMute);
        auto& m = world.CreateObject("audio").AddComponent<AudioManager>();
        EXPECT_EQ(m.musicOn, c.musicOn) << c.bgmMute;
        EXPECT_FLOAT_EQ(m.musicVolume, 0.25f);
        EXPECT_FALSE(m.soundFxOn);
        EXPECT_FLOAT_EQ(m.soundFxVolume, 0.75f);
        EXPECT_EQ(AudioManager::MusicChannel()->mute(), !c.musicOn);
        world.Destroy(&m.gameObject());
        world.StepFrames(1);
    }
}

TEST_F(AudioSettingsTest, StartVolumeSwitchesKeepTheEditorValues) {
    Settings::Shared().SetFloat(AudioManager::BgMusicVolKey, 0.25f);
    Settings::Shared().SetFloat(AudioManager::SoundFxVolKey, 0.25f);
    AudioManager* m = nullptr;
    {
        // The scope holds back the component's start-up until the block ends, so the fields below
        // are already set when the settings are loaded. With both start flags on, the stored 0.25
        // is passed over and 0.6 and 0.7 stay.
        World::ConstructionScope scope(world);
        m = &world.CreateObject("audio").AddComponent<AudioManager>();
        m->musicVolume = 0.6f;
        m->useMusicVolOnStart = true;
        m->soundFxVolume = 0.7f;
        m->useSfxVolOnStart = true;
    }
    EXPECT_FLOAT_EQ(m->musicVolume, 0.6f);
    EXPECT_FLOAT_EQ(m->soundFxVolume, 0.7f);
}

TEST_F(AudioSettingsTest, TheKeysRoundTripThroughTheStoredSettingsFile) {
    {
        AudioManager& m = Manager();
        m.SetMusicVolume(0.4f);
        m.SetSoundVolume(0.6f);
        m.SetIsMusicOn(false);
        // Nothing is written while running.
        EXPECT_FALSE(Settings::Open(data.dir).HasKey(AudioManager::BgMusicVolKey));
        world.Destroy(&m.gameObject());
        world.StepFrames(1);  // destruction saves
    }
    Settings stored = Settings::Open(data.dir);
    // The literal key names pin the stored format: if the text of a key changed, settings already
    // saved under it would no longer be found, and these lines would fail.
    EXPECT_FLOAT_EQ(stored.GetFloat("BGMVol"), 0.4f);
    EXPECT_FLOAT_EQ(stored.GetFloat("SFXVol"), 0.6f);
    EXPECT_EQ(stored.GetInt("BGMMute"), 0);  // music off
    EXPECT_EQ(stored.GetInt("SFXMute"), 1);  // effects on

    // A later instance (the class is not shut down by a destroyed manager) reads them back.
    EXPECT_FALSE(AudioManager::IsShuttingDown());
    AudioManager* again = AudioManager::Instance();
    ASSERT_NE(again, nullptr);
    EXPECT_FLOAT_EQ(again->musicVolume, 0.4f);
    EXPECT_FLOAT_EQ(again->soundFxVolume, 0.6f);
    EXPECT_FALSE(again->musicOn);
    EXPECT_TRUE(again->soundFxOn);

    // Clearing reaches the file at once, without waiting for the manager to be destroyed as the
    // setters above do.
    again->ClearAllPreferences();
    Settings cleared = Settings::Open(data.dir);
    for (const char* key : {"BGMVol", "SFXVol", "BGMMute", "SFXMute"}) EXPECT_FALSE(cleared.HasKey(key)) << key;

    // Each of the two save calls writes only its own volume and switch, so the effects keys stay
    // absent until SaveSfxPreferences() runs.
    again->SaveBGMPreferences();
    Settings bgm = Settings::Open(data.dir);
    EXPECT_TRUE(bgm.HasKey("BGMVol"));
    EXPECT_TRUE(bgm.HasKey("BGMMute"));
    EXPECT_FALSE(bgm.HasKey("SFXVol"));
    again->SaveSfxPreferences();
    EXPECT_TRUE(Settings::Open(data.dir).HasKey("SFXMute"));
}

TEST_F(AudioSettingsTest, AVolumeChangeAloneLeavesTheSwitchesAlone) {
    AudioManager& m = Manager();
    // The argument is the wanted on state, so false turns both music and effects off.
    m.ToggleMute(false);
    world.StepFrames(1);
    m.musicVolume = 0.3f;  // set as a settings screen's slider would
    m.soundFxVolume = 0.2f;
    world.StepFrames(1);
    EXPECT_FALSE(m.musicOn);
    EXPECT_FALSE(m.soundFxOn);
    EXPECT_TRUE(AudioManager::MusicChannel()->mute());
    EXPECT_FLOAT_EQ(AudioManager::AppliedMusicVolume(), 0.3f);
    EXPECT_FLOAT_EQ(AudioManager::MusicChannel()->volume(), 0.3f);
    EXPECT_FLOAT_EQ(AudioManager::AppliedSfxVolume(), 0.2f);
    // The sync follows the channel's mute as well as the switch. Had the volume change put the two
    // at odds, a later frame could turn the music back on, so one frame is not enough to look at.
    world.StepFrames(5);
    EXPECT_FALSE(m.musicOn);  // and stays so: no flip-flop
    EXPECT_TRUE(AudioManager::MusicChannel()->mute());
}

TEST_F(AudioSettingsTest, ChangedSwitchesAndAnOutsideMuteAreFollowed) {
    AudioManager& m = Manager();
    m.musicOn = false;  // the field itself changed
    world.StepFrames(1);
    EXPECT_TRUE(AudioManager::MusicChannel()->mute());
    EXPECT_FALSE(m.IsMusicOn());
    // Here the field has not moved but the channel has, so the manager takes over the channel's
    // state as the new switch instead of muting it again.
    AudioManager::MusicChannel()->SetMute(false);  // unmuted from outside
    world.StepFrames(1);
    EXPECT_TRUE(m.IsMusicOn());
    EXPECT_FALSE(AudioManager::MusicChannel()->mute());
    m.soundFxOn = false;
    AudioSource* fx = m.PlayOneShot(testaudio::Tone("fx", 1.0f));
    world.StepFrames(1);
    EXPECT_TRUE(fx->mute());
}

TEST_F(AudioSettingsTest, MasterMuteAndTheSmallHelpers) {
    AudioManager& m = Manager();
    m.SetIsMasterMute(true);
    EXPECT_TRUE(m.IsMasterMute());
    EXPECT_FALSE(m.musicOn);
    EXPECT_FALSE(m.soundFxOn);
    // Master mute means that both switches are off, so turning on the music alone ends it. Lifting
    // it afterwards turns on both, including the effects that were still off.
    m.SetIsMusicOn(true);
    EXPECT_FALSE(m.IsMasterMute());
    m.SetIsMasterMute(false);
    EXPECT_TRUE(m.musicOn && m.soundFxOn);

    EXPECT_FLOAT_EQ(AudioManager::NormaliseVolume(0.0f), 0.8f);
    EXPECT_FLOAT_EQ(AudioManager::NormaliseVolume(-80.0f), 0.0f);
    EXPECT_TRUE(AudioManager::FloatEquals(1.0f, 1.00005f, 0.0001f));
    EXPECT_FALSE(AudioManager::FloatEquals(0.0f, 0.5f, 0.5f));  // strictly below
    EXPECT_TRUE(AudioManager::ToBool(-3));
    EXPECT_FALSE(AudioManager::ToBool(0));

    // Volumes are held to the range 0 to 1: 1.5 becomes 1 and -2 becomes 0.
    m.SetBGMVolume(1.5f);
    EXPECT_FLOAT_EQ(m.musicVolume, 1.0f);
    m.SetSfxVolume(-2.0f);
    EXPECT_FLOAT_EQ(m.soundFxVolume, 0.0f);
    testing::LogCapture log;
    // NaN compares false with everything, so a plain clamp could let it through. It has to be
    // refused: the old volume stays and one error is logged.
    m.SetBGMVolume(std::nanf(""));
    EXPECT_FLOAT_EQ(m.musicVolume, 1.0f);
    EXPECT_EQ(log.errors.size(), 1u);
}

TEST_F(AudioSettingsTest, TheClipCache) {
    AudioManager& m = Manager();
    auto clip = testaudio::Tone("c", 0.1f);
    m.CacheAudioClip("k", clip);
    EXPECT_EQ(m.GetCachedAudioClip("k"), clip);
    EXPECT_EQ(m.CachedAudioClip().size(), 1u);
    // Caching null over a key in use must not leave the old clip to be found.
    m.CacheAudioClip("k", nullptr);
    EXPECT_EQ(m.GetCachedAudioClip("k"), nullptr);
    m.RemoveFromCache("k");
    // Removing a key that was not cached is a no-op, not an error.
    m.RemoveFromCache("never");
    EXPECT_TRUE(m.CachedAudioClip().empty());
}

TEST_F(AudioSettingsTest, TheManagerSurvivesSceneLoads) {
    // The scene is empty and brings no manager of its own, so the music heard after the load comes
    // from the manager that was carried over.
    world.RegisterScene("MainScene", [](World&) {});
    AudioManager& m = Manager();
    m.PlayBGM(testaudio::Tone("music", 2.0f));
    world.LoadScene("MainScene");
    world.StepFrames(2);
    EXPECT_EQ(AudioManager::Instance(), &m);
    EXPECT_TRUE(m.IsMusicPlaying());
}

}  // namespace
}  // namespace marimo
