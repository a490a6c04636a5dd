/*
 * Checks what a cue does when played: how its chain of components shapes volume, pitch and clip,
 * which source it remembers, and what Stop may touch. The tests on CueTest build a cue, play it in
 * a world whose frames are stepped by hand, and look at the source or at the manager's list of
 * effect plays. The two at the end run without a world.
 */
#include <gtest/gtest.h>

#include <map>

#include <chrono>
#include <ctime>

#include "audio/AudioBGM.h"
#include "audio/AudioManager.h"
#include "audio/AudioManagerFixture.h"
#include "audio/AudioObject.h"
#include "audio/AudioPitch.h"
#include "audio/AudioVolume.h"
#include "audio/ComponentTemplate.h"
#include "audio/PitchRandomizer.h"
#include "audio/PitchVariator.h"
#include "audio/PlaybackInfo.h"
#include "audio/PlayUnique.h"
#include "audio/VolumeRandomizer.h"
#include "platform/core/Random.h"
#include "platform/core/RandomSource.h"

namespace marimo {
namespace {

using namespace testaudio;

// Cues made here share a one-second tone, long enough to go on sounding through the few frames a
// test steps.
struct CueTest : ManagerFixture {
    std::shared_ptr<AudioClip> clip = Tone("cue", 1.0f);

