/*
 * Plays layered music through a loopback audio system and checks the rendered samples, the chosen
 * layer and the layer gains against a fight the tests script. The fixture hands LayeredMusic a
 * reader that returns its own FightReading, so a test changes the fight, steps frames and then
 * looks at the result. Pieces come from JSON text built here and are parsed by the catalog reader
 * that the last test also uses on the real music.json. The remaining tests cover the cue that
 * starts the layers, the counting of enemies near the squad, and the errors for bad values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "audio/AudioManagerFixture.h"
#include "audio/AudioObject.h"
#include "audio/LayeredMusic.h"
#include "audio/SoundCueLibrary.h"
#include "combat/CombatFixture.h"
#include "enemies/EnemyActor.h"
#include "flow/FightWatch.h"
#include "platform/assets/AssetLoader.h"
#include "platform/assets/DataError.h"
#include "platform/assets/DataFile.h"
#include "platform/core/Time.h"
#include "squad/MarimoActor.h"
#include "support/CatalogRead.h"

namespace marimo {
namespace {

using namespace testaudio;

constexpr int kMusicRate = 44100;  // the music's own rate: the loopback renders it sample for sample

// The pieces of a music.json of the test's own, read as the game reads the file.
std::vector<std::shared_ptr<const LayeredMusicData>> ReadMusic(const std::string& text) {
    // The name given to Parse and to the reader is what error messages carry; the bad-value test
    // looks for it. Clips still resolve against the real asset folder.
    const DataFile file = DataFile::Parse(text, "music.json");
    return ReadCatalogRoot<LayeredMusicData>(file.Root(), "music.json", LoadContext(AssetLoader::DefaultRoot()));
}

// The play piece with the test's own designer values.
std::shared_ptr<const LayeredMusicData> Piece(const std::string& values) {
    // The fixed part ends in a comma, so `values` must hold at least one member and no trailing
    // comma. The thresholds [0, 2, 5] mean that 1 enemy gives layer 0, 2 give layer 1 and 6 give
    // layer 2.
    const std::string text = R"({"layers": ["sounds/play_calm.ogg", "sounds/play_busy.ogg", "sounds/play_intense.ogg"],
        "startLayer": 0, "senseEverySeconds": 0.1, "nearRadius": 3, "enemiesForLayer": [0, 2, 5],
        "levelUpLayer": 2, "levelUpSeconds": 2, "baseCompletedLayer": 1, "baseCompletedSeconds": 2,
        "lastMarimoLayer": 2, )" + values + "}";
    return ReadMusic(R"({"pieces": {"play": )" + text + "}}").front();
}

// Members are built in the order declared: the loopback needs the world to exist, and the world is
// torn down before the data folder.
struct LayeredMusicTest : ::testing::Test {
    PrivateDataDir data;
    TestWorld world;
    AudioSystem& audio = AudioSystem::InstallLoopback(world, kMusicRate);
    FightReading fight;
    size_t rendered = 0;  // output frames since the piece started

    LayeredMusic& Start(std::shared_ptr<const LayeredMusicData> piece) {
        LayeredMusic& music = *LayeredMusic::Instance();
        // The reader captures the fixture and ignores the radius, so a change to `fight` shows at
        // the next reading. It is set before Play so that the piece starts on the scripted fight.
        music.SetFightReader([this](float) { return fight; });
        music.Play(std::move(piece));
        return music;
    }
    // Steps one frame at a time because LastFrameSamples covers just the latest one. Samples are
    // interleaved stereo, hence the division by 2 to count frames.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            world.StepFrames(1);
            rendered += audio.LastFrameSamples().size() / 2;
        }
    }
    // Renders audio without stepping the world, so minutes of music pass without any game frames.
    // The count still advances, which keeps `rendered` usable as a position in the clip.
    std::vector<float> Render(int frames) {
        rendered += static_cast<size_t>(frames);
        return audio.RenderSamples(frames);
    }
};

// The largest difference between the left channel and the reference from `first` on (wrapping),
// after fitting one gain (the centred mono source's).
float Mismatch(const std::vector<float>& stereo, const std::vector<float>& ref, size_t first, size_t skip) {
    // Least-squares fit: the gain that best maps the reference onto the output is sum(s*r) /
    // sum(r*r). Skipped frames are left out of both the fit and the comparison, but k still
    // indexes both signals, so skipping does not shift the alignment.
    double num = 0.0, den = 0.0;
    const size_t frames = stereo.size() / 2;
    for (size_t k = skip; k < frames; ++k) {
        // The modulo follows the loop: with a reference of 10 samples and first = 8, k = 3 reads
        // sample 1.
        const double r = ref[(first + k) % ref.size()];
        num += stereo[2 * k] * r;
        den += r * r;
    }
    const double gain = den > 0.0 ? num / den : 0.0;
    // Silence would fit perfectly with a gain of 0 and report no mismatch; this check makes it
    // fail.
    EXPECT_GT(gain, 0.5);
    double worst = 0.0;
    for (size_t k = skip; k < frames; ++k) worst = std::max(worst, std::fabs(stereo[2 * k] - gain * ref[(first + k) % ref.size()]));
    return static_cast<float>(worst);
}

TEST_F(LayeredMusicTest, TheLayersStaySampleAlignedOverMinutesAndPastTheLoopPoint) {
    const std::vector<float> calm = AudioClip::Load(AssetLoader::DefaultRoot() + "/sounds/play_calm.ogg")->Data();
    const std::vector<float> intense = AudioClip::Load(AssetLoader::DefaultRoot() + "/sounds/play_intense.ogg")->Data();
    LayeredMusic& music = Start(Piece(R"("fadeInSeconds": 0, "crossFadeSeconds": 0, "holdSeconds": 0)"));
    Frames(3);
    // 150 s: past the 128 s loop point, decoded as it plays.
    for (int s = 0; s < 150; ++s) Render(kMusicRate);
    // Taken before the call because Render advances `rendered`, and the order in which arguments
    // are evaluated is not fixed. By now more than 150 s have been rendered, about 22 s into the
    // second pass of the loop.
    size_t at = rendered;
    EXPECT_LT(Mismatch(Render(kMusicRate / 2), calm, at, 0), 1e-4f);
    fight.enemiesNear = 9;  // the intense layer, at once (the fight is read every 0.1 s)
    // 8 frames at 60 per second are about 0.13 s, enough for one reading at the 0.1 s interval. 9
    // enemies pass the threshold of 5 for layer 2.
    Frames(8);
    EXPECT_EQ(music.CurrentLayer(), 2);
    at = rendered;
    EXPECT_LT(Mismatch(Render(kMusicRate / 2), intense, at, 512), 1e-4f);  // past the gain ramp
    // The silent layers must keep running with the audible one, otherwise a later switch would
    // land at another place in the music.
    for (int layer = 1; layer < 3; ++layer) EXPECT_EQ(music.LayerSource(layer)->time(), music.LayerSource(0)->time());
}

// The rows are one continuous fight, so hold times run on from row to row. The thin crowd is held
// at 2.0 s and released by 3.5 s, past the 3 s hold, going straight from layer 2 to 0. Level and
// bases are running totals: the level stays at 1 after the level-up, yet the layer comes down
// again, so it is the rise that counts.
TEST_F(LayeredMusicTest, TheIntensityFollowsAScriptedFightAndCalmsOnlyAfterTheHold) {
    LayeredMusic& music = Start(Piece(R"("fadeInSeconds": 1, "crossFadeSeconds": 1, "holdSeconds": 3)"));
    struct Step {
        const char* what;
        int enemies, marimos, level, bases;
        float seconds;
        int layer;
    } script[] = {
        {"three marimos stroll", 0, 3, 0, 0, 2.0f, 0},
        {"two enemies close in", 2, 3, 0, 0, 0.5f, 1},
        {"a crowd", 6, 3, 0, 0, 0.5f, 2},
        {"the crowd thins: held", 1, 3, 0, 0, 2.0f, 2},
        {"still thin: calmer", 1, 3, 0, 0, 1.5f, 0},
        {"a level-up", 0, 3, 1, 0, 1.0f, 2},
        {"level-up over, held", 0, 3, 1, 0, 2.0f, 2},
        {"a base completed", 0, 3, 1, 1, 5.0f, 1},
        {"the last marimo stands", 0, 1, 1, 1, 0.5f, 2},
    };
    for (const Step& s : script) {
        fight = {s.enemies, s.marimos, s.level, s.bases};
        // Seconds become frames at 60 per second: 0.5 s is 30 frames, which leaves a 1 s
        // cross-fade unfinished. CurrentLayer is therefore the layer chosen, not necessarily the
        // one fully heard.
        Frames(static_cast<int>(std::lround(s.seconds * 60)));
        EXPECT_EQ(music.CurrentLayer(), s.layer) << s.what;
    }
    // A second later the fade is done: only that layer sounds.
    Frames(61);
    EXPECT_FLOAT_EQ(music.LayerGain(2), 1.0f);
    EXPECT_FLOAT_EQ(music.LayerGain(0) + music.LayerGain(1), 0.0f);
}

TEST_F(LayeredMusicTest, FadesRunInRealTimeWhileTheGameIsPaused) {
    LayeredMusic& music = Start(Piece(R"("fadeInSeconds": 1, "crossFadeSeconds": 2, "holdSeconds": 0)"));
    // 70 frames outlast the 1 s fade-in, so the cross-fade below starts from a full gain.
    Frames(70);
    ASSERT_FLOAT_EQ(music.LayerGain(0), 1.0f);
    Time::SetTimeScale(0.0f);  // an offer is open
    fight.enemiesNear = 2;
    // 60 frames are 1 s of a 2 s fade, hence a gain of 0.5. The tolerance of 0.03 equals 0.06 s of
    // fade and leaves room for the fight being read a few frames late.
    Frames(60);
    EXPECT_NEAR(music.LayerGain(1), 0.5f, 0.03f);
    EXPECT_NEAR(music.LayerGain(0) + music.LayerGain(1), 1.0f, 1e-4f);  // a linear cross-fade keeps the sum
    Time::SetTimeScale(1.0f);
}

TEST_F(LayeredMusicTest, FollowsTheMusicSettingsAndReplayingThePieceChangesNothing) {
    AudioManager& manager = *AudioManager::Instance();
    auto piece = Piece(R"("fadeInSeconds": 0, "crossFadeSeconds": 0, "holdSeconds": 0)");
    LayeredMusic& music = Start(piece);
    Frames(5);
    manager.SetBGMVolume(0.5f);
    Frames(2);
    // A source's volume is its layer's gain times the music volume: 1 x 0.5 for the sounding
    // layer, 0 x 0.5 for a silent one.
    EXPECT_FLOAT_EQ(music.LayerSource(0)->volume(), 0.5f);
    EXPECT_FLOAT_EQ(music.LayerSource(1)->volume(), 0.0f);
    manager.SetIsMusicOn(false);
    Frames(2);
    EXPECT_TRUE(music.LayerSource(0)->mute());
    // Read while muted: a restart would put the time back to the beginning, below this value.
    const float t = music.LayerSource(0)->time();
    music.Play(piece);
    EXPECT_GE(music.LayerSource(0)->time(), t);  // not restarted
}

TEST_F(LayeredMusicTest, TheGamesPlayCueStartsTheLayersAndStopsTheTitleMusic) {
    // As the game reads them: the music's pieces, then the cues that name them.
    LoadContext context(AssetLoader::DefaultRoot());
    // Must come before the cues, in the same context: the play cue refers to its piece by name.
    context.ProvideAll(ReadCatalogFile<LayeredMusicData>(context.assetRoot, "music.json", context));
    auto cues = ReadCatalogFile<SoundCueLibrary>(context.assetRoot, "sound_cues.json", context);
    cues.Get("title")->Play();
    Frames(2);
    ASSERT_TRUE(AudioManager::Instance()->IsMusicPlaying());
    cues.Get("play")->Play();
    Frames(2);
    // The manager's flag covers the title music, not the layers: it is false here while
    // LayeredMusic reports that it is playing.
    EXPECT_FALSE(AudioManager::Instance()->IsMusicPlaying());
    LayeredMusic& music = *LayeredMusic::Instance();
    ASSERT_NE(music.Piece(), nullptr);
    EXPECT_EQ(music.Piece()->layers.size(), 3u);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_TRUE(cues.Get("title")->clip->streamed());
}

TEST_F(LayeredMusicTest, TheGamesFightIsReadFromEnemiesNearTheSquad) {
    using testing::ActorSetup;
    using testing::BuildActor;
    auto& squad = world.CreateObject("squad");
    (void)squad;
    // The first enemy is 2.5 from one marimo and about 2.7 from the other, and still counts once.
    // The second is 2.5 from the marimo at x = 1 but 3.5 from the one at the origin, so measuring
    // from the first alone would miss it. The others are 9 and 8 away from their nearest marimo:
    // outside radius 3, inside 20.
    for (glm::vec3 at : {glm::vec3(0, 0, 0), glm::vec3(1, 0, 0)}) {
        ActorSetup s;
        s.team = Team::Player;
        s.position = at;
        BuildActor<MarimoActor>(world, "marimo", s);
    }
    // Near the first marimo, near the second, and two far away.
    for (glm::vec3 at : {glm::vec3(0, 2.5f, 0), glm::vec3(3.5f, 0, 0), glm::vec3(10, 0, 0), glm::vec3(0, -8, 0)}) {
        ActorSetup s;
        s.position = at;
        BuildActor<EnemyActor>(world, "enemy", s);
    }
    world.StepFrames(1);
    const FightReading r = FightWatch::Read(world, 3.0f);
    EXPECT_EQ(r.marimosAlive, 2);
    EXPECT_EQ(r.enemiesNear, 2);
    EXPECT_EQ(FightWatch::Read(world, 20.0f).enemiesNear, 4);
}

TEST(LayeredMusicDataTest, BadValuesAreNamedWithTheirPlace) {
    const std::string layers = R"("layers": ["sounds/play_calm.ogg", "sounds/play_busy.ogg"], )";
    const std::string rest = R"("startLayer": 0, "fadeInSeconds": 1, "crossFadeSeconds": 1, "holdSeconds": 1,
        "senseEverySeconds": 0.2, "nearRadius": 3, "levelUpLayer": 1, "levelUpSeconds": 1, "baseCompletedLayer": 1,
        "baseCompletedSeconds": 1, "lastMarimoLayer": 1, )";
    // `says` is a piece of the expected message. The last two cases have a single layer while
    // `rest` still names layer 1, so the clip's error has to be the one that comes out.
    struct Case {
        std::string text, says;
    } cases[] = {
        {layers + rest + R"("enemiesForLayer": [0])", "one enemy count per layer"},
        {layers + rest + R"("enemiesForLayer": [3, 1])", "rise from layer to layer"},
        {R"("layers": ["sounds/play_calm.ogg", "sounds/hit.ogg"], )" + rest + R"("enemiesForLayer": [0, 1])",
         "not as long as the first layer"},
        {R"("layers": ["sounds/nope.ogg"], )" + rest + R"("enemiesForLayer": [0])", "nope.ogg"},
        {R"("layers": ["../x.ogg"], )" + rest + R"("enemiesForLayer": [0])", "inside the asset folder"},
    };
    for (const Case& c : cases) {
        try {
            ReadMusic(R"({"pieces": {"play": {)" + c.text + "}}}");
            // Reached only when the bad text was accepted.
            ADD_FAILURE() << c.says;
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("music.json"), std::string::npos) << e.what();
        }
    }
    const auto pieces = ReadCatalogFile<LayeredMusicData>(AssetLoader::DefaultRoot(), "music.json",
                                                          LoadContext(AssetLoader::DefaultRoot()));
    // An assertion, because the next line indexes the first piece.
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0]->Key(), "play");
}

}  // namespace
}  // namespace marimo
