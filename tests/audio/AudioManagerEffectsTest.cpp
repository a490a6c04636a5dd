/*
 * Plays test tones through the audio manager and checks how sound effects are started, timed,
 * retired and reused. A play adds an entry to PlayFxList; stepping frames runs its countdown, and
 * a retired player goes to SoundEffectPool, where a later play can take it back. Frames last 1/60
 * s, so frame counts stand for times: 30 frames are 0.5 s. Level() itself steps two frames, so
 * measuring also moves the countdowns on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "audio/AudioManager.h"
#include "audio/AudioManagerFixture.h"

namespace marimo {
namespace {

using namespace testaudio;

struct EffectsTest : ManagerFixture {
    std::shared_ptr<AudioClip> clip = Tone("fx", 1.0f);
    std::shared_ptr<AudioClip> shortClip = Tone("blip", 0.1f);

    // Counts tracked and pooled players alike, since both keep the object name. Objects already
    // marked for destruction are left out.
    size_t PlayerCount() {
        size_t n = 0;
        for (GameObject* o : world.AllObjects())
            if (o->Name() == "soundEffect" && !o->IsPendingDestroy()) ++n;
        return n;
    }
};

TEST_F(EffectsTest, EffectsVolumeScalesEveryPlay) {
    AudioManager& m = Manager();
    m.SetSfxVolume(0.5f);
    // The setting and the play's own factor multiply: 0.5 * 0.5 gives the 0.25 expected below, and
    // raising the setting to 1 leaves 0.5.
    AudioSource* s = m.PlayOneShot(clip, {0, 0}, 0.5f, 1.0f, {});
    ASSERT_NE(s, nullptr);
    world.StepFrames(2);
    EXPECT_NEAR(Level(), 0.25f, 0.01f);
    m.SetSfxVolume(1.0f);  // reaches effects already playing
    EXPECT_NEAR(Level(), 0.5f, 0.01f);
    m.StopAllSfx();
    // The short forms pass the effects volume as the play's own factor too.
    m.SetSfxVolume(0.5f);
    m.PlayOneShot(clip);
    world.StepFrames(2);
    EXPECT_NEAR(Level(), 0.25f, 0.01f);
    m.SetIsSoundOn(false);
    EXPECT_LT(Level(), 1e-4f);
}

TEST_F(EffectsTest, AOneShotIsRetiredAfterItsClipWithItsCallback) {
    AudioManager& m = Manager();
    int called = 0;
    AudioSource* s = m.PlayOneShot(clip, glm::vec2(3.0f, 4.0f), [&] { ++called; });
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->gameObject().Name(), "soundEffect");
    EXPECT_EQ(s->gameObject().transform().Parent(), &m.transform());
    EXPECT_FLOAT_EQ(s->gameObject().transform().Position().x, 3.0f);
    EXPECT_FLOAT_EQ(s->spatialBlend(), 0.0f);
    EXPECT_EQ(s->rolloffMode(), AudioRolloffMode::Logarithmic);
    ASSERT_EQ(m.PlayFxList().size(), 1u);
    EXPECT_FLOAT_EQ(m.PlayFxList()[0]->NormalisedTime(), 1.0f);
    world.StepFrames(30);
    // NormalisedTime is the share still to run: it starts at 1, and 30 of the clip's 60 frames
    // leave 0.5.
    EXPECT_NEAR(m.PlayFxList()[0]->NormalisedTime(), 0.5f, 0.02f);
    EXPECT_EQ(m.PlayFxList()[0]->Name(), "fx");
    // This makes 62 frames in all, just past the 1 s clip, so the callback has run once and the
    // player has moved to the pool.
    world.StepFrames(32);
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(m.PlayFxList().empty());
    EXPECT_EQ(m.SoundEffectPool().size(), 1u);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(EffectsTest, EffectsFinishingInOneFrameAreAllRetiredThenTheLaterStartedFirst) {
    AudioManager& m = Manager();
    std::vector<int> order;
    m.PlaySfx(clip, 0.5f, false, [&] { order.push_back(1); });
    m.PlaySfx(clip, 0.5f, false, [&] { order.push_back(2); });
    m.PlaySfx(clip, 0.5f, false, [&] { order.push_back(3); });
    // 29 frames are 0.483 s, just short of the 0.5 s asked for; the two frames after them pass it
    // for all three effects together.
    world.StepFrames(29);
    EXPECT_TRUE(order.empty());
    world.StepFrames(2);
    EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));
    EXPECT_TRUE(m.PlayFxList().empty());
}

TEST_F(EffectsTest, LongerPlaysLoopTheClipForTheirTime) {
    AudioManager& m = Manager();
    struct Case {
        const char* what;
        std::function<AudioSource*()> play;
    };
    // Both plays last 0.3 s: one asks for that time, the other for three rounds of a 0.1 s clip.
    // They must still run at frame 15 (0.25 s) and be gone by frame 20 (0.33 s).
    const Case cases[] = {
        {"PlaySfx 3 s", [&] { return m.PlaySfx(shortClip, 0.3f); }},
        {"RepeatSfx x3", [&] { return m.RepeatSfx(shortClip, 3); }},
    };
    for (const Case& c : cases) {
        AudioSource* s = c.play();
        ASSERT_NE(s, nullptr) << c.what;
        EXPECT_TRUE(s->loop()) << c.what;
        world.StepFrames(15);  // 0.25 s: past the clip's own length
        EXPECT_TRUE(s->isPlaying()) << c.what;
        EXPECT_EQ(m.PlayFxList().size(), 1u) << c.what;
        world.StepFrames(5);
        EXPECT_FALSE(s->isPlaying()) << c.what;
        EXPECT_TRUE(m.PlayFxList().empty()) << c.what;
    }
}

TEST_F(EffectsTest, AnEndlessRepeatLoopsUntilStopAllWhichRunsNoCallback) {
    AudioManager& m = Manager();
    bool called = false;
    AudioSource* s = m.RepeatSfx(shortClip, -1, false, [&] { called = true; });
    // Ten seconds are a hundred rounds of the 0.1 s clip, yet the share left stays at 1 because an
    // endless repeat has no countdown to use up.
    world.StepFrames(600);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(m.PlayFxList()[0]->NormalisedTime(), 1.0f);
    m.StopAllSfx();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(m.PlayFxList().empty());
    world.StepFrames(2);
    EXPECT_FALSE(called);
    EXPECT_EQ(m.RepeatSfx(nullptr, 2), nullptr);
    AudioSource* once = m.RepeatSfx(shortClip, 0);  // 0 repeats: a one-shot
    ASSERT_NE(once, nullptr);
    EXPECT_FALSE(once->loop());
}

TEST_F(EffectsTest, ASingletonPlayOnlyRenewsTheTrackedCopy) {
    AudioManager& m = Manager();
    AudioSource* first = m.PlaySfx(clip, 2.0f, true);
    world.StepFrames(30);
    // The second call passes false and still gets the first player, because the tracked copy was
    // started as a singleton. Only its countdown changes, from the 1.5 s left to a full 3 s.
    AudioSource* again = m.PlaySfx(clip, 3.0f, false);
    EXPECT_EQ(again, first);
    ASSERT_EQ(m.PlayFxList().size(), 1u);
    EXPECT_FLOAT_EQ(m.PlayFxList()[0]->Time(), 3.0f);
    EXPECT_FLOAT_EQ(m.PlayFxList()[0]->Duration(), 3.0f);
    EXPECT_GT(first->time(), 0.4f);  // not restarted
    // Two rounds of the 1 s clip set the countdown to 2 s, so a renewal can also shorten it.
    EXPECT_EQ(m.RepeatSfx(clip, 2, true), first);
    EXPECT_FLOAT_EQ(m.PlayFxList()[0]->Time(), 2.0f);
}

TEST_F(EffectsTest, NothingStartsWithoutAClipOrTime) {
    AudioManager& m = Manager();
    EXPECT_EQ(m.PlaySfx(clip, 0.0f), nullptr);
    EXPECT_EQ(m.PlaySfx(clip, -1.0f), nullptr);
    // NaN compares false with every number, so a plain "zero or less" test would let it through.
    EXPECT_EQ(m.PlaySfx(clip, std::nanf("")), nullptr);
    EXPECT_EQ(m.PlaySfx(nullptr), nullptr);
    EXPECT_EQ(m.PlayOneShot(nullptr), nullptr);
    EXPECT_TRUE(m.PlayFxList().empty());
}

TEST_F(EffectsTest, CountdownsStandStillAtTimeScaleZeroWhileSoundsPlay) {
    AudioManager& m = Manager();
    AudioSource* s = m.PlaySfx(clip, 3.0f);  // loops a 1 s clip
    world.StepFrames(10);
    float left = m.PlayFxList()[0]->Time();
    Time::SetTimeScale(0.0f);
    // The countdown follows game time, the device does not: the clip goes on sounding for this
    // second while the time left stays put.
    world.StepFrames(60);
    EXPECT_FLOAT_EQ(m.PlayFxList()[0]->Time(), left);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_GT(LevelOfLastFrame(), 0.5f);
}

// --- bounds on players --------------------------------------------------------------------

TEST_F(EffectsTest, OneShotsReuseRetiredPlayersAndThePoolHasACap) {
    AudioManager& m = Manager();
    AudioSource* first = m.PlayOneShot(shortClip);
    // Eight frames are 0.13 s, enough for the 0.1 s clip to end and its player to reach the pool.
    world.StepFrames(8);
    ASSERT_TRUE(m.PlayFxList().empty());
    AudioSource* second = m.PlayOneShot(clip);
    EXPECT_EQ(second, first);  // the retired player, taken back
    EXPECT_EQ(second->clip(), clip);
    EXPECT_TRUE(second->isPlaying());
    m.StopAllSfx();

    // A burst: far more players than the pool keeps, then all retire.
    for (int i = 0; i < 100; ++i) m.PlayOneShot(shortClip);
    EXPECT_EQ(m.PlayFxList().size(), 100u);
    world.StepFrames(10);
    EXPECT_TRUE(m.PlayFxList().empty());
    EXPECT_EQ(m.SoundEffectPool().size(), AudioManager::MAX_POOLED_SOUND_EFFECTS);
    EXPECT_EQ(PlayerCount(), AudioManager::MAX_POOLED_SOUND_EFFECTS);

    // A steady stream of 200 plays a second holds a steady number of players.
    size_t most = 0;
    for (int frame = 0; frame < 600; ++frame) {
        // Four plays on every third frame and three on the others make 10 per 3 frames. Each lasts
        // about 6 frames, so some 20 overlap, and the limits below leave room for late retirement
        // and pooled players.
        for (int k = 0; k < (frame % 3 == 0 ? 4 : 3); ++k) m.PlayOneShot(shortClip);
        world.StepFrames(1);
        most = std::max(most, PlayerCount());
    }
    EXPECT_LE(most, 40u);
    EXPECT_LE(m.PlayFxList().size(), 30u);
}

TEST_F(EffectsTest, AnEffectWhoseSourceStoppedEarlyIsRetired) {
    AudioManager& m = Manager();
    int called = 0;
    // At pitch 2 the clip ends at half its countdown.
    AudioSource* fast = m.PlayOneShot(clip, {0, 0}, 1.0f, 2.0f, [&] { ++called; });
    // At 0.53 s the source has run out, although almost half of the countdown is left. Retirement
    // therefore has to watch the source as well as the time.
    world.StepFrames(32);
    EXPECT_FALSE(fast->isPlaying());
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(m.PlayFxList().empty());

    // Stopped from outside.
    AudioSource* stopped = m.PlayOneShot(clip, [&] { ++called; });
    world.StepFrames(5);
    stopped->Stop();
    world.StepFrames(1);
    EXPECT_EQ(called, 2);
    EXPECT_TRUE(m.PlayFxList().empty());

    // Played out while the time scale was 0.
    m.PlayOneShot(clip, [&] { ++called; });
    Time::SetTimeScale(0.0f);
    // The countdown cannot move here, so only the end of the source, after 60 frames of device
    // time, can retire the effect.
    world.StepFrames(62);
    EXPECT_EQ(called, 3);
    EXPECT_TRUE(m.PlayFxList().empty());
}

TEST_F(EffectsTest, APausedEffectIsNeverRetired) {
    AudioManager& m = Manager();
    int called = 0;
    AudioSource* s = m.PlayOneShot(clip, [&] { ++called; });
    world.StepFrames(10);
    m.PauseAllSfx();
    EXPECT_TRUE(s->isPaused());
    // A paused source is not playing either, so it must be told apart from one that stopped early.
    // Five seconds would otherwise be ample to retire it.
    world.StepFrames(300);
    EXPECT_EQ(called, 0);
    ASSERT_EQ(m.PlayFxList().size(), 1u);
    m.ResumeAllSfx();
    EXPECT_TRUE(s->isPlaying());
    // Ten frames before the pause and 60 after it pass the clip's 60.
    world.StepFrames(60);
    EXPECT_EQ(called, 1);
}

TEST_F(EffectsTest, MuteSwitchReachesTrackedAndPooledPlayers) {
    AudioManager& m = Manager();
    m.PlayOneShot(shortClip);
    m.PlayOneShot(shortClip);
    world.StepFrames(10);
    // Takes one of the two retired players, leaving one tracked and one pooled, so the switch is
    // tested on both kinds.
    AudioSource* playing = m.PlayOneShot(clip);
    ASSERT_EQ(m.SoundEffectPool().size(), 1u);
    // The argument says whether effects are on, so false mutes.
    m.ToggleSfxMute(false);
    EXPECT_TRUE(playing->mute());
    for (auto& fx : m.SoundEffectPool()) EXPECT_TRUE(fx->Source()->mute());
    EXPECT_FALSE(m.soundFxOn);
    m.ToggleSfxMute(true);
    EXPECT_FALSE(playing->mute());
}

TEST_F(EffectsTest, ClearingThePoolDestroysItsPlayers) {
    AudioManager& m = Manager();
    for (int i = 0; i < 5; ++i) m.PlayOneShot(shortClip);
    world.StepFrames(10);
    EXPECT_EQ(m.SoundEffectPool().size(), 5u);
    m.ClearSoundEffectPool();
    world.StepFrames(1);
    EXPECT_TRUE(m.SoundEffectPool().empty());
    EXPECT_EQ(PlayerCount(), 0u);
    // Clearing the pool must not stop the manager from making new players.
    EXPECT_NE(m.PlayOneShot(shortClip), nullptr);
}

TEST_F(EffectsTest, NothingPlaysOnceTheGameIsQuitting) {
    AudioManager& m = Manager();
    world.Quit();
    EXPECT_TRUE(AudioManager::IsShuttingDown());
    EXPECT_EQ(m.PlayOneShot(clip), nullptr);
    EXPECT_EQ(m.PlaySfx(clip, 1.0f), nullptr);
    EXPECT_EQ(m.RepeatSfx(clip, 2), nullptr);
}

}  // namespace
}  // namespace marimo