    std::shared_ptr<AudioObject> Cue(std::vector<std::shared_ptr<AudioObjectComponent>> chain = {}) {
        auto cue = std::make_shared<AudioObject>();
        cue->name = "test cue";
        // Takes the fixture's clip as it is now, so a test that wants another one must replace
        // `clip` before it calls this, or set the cue's own clip afterwards.
        cue->clip = clip;
        cue->components = std::move(chain);
        return cue;
    }
    template <class T>
    static std::shared_ptr<T> Make() {
        return std::make_shared<T>();
    }
    // One frame of exactly `seconds` (a binary fraction keeps game times exact).
    void Advance(float seconds) {
        while (seconds > 0.0f) {
            // Longer times are split into frames of at most 0.25 s: 1.5 becomes six frames, 0.1 a
            // single one, and zero runs none. With multiples of 0.25 the subtraction ends at
            // exactly zero.
            float step = std::min(seconds, 0.25f);
            world.Frame(step);
            seconds -= step;
        }
    }
};

TEST_F(CueTest, AnEmptyChainPlaysTheClipOnceAsAnEffect) {
    Manager();
    auto cue = Cue();
    EXPECT_EQ(cue->LastPlayedSource(), nullptr);
    cue->Play();
    AudioSource* s = cue->LastPlayedSource();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->clip(), clip);
    EXPECT_FLOAT_EQ(s->volume(), 1.0f);
    EXPECT_FLOAT_EQ(s->pitch(), 1.0f);
    EXPECT_FALSE(s->loop());
    EXPECT_FLOAT_EQ(s->gameObject().transform().Position().x, 0.0f);
    EXPECT_FLOAT_EQ(s->gameObject().transform().Position().y, 0.0f);
    EXPECT_EQ(AudioManager::Instance()->PlayFxList().size(), 1u);
    world.StepFrames(2);
    // Level() is a share of a full-volume tone, so 1 means the cue reached the device with its
    // gain unchanged.
    EXPECT_NEAR(Level(), 1.0f, 0.02f);
}

TEST_F(CueTest, TheMultiplyingComponentsCombine) {
    Manager();
    auto half = Make<AudioVolume>();
    half->volume = 0.5f;
    auto up = Make<AudioPitch>();
    up->pitch = 1.5f;
    // `half` stands in the chain twice on purpose: 0.5 x 0.5 gives 0.25, which a component that
    // sets the volume instead of multiplying it would miss. The pitch between them must come
    // through untouched.
    auto cue = Cue({half, up, half});
    cue->Play();
    EXPECT_FLOAT_EQ(cue->LastPlayedSource()->volume(), 0.25f);
    EXPECT_FLOAT_EQ(cue->LastPlayedSource()->pitch(), 1.5f);
}

TEST_F(CueTest, RandomizersDrawBetweenTheirValuesInEitherOrder) {
    struct Case {
        float a, b, lo, hi;
    };
    // The ends in falling order, in rising order, and equal, where the only possible draw is the
    // value itself.
    const Case cases[] = {{1.0f, 0.5f, 0.5f, 1.0f}, {0.5f, 1.0f, 0.5f, 1.0f}, {0.7f, 0.7f, 0.7f, 0.7f}};
    for (const Case& c : cases) {
        auto vol = Make<VolumeRandomizer>();
        vol->valueA = c.a;
        vol->valueB = c.b;
        auto pitch = Make<PitchRandomizer>();
        pitch->valueA = c.a;
        pitch->valueB = c.b;
        AudioObject cue;
        float seenLo = 10.0f, seenHi = -10.0f;
        // Enough draws to come close to both ends: over a range 0.5 wide, even draws would all
        // miss the last 0.01 at one end with a chance of 0.98^400, about 0.0003.
        for (int i = 0; i < 400; ++i) {
            // Calls the components directly, so no manager or clip is needed. Each round starts
            // from a fresh info; otherwise the factors would pile up from draw to draw.
            AudioPlayInfo info = pitch->Process(cue, vol->Process(cue, AudioPlayInfo{}));
            ASSERT_GE(info.volume, c.lo);
            ASSERT_LE(info.volume, c.hi);
            ASSERT_GE(info.pitch, c.lo);
            ASSERT_LE(info.pitch, c.hi);
            seenLo = std::min(seenLo, info.volume);
            seenHi = std::max(seenHi, info.volume);
        }
        EXPECT_NEAR(seenLo, c.lo, 0.01f);
        EXPECT_NEAR(seenHi, c.hi, 0.01f);
    }
}

// Sound draws from its own source: playing randomized cues leaves the game's sequence where it
// was, and the sound's own sequence follows the run's seed.
TEST_F(CueTest, RandomizersNeverMoveTheGamesRandomSequence) {
    Manager();
    auto vol = Make<VolumeRandomizer>();
    vol->valueA = 0.5f;
    auto pitch = Make<PitchRandomizer>();
    auto cue = Cue({vol, pitch});
    auto volumes = [&] {
        std::vector<float> out;
        for (int i = 0; i < 5; ++i) {
            cue->Play();
            out.push_back(cue->LastPlayedSource()->volume());
        }
        return out;
    };
    Random::Seed(31);
    const auto first = volumes();
    // A new source with the same seed gives the sequence's first value. The game's next value
    // equals it only if the five plays took nothing from that sequence.
    EXPECT_EQ(Random::Value(), RandomSource(31).Value()) << "the cues drew from the game's sequence";
    Random::Seed(31);
    // Seeding again must restart the sound's sequence too, so the same five volumes come back
    // exactly.
    EXPECT_EQ(volumes(), first) << "the sound's sequence does not follow the run's seed";
}

TEST_F(CueTest, EachPlayTakesAVariantOtherThanTheLastFromSoundsOwnRandomSource) {
    Manager();
    auto cue = Cue();
    // The cue's own clip counts as a take beside the three variants, hence the four names expected
    // below.
    cue->variants = {Tone("cue 2", 1.0f), Tone("cue 3", 1.0f), Tone("cue 4", 1.0f)};
    Random::Seed(7);
    std::map<std::string, int> takes;
    std::string last;
    for (int i = 0; i < 120; ++i) {
        cue->Play();
        const std::string name = cue->LastPlayedSource()->clip()->name();
        EXPECT_NE(name, last) << "play " << i;
        ++takes[name];
        last = name;
        // A frame runs only after every tenth play, so the rule is checked both for plays within
        // one frame and for plays across frames.
        if (i % 10 == 9) world.StepFrames(1);
    }
    EXPECT_EQ(takes.size(), 4u);
    // An even spread would give 120 / 4 = 30 plays each; the bound is half of that, so chance
    // alone should not fail it.
    for (const auto& [name, n] : takes) EXPECT_GT(n, 15) << name;
    EXPECT_EQ(Random::Value(), RandomSource(7).Value()) << "the takes drew from the game's sequence";
}

TEST_F(CueTest, AVoiceLimitDropsPlaysBeyondItUntilOneHasEnded) {
    Manager();
    // Replaced before Cue() copies it. The tone must be short enough to end within the Advance
    // below.
    clip = Tone("short", 0.25f);
    auto cue = Cue();
    cue->maxVoices = 3;
    for (int i = 0; i < 10; ++i) cue->Play();  // a crowd struck in one frame
    // The first three plays take the voices and the other seven are dropped, not queued: nothing
    // is sounding once those three have ended.
    EXPECT_EQ(cue->SoundingPlays(), 3);
    EXPECT_EQ(Manager().PlayFxList().size(), 3u);
    // Twice the length of the tone, so all three plays are over and their voices free again.
    Advance(0.5f);
    EXPECT_EQ(cue->SoundingPlays(), 0);
    cue->Play();
    EXPECT_EQ(cue->SoundingPlays(), 1);
    EXPECT_TRUE(cue->LastPlayedSource()->isPlaying());
}

TEST_F(CueTest, APitchVariatorClimbsOnRapidReplaysAndResetsAfterAGap) {
    AudioManager::Instance();  // no 1/60 s frame: the clock stays on binary fractions
    auto variator = Make<PitchVariator>();
    auto cue = Cue({variator});
    Advance(10.0f);
    ASSERT_DOUBLE_EQ(Time::GameTime(), 10.0);
    struct Step {
        float at;
        float pitch;
    };
    // 11.0 -> 12.0 is exactly the expiry time: not a reset. 12.0 -> 13.5 is.
    const Step steps[] = {{10.0f, 1.0f}, {10.5f, 1.1f}, {11.0f, 1.2f}, {12.0f, 1.3f}, {13.5f, 1.0f}, {13.75f, 1.1f}};
    // Each replay in time adds 0.1. The gaps of 0.5, 0.5 and 1.0 s climb to 1.3, the gap of 1.5 s
    // falls back to 1.0, and the last one of 0.25 s climbs anew to 1.1.
    for (const Step& s : steps) {
        // Steps by the difference to the clock, so the times in the table are absolute. The first
        // difference is zero and runs no frame.
        Advance(s.at - static_cast<float>(Time::GameTime()));
        cue->Play();
        EXPECT_NEAR(cue->LastPlayedSource()->pitch(), s.pitch, 1e-5f) << "at " << s.at;
    }
}

TEST_F(CueTest, CuesSharingAVariatorClimbApartAndTimeScaleZeroClimbsToTheTop) {
    Manager();
    auto variator = Make<PitchVariator>();
    auto first = Cue({variator});
    auto second = Cue({variator});
    first->Play();
    first->Play();
    second->Play();
    // The climb is counted for each cue, not for the variator: two plays of the first give 1.1,
    // while the second's only play stays at 1.0.
    EXPECT_NEAR(first->LastPlayedSource()->pitch(), 1.1f, 1e-5f);
    EXPECT_NEAR(second->LastPlayedSource()->pitch(), 1.0f, 1e-5f);
    EXPECT_EQ(variator->PlayerPlaybackInfos().size(), 2u);

    // Game time now stands still, so however many frames run, no gap between plays grows long
    // enough to reset the climb.
    Time::SetTimeScale(0.0f);
    Advance(5.0f);
    auto third = Cue({variator});
    // Fourteen plays are thirteen climbs, which without the cap would reach 1 + 13 x 0.1 = 2.3.
    for (int i = 0; i < 14; ++i) {
        third->Play();
        Advance(0.25f);
    }
    EXPECT_NEAR(third->LastPlayedSource()->pitch(), 2.0f, 1e-5f);  // capped at 1 + 10 x 0.1
}

TEST_F(CueTest, AMusicCueNeverTouchesTheLastPlayedSourceAndStopLeavesTheMusic) {
    AudioManager& m = Manager();
    auto bgm = Make<AudioBGM>();
    bgm->transition = MusicTransition::EaseCrossFade;
    bgm->transitionDuration = 2.0f;
    auto cue = Cue({bgm});
    EXPECT_TRUE(cue->HasAudioBGMComponent());
    cue->Play();
    EXPECT_EQ(m.CurrentMusicClip(), clip);
    // Music is not an effect play, so the cue has no source to remember and the Stop below has
    // nothing of its own to end.
    EXPECT_EQ(cue->LastPlayedSource(), nullptr);
    cue->Stop();
    EXPECT_TRUE(m.IsMusicPlaying());

    // Wrapped in a template it still plays as music, but is not found by the check.
    auto wrapped = Make<ComponentTemplate>();
    wrapped->components = {bgm};
    auto other = Cue({wrapped});
    other->clip = Tone("other", 1.0f);
    EXPECT_FALSE(other->HasAudioBGMComponent());
    other->Play();
    // The clip that the music is moving to is the wrapped cue's, so the music component inside the
    // template did take effect.
    EXPECT_EQ(AudioManager::Music().nextClip, other->clip);
}

TEST_F(CueTest, PlayUniqueStopsThePreviousPlayEvenInTheSameFrame) {
    Manager();
    auto cue = Cue({Make<PlayUnique>()});
    cue->Play();
    AudioSource* first = cue->LastPlayedSource();
    cue->Play();
    AudioSource* second = cue->LastPlayedSource();
    // The first source is stopped but not yet retired, as no frame has run since, so the second
    // play must get another one. This also keeps the two checks below from looking at the same
    // source.
    ASSERT_NE(first, second);
    EXPECT_FALSE(first->isPlaying());
    EXPECT_TRUE(second->isPlaying());
    world.StepFrames(1);
    EXPECT_EQ(AudioManager::Instance()->PlayFxList().size(), 1u);  // the stopped one retired
}

TEST_F(CueTest, StopNeverReachesAPlayerThatAnotherPlayHasTakenOver) {
    AudioManager& m = Manager();
    auto shortCue = Cue();
    shortCue->clip = Tone("short", 0.1f);
    shortCue->Play();
    AudioSource* player = shortCue->LastPlayedSource();
    // Ten frames outlast the 0.1 s tone, so its player is free for the next cue.
    world.StepFrames(10);  // retired, back in the pool
    auto other = Cue();
    other->Play();
    // The case depends on this reuse: with two different players the Stop below would prove
    // nothing.
    ASSERT_EQ(other->LastPlayedSource(), player);  // the same player, another play
    // This cue's play is long over, yet the player it used is sounding again for the other cue.
    // Stop has to tell the plays apart, not just the players.
    shortCue->Stop();
    EXPECT_TRUE(player->isPlaying());
    world.StepFrames(1);
    EXPECT_EQ(m.PlayFxList().size(), 1u);
    // The cue that owns the play now can still stop it, so the refusal above is not a player that
    // ignores every Stop.
    other->Stop();
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(CueTest, AnUnsetEntryIsADataErrorAndNothingPlays) {
    AudioManager& m = Manager();
    // The unset entry follows a valid one, so an error found half-way through the chain must still
    // leave nothing playing.
    auto cue = Cue({Make<AudioVolume>(), nullptr});
    try {
        cue->Play();
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("test cue"), std::string::npos) << e.what();
        // The message gives the cue's name and the entry's index, counted from zero.
        EXPECT_NE(std::string(e.what()).find("component 1"), std::string::npos) << e.what();
    }
    auto wrapped = Make<ComponentTemplate>();
    wrapped->components = {nullptr};
    // An unset entry inside a template has to fail the same way as one in the cue's own chain.
    EXPECT_THROW(Cue({wrapped})->Play(), std::invalid_argument);
    EXPECT_TRUE(m.PlayFxList().empty());
}

TEST_F(CueTest, ATemplateThatHoldsItselfIsADataErrorAndStaysUsable) {
    AudioManager& m = Manager();
    auto outer = Make<ComponentTemplate>();
    auto inner = Make<ComponentTemplate>();
    struct Case {
        const char* what;
        std::vector<std::shared_ptr<AudioObjectComponent>> outerChain, innerChain;
    };
    // First the template is its own child; then outer holds inner, which holds outer, so a check
    // of direct children alone would miss it.
    const Case cases[] = {
        {"directly", {outer}, {}},
        {"through another", {inner}, {outer}},
    };
    for (const Case& c : cases) {
        // Both chains are set anew each round, so nothing of the round before remains in them.
        outer->components = c.outerChain;
        inner->components = c.innerChain;
        try {
            Cue({outer})->Play();
            ADD_FAILURE() << "no error " << c.what;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find("test cue"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("itself"), std::string::npos) << e.what();
        }
        EXPECT_TRUE(m.PlayFxList().empty()) << c.what;
    }
    // Play must work after two failed ones, so whatever detects the nesting may not stay marked
    // when the error is thrown. The new chain also breaks the ring of shared pointers between
    // outer and inner, which would otherwise keep both alive.
    outer->components = {Make<AudioVolume>()};  // mended, it plays again
    auto cue = Cue({outer});
    cue->Play();
    EXPECT_NE(cue->LastPlayedSource(), nullptr);
}

TEST_F(CueTest, NoClipOrNoManagerPlaysNothing) {
    Manager();
    auto cue = Cue();
    cue->Play();
    ASSERT_NE(cue->LastPlayedSource(), nullptr);
    cue->clip = nullptr;
    cue->Play();
    // A play that makes no sound also clears the source of the earlier one, so callers don't get a
    // source from a previous play.
    EXPECT_EQ(cue->LastPlayedSource(), nullptr);

    cue->clip = clip;
    // The clip is back, so from here only the closed world can be why nothing plays. The log is
    // captured after Quit, which keeps messages of the shutdown itself out of the count.
    world.Quit();
    testing::LogCapture log;
    cue->Play();
    EXPECT_EQ(cue->LastPlayedSource(), nullptr);
    EXPECT_EQ(log.warnings.size(), 1u);  // the single-instance base's "already destroyed"
}

// Outside the game loop the variator reads the time of day, fractions included, so previews
// a fraction of a second apart read apart. Fixed instants: no clock is read.
TEST(CueWithoutWorldTest, TheTimeOfDayKeepsItsFractions) {
    struct Case {
        int hour, minute, second, millis;
        double expected;
    };
    // The expected value is hour x 3600 + minute x 60 + second + the fraction: 13:45:30.250 gives
    // 46800 + 2700 + 30 + 0.25 = 49530.25. The first and last cases are the two ends of the day.
    const Case cases[] = {
        {0, 0, 0, 0, 0.0}, {0, 0, 0, 500, 0.5}, {13, 45, 30, 250, 49530.25}, {23, 59, 59, 999, 86399.999}};
    for (const Case& c : cases) {
        std::tm local{};
        local.tm_year = 2026 - 1900;
        local.tm_mon = 0;
        local.tm_mday = 15;
        local.tm_hour = c.hour;
        local.tm_min = c.minute;
        local.tm_sec = c.second;
        // A negative value leaves it to mktime to work out whether daylight saving applies on that
        // day.
        local.tm_isdst = -1;
        // mktime takes the fields as local time, so the cases hold in whatever time zone the test
        // runs. It counts whole seconds, so the milliseconds are added afterwards.
        auto when = std::chrono::system_clock::from_time_t(std::mktime(&local)) + std::chrono::milliseconds(c.millis);
        EXPECT_NEAR(PlaybackInfo::TimeOfDaySeconds(when), c.expected, 1e-6)
            << c.hour << ":" << c.minute << ":" << c.second << "." << c.millis;
    }
}

TEST(CueWithoutWorldTest, PlayingWithNoGameRunningIsHarmless) {
    AudioObject cue;
    cue.clip = testaudio::Tone("c", 0.1f);
    // The variator is in the chain because it needs a time even when no game clock runs.
    cue.components = {std::make_shared<PitchVariator>()};
    cue.Play();
    // Stop must cope with a cue that never got a source.
    cue.Stop();
    EXPECT_EQ(cue.LastPlayedSource(), nullptr);
}

}  // namespace
}  // namespace marimo
