/*
 * Checks music that is streamed from its file instead of being decoded whole. The fixture installs
 * a loopback audio system in a test world, so rendered samples can be compared with the fully
 * decoded clip, while other tests read a stream directly without a world. Time moves in two ways
 * here: world frames, which also run the sources' updates, and direct rendering of a number of
 * samples. The last group covers music whose file is at first only a note of its shape, and is
 * replaced by the real file while a source is already playing.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/assets/AssetLoader.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioStream.h"
#include "platform/audio/AudioSystem.h"
#include "platform/testing/TestWorld.h"
#include "support/LogCapture.h"
#include "support/ThrownMessage.h"

namespace marimo {
namespace {

constexpr int kMusicRate = 44100;  // the output at the music's own rate: no resampling, sample-exact

std::string Sound(const std::string& name) { return AssetLoader::DefaultRoot() + "/sounds/" + name + ".ogg"; }

struct AudioStreamTest : ::testing::Test {
    // Must stay declared before the audio reference: members are initialised in this order, and
    // the audio system is installed into this world.
    TestWorld world;
    AudioSystem& audio = AudioSystem::InstallLoopback(world, kMusicRate);

    AudioSource& MakeSource(std::shared_ptr<AudioClip> clip, bool loop) {
        auto& s = world.CreateObject("music").AddComponent<AudioSource>();
        // Keeps the source quiet until the test calls Play, so a start time can be set first.
        s.SetPlayOnAwake(false);
        s.SetClip(std::move(clip));
        s.SetLoop(loop);
        return s;
    }
};

// The largest difference between the rendered left channel and the reference, read from
// `first` on (wrapping), after fitting the one gain the centred mono source gets.
float Mismatch(const std::vector<float>& stereo, const std::vector<float>& ref, size_t first, size_t skip) {
    // The samples are interleaved, left then right, so frame k has its left sample at 2 * k.
    const size_t frames = stereo.size() / 2;
    double num = 0.0, den = 0.0;
    for (size_t k = skip; k < frames; ++k) {
        const double r = ref[(first + k) % ref.size()];
        num += stereo[2 * k] * r;
        den += r * r;
    }
    // The least-squares gain, the sum of s * r over the sum of r * r. For reference samples 0.2
    // and 0.4 rendered as 0.14 and 0.28 that is 0.14 / 0.2 = 0.7. A silent reference gives 0,
    // which the next check refuses.
    const double gain = den > 0.0 ? num / den : 0.0;
    // Needed besides the difference: silent output would fit a gain of 0 and then show no mismatch
    // at all.
    EXPECT_GT(gain, 0.5);  // the music really sounds
    double worst = 0.0;
    for (size_t k = skip; k < frames; ++k)
        worst = std::max(worst, std::fabs(stereo[2 * k] - gain * ref[(first + k) % ref.size()]));
    return static_cast<float>(worst);
}

TEST_F(AudioStreamTest, AStreamedPieceSoundsExactlyLikeTheWholeClipAcrossItsLoopPoint) {
    const std::vector<float> ref = AudioClip::Load(Sound("play_calm"))->Data();
    auto clip = AudioClip::LoadStreamed(Sound("play_calm"));
    auto& s = MakeSource(clip, true);
    const size_t start = ref.size() - 2 * kMusicRate;  // 2 s before the end
    s.SetTime(static_cast<float>(start) / kMusicRate);
    s.Play();
    // 5 s at once: the render goes on in pieces and refills the queue between them.
    std::vector<float> out = audio.RenderSamples(5 * kMusicRate);
    EXPECT_LT(Mismatch(out, ref, start, 256), 1e-4f);  // past the first gain ramp
    EXPECT_TRUE(s.isPlaying());
    // Five seconds from a point two seconds before the end leave the clock at 3 s, give or take
    // two frames.
    EXPECT_NEAR(s.time(), 3.0f, 1.0f / kMusicRate * 2);  // wrapped past the loop point
}

TEST_F(AudioStreamTest, HoldsTheSameFewBytesHoweverLongItPlays) {
    auto clip = AudioClip::LoadStreamed(Sound("play_busy"));
    auto& s = MakeSource(clip, true);
    s.Play();
    world.StepFrames(60);  // 1 s through the frames
    // Taken after a second of play, when the stream's buffers are in use, as the figure the later
    // one must equal.
    const size_t early = s.StreamHeldBytes();
    audio.RenderSamples(60 * kMusicRate);  // a minute more
    EXPECT_EQ(s.StreamHeldBytes(), early);
    EXPECT_GT(early, 0u);
    const size_t whole = static_cast<size_t>(clip->samples()) * sizeof(float);
    // The stream may hold less than a fiftieth of the decoded clip. At 5644800 samples of 4 bytes,
    // about 22.6 MB, that is some 450 KB.
    EXPECT_LT(early * 50, whole);
    EXPECT_EQ(clip->HeldSampleBytes(), 0u);
    // A streamed clip never hands out its samples as a whole; asking for them is a programming
    // error, not a file error.
    EXPECT_THROW(clip->Data(), std::logic_error);
    s.Stop();
    EXPECT_EQ(s.StreamHeldBytes(), 0u);
}

TEST_F(AudioStreamTest, WithoutLoopingItEndsAtTheEndOfTheFile) {
    auto clip = AudioClip::LoadStreamed(Sound("play_calm"));
    auto& s = MakeSource(clip, false);
    s.SetTime(clip->length() - 0.5f);
    s.Play();
    // One second is rendered with only half a second of music left, so the second half must be
    // silence.
    std::vector<float> out = audio.RenderSamples(kMusicRate);
    EXPECT_FALSE(s.isPlaying());
    // Ends as the number of frames up to the last audible one: a last loud sample at index 44098
    // is frame 22049 and gives 22050, exactly half a second. The tolerance of 441 frames allows
    // for a tail that fades below the threshold.
    size_t sounding = 0;
    for (size_t i = 0; i < out.size(); i += 2)
        if (std::fabs(out[i]) > 1e-4f) sounding = i / 2 + 1;
    EXPECT_NEAR(static_cast<double>(sounding), kMusicRate * 0.5, kMusicRate * 0.01);
}

TEST_F(AudioStreamTest, PausedItHoldsItsPlaceAndGoesOnFromThere) {
    auto& s = MakeSource(AudioClip::LoadStreamed(Sound("title")), true);
    s.Play();
    audio.RenderSamples(kMusicRate);
    s.Pause();
    const float held = s.time();
    // A full second is rendered during the pause, so a clock that kept running would be far off.
    audio.RenderSamples(kMusicRate);
    EXPECT_FLOAT_EQ(s.time(), held);
    s.UnPause();
    audio.RenderSamples(kMusicRate / 2);
    EXPECT_NEAR(s.time(), held + 0.5f, 0.001f);
}

TEST(AudioStreamFileTest, AMissingOrBrokenMusicFileIsAnErrorNamingIt) {
    auto dir = std::filesystem::temp_directory_path() / ("marimo-stream-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string broken = (dir / "broken.ogg").string();
    std::ofstream(broken) << "not a sound at all";
    struct Case {
        std::string path;
        std::string says;
    } cases[] = {{(dir / "missing.ogg").string(), "no such file"}, {broken, "not an Ogg Vorbis file"}};
    for (const auto& c : cases) {
        try {
            AudioClip::LoadStreamed(c.path);
            ADD_FAILURE() << c.path << " loaded";
        } catch (const AudioClipError& e) {
            EXPECT_NE(std::string(e.what()).find(c.path), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
    // A file that goes away after the clip was loaded is named when the stream opens.
    const std::string gone = (dir / "gone.ogg").string();
    std::filesystem::copy_file(Sound("hit"), gone);
    auto clip = AudioClip::LoadStreamed(gone);
    // Removed between loading the clip and opening the stream, so the error has to come from the
    // stream's constructor.
    std::filesystem::remove(gone);
    try {
        AudioStream stream(*clip);
        ADD_FAILURE() << "the stream opened a removed file";
    } catch (const AudioClipError& e) {
        EXPECT_NE(std::string(e.what()).find(gone), std::string::npos) << e.what();
    }
    std::filesystem::remove_all(dir);
}

TEST(AudioStreamFileTest, ReadingPastTheEndOfALoopGoesOnFromTheFirstFrame) {
    auto clip = AudioClip::Load(Sound("pickup"));
    const std::vector<float> ref = clip->Data();
    AudioStream stream(*clip);
    stream.Seek(clip->samples() - 100);
    const std::vector<float> piece = stream.Read(300, true);
    ASSERT_EQ(piece.size(), 300u);
    // The first 100 samples are the end of the clip and the other 200 its beginning, hence the
    // position of 200 below.
    for (size_t k = 0; k < piece.size(); ++k) EXPECT_EQ(piece[k], ref[(ref.size() - 100 + k) % ref.size()]) << k;
    EXPECT_EQ(stream.Position(), 200);
    stream.Seek(clip->samples() - 10);
    // Without looping a read is cut short at the end, here to 10 samples, and the next one is
    // empty. An empty result is therefore the sign of the end.
    EXPECT_EQ(stream.Read(300, false).size(), 10u);
    EXPECT_TRUE(stream.Read(300, false).empty());
}

// The music files loop: the layers of the play piece are one length (so they stay aligned
// sample for sample), and at each file's join the step from the last sample to the first is no
// bigger than the steps inside the music.
TEST(AudioStreamFileTest, TheMusicLoopsSeamlesslyAndItsLayersShareOneLength) {
    const auto calm = AudioClip::Load(Sound("play_calm"));
    for (const char* name : {"title", "play_calm", "play_busy", "play_intense"}) {
        const auto clip = AudioClip::Load(Sound(name));
        EXPECT_GE(clip->length(), 120.0f) << name;
        // True for names that begin with play_, the layers that must stay aligned; the title piece
        // may have its own length.
        if (std::string(name).rfind("play_", 0) == 0) {
            EXPECT_EQ(clip->samples(), calm->samples()) << name;
        }
        const std::vector<float>& x = clip->Data();
        std::vector<float> steps;
        for (size_t i = 1; i < x.size(); ++i) steps.push_back(std::fabs(x[i] - x[i - 1]));
        // Puts the median in the middle place without a full sort. The steps lose their order,
        // which no longer matters. Half of the steps are at least this large, so a join within it
        // does not stand out.
        std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
        const float median = steps[steps.size() / 2];
        EXPECT_LE(std::fabs(x.front() - x.back()), median) << name;
    }
}

// Music that comes after the start: the file is a note of what is coming until the real one
// replaces it (the web page writes it when the download lands).
struct LateMusicTest : AudioStreamTest {
    // Declared before path, which is built from it.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("marimo-late-" + std::to_string(::getpid()));
    std::string path = (dir / "calm.ogg").string();
    LateMusicTest() {
        std::filesystem::create_directories(dir);
        // 5644800 frames at 44100 a second are 128 s. The figures must be those of play_calm, the
        // file that lands later, because a file of another length is refused.
        Note(path, R"({"channels": 1, "frequency": 44100, "frames": 5644800})");
    }
    ~LateMusicTest() override { std::filesystem::remove_all(dir); }
    // Opening the file for writing empties it, so a test can replace the constructor's note with
    // its own.
    static void Note(const std::string& file, const std::string& json) {
        std::ofstream(file, std::ios::binary) << AudioClip::LATE_NOTE_MARK << json;
    }
    void Land() {  // as the page does: the whole file at once
        // The note already lies at this path, and without the overwrite option the copy would
        // throw.
        std::filesystem::copy_file(Sound("play_calm"), path, std::filesystem::copy_options::overwrite_existing);
    }
    static float Loudest(const std::vector<float>& out) {
        float m = 0.0f;
        for (float x : out) m = std::max(m, std::fabs(x));
        return m;
    }
};

TEST_F(LateMusicTest, PlaysSilentOnItsClockThenSoundsFromWhereTheClockIsWhenTheFileLands) {
    testing::LogCapture log;
    auto clip = AudioClip::LoadStreamed(path);
    EXPECT_TRUE(clip->late());
    EXPECT_FALSE(clip->Arrived());
    EXPECT_EQ(clip->samples(), 5644800);
    EXPECT_EQ(clip->channels(), 1);
    auto& s = MakeSource(clip, true);
    s.Play();
    world.StepFrames(60);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 1.0f, 0.02f);
    // The wait is exact silence, not merely quiet. This quarter second of rendering does not move
    // the clock, which must still read about 1 s below: while the file is missing it follows the
    // world's frames.
    EXPECT_EQ(Loudest(audio.RenderSamples(kMusicRate / 4)), 0.0f);
    // Paused while waiting, the clock holds.
    s.Pause();
    // Half a second of frames; a clock that ignored the pause would read 1.5 s.
    world.StepFrames(30);
    EXPECT_NEAR(s.time(), 1.0f, 0.02f);
    s.UnPause();

    Land();
    // One frame lets the source notice the file. The clock then stands at about 1 + 1/60 s, inside
    // the tolerance below.
    world.StepFrames(1);
    EXPECT_TRUE(clip->Arrived());
    EXPECT_TRUE(s.isPlaying());
    const float at = s.time();
    EXPECT_NEAR(at, 1.0f, 0.04f);
    const std::vector<float> ref = AudioClip::Load(Sound("play_calm"))->Data();
    const std::vector<float> out = audio.RenderSamples(kMusicRate);
    // The reference starts at the frame the clock names, so music that began from its first frame
    // on landing would not match.
    EXPECT_LT(Mismatch(out, ref, static_cast<size_t>(std::llround(at * kMusicRate)), 256), 1e-4f);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}

TEST_F(LateMusicTest, AClipThatNeverLandsIsSilenceThatEndsLikeTheClipWouldNeverAnError) {
    testing::LogCapture log;
    // A note of 44100 frames stands for one second: the source still plays after 30 frames and has
    // ended after 70.
    Note(path, R"({"channels": 1, "frequency": 44100, "frames": 44100})");
    auto& s = MakeSource(AudioClip::LoadStreamed(path), false);
    s.Play();
    world.StepFrames(30);
    EXPECT_TRUE(s.isPlaying());
    world.StepFrames(40);  // past its one second
    EXPECT_FALSE(s.isPlaying());
    // Starting and stopping again while the file is still missing must leave no error either.
    s.Play();
    s.Stop();
    world.StepFrames(5);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}

TEST_F(LateMusicTest, ABadNoteOrALandedFileUnlikeItsNoteIsAnErrorNamingTheFile) {
    const struct {
        const char* json;
        const char* says;
    } notes[] = {
        {"not json", "is not one JSON object"},
        {R"({"channels": 1, "frequency": 44100})", "needs a whole number \"frames\""},
        {R"({"channels": 3, "frequency": 44100, "frames": 10})", "\"channels\" must be 1 to 2"},
        {R"({"channels": 1, "frequency": 44100.5, "frames": 10})", "needs a whole number \"frequency\""},
    };
    for (const auto& n : notes) {
        Note(path, n.json);
        // A note that cannot be understood is refused at once, when the clip is loaded. The
        // mismatch further down can show only after the real file is there, so it arrives as a
        // logged error instead of an exception.
        const std::string said = testing::ThrownMessage<AudioClipError>([&] { AudioClip::LoadStreamed(path); });
        EXPECT_NE(said.find(path), std::string::npos) << said;
        EXPECT_NE(said.find(n.says), std::string::npos) << said;
    }
    // A note promising another length than the file brings: the stream refuses it, by name.
    testing::LogCapture log;
    Note(path, R"({"channels": 1, "frequency": 44100, "frames": 1000})");
    auto& s = MakeSource(AudioClip::LoadStreamed(path), true);
    s.Play();
    // Brings 5644800 frames where the note promised 1000.
    Land();
    world.StepFrames(1);
    EXPECT_FALSE(s.isPlaying());
    // One error, not several for the same file, and the index below needs it to exist.
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find(path), std::string::npos) << log.errors[0];
}

}  // namespace
}  // namespace marimo
