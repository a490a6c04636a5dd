// Replays are exact: a recorded run played back gives the recorded run's summary byte for byte,
// for the bot's runs on the CI seeds and for a run of plain injected finger input. A damaged or
// foreign recording is refused with a message naming what is wrong.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "boot/GameBoot.h"
#include "flow/ExceptionLogger.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/crypto/Crypto.h"
#include "platform/net/LoopbackServer.h"
#include "platform/net/Network.h"
#include "content/GameContent.h"
#include "platform/assets/AssetRoot.h"
#include "platform/core/Log.h"
#include "platform/core/RandomSource.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/testing/TestWorld.h"
#include "recording/Recording.h"
#include "recording/RecordingStamp.h"
#include "replay/ReplayRun.h"
#include "recording/RunRecording.h"
#include "support/LogCapture.h"
#include "support/Loopback.h"

namespace marimo {
namespace {

// Cuts the report from its "timeline" key to the end, leaving out whatever stands before it. A
// report without that key makes substr throw, so two missing timelines cannot pass as equal.
std::string Timeline(const RunSummary& s) {
    const std::string report = s.ReportJson();
    return report.substr(report.find("\"timeline\""));
}

// Plays `recording` in a fresh world as `--replay` does.
RunSummary Replay(const Recording& recording) {
    // The world takes its seed from the recording, so its random draws start as they did in the
    // recorded run.
    TestWorld world(recording.seed);
    std::shared_ptr<GameContent> content = GameBoot::Prepare(world, AssetRoot::Path());
    world.LoadScene(GameContent::BOOT_SCENE);
    // Goes through Encode and Decode first, so what is played is what a file would hold and not
    // the object in memory.
    return ReplayRun::Play(world, Recording::Decode(recording.Encode()));
}

// One bot run. The name also becomes the test's suffix, so it may hold only letters, digits and
// underscores.
struct BotCase {
    const char* name;
    BotKind bot;
    uint32_t seed;
    double seconds;
};

// GoogleTest finds this by argument type, so it must stay in the namespace of BotCase. Without it,
// a failure would show the struct as raw bytes.
void PrintTo(const BotCase& c, std::ostream* os) { *os << c.name; }

class ReplayExactTest : public ::testing::TestWithParam<BotCase> {
protected:
    // The echo switch is shared by the whole process, so TearDown turns it back on for the tests
    // that follow, even after a failed assertion.
    void SetUp() override { Log::SetEcho(false); }
    void TearDown() override { Log::SetEcho(true); }
};

TEST_P(ReplayExactTest, BotRunReplaysToTheSameSummary) {
    // Plays a bot while recording it, then plays the recording in a second world and compares the
    // two summaries as text.
    const BotCase& c = GetParam();
    Recording recording;
    RunSummary played;
    {
        // The block ends this world before Replay builds its own, so the second run starts afresh.
        // The recording and the summary are declared outside because they must outlive it.
        TestWorld world(c.seed);
        std::shared_ptr<GameContent> content = GameBoot::Prepare(world, AssetRoot::Path());
        world.LoadScene(GameContent::BOOT_SCENE);
        AutoplayOptions options;
        options.seed = c.seed;
        options.seconds = c.seconds;
        options.bot = c.bot;
        // One call gives both halves of the comparison: the summary as its result and the
        // recording through the last argument.
        played = ReplayRun::Autoplay(world, options, AssetRoot::Path(), recording);
    }
    // Two runs in which nothing happened would also match, so the played run must have a timeline
    // before the comparison means anything.
    ASSERT_FALSE(played.timeline.empty());
    EXPECT_EQ(recording.frames, played.frames);
    EXPECT_FALSE(recording.events.empty());
    const RunSummary replayed = Replay(recording);
    EXPECT_EQ(replayed.ToJson(false), played.ToJson(false));
    EXPECT_EQ(Timeline(replayed), Timeline(played));
}

// The CI autoplay seeds (AutoplayTest's cases).
INSTANTIATE_TEST_SUITE_P(Seeds, ReplayExactTest,
                         ::testing::Values(BotCase{"Fair1", BotKind::Fair, 1, 120.0},
                                           BotCase{"Fair2", BotKind::Fair, 2, 120.0},
                                           BotCase{"Passive1", BotKind::Passive, 1, 120.0},
                                           BotCase{"Monkey3", BotKind::Monkey, 3, 60.0}),
                         [](const ::testing::TestParamInfo<BotCase>& info) { return info.param.name; });

// No bot: a finger script of presses, drags, lifts and a trip to the background, injected
// straight into Input while a RunRecording listens, through the real scenes.
class FingerScript {
public:
    // The script draws from a generator of its own, so its choices do not use up the world's
    // random numbers. The same seed gives the same draws.
    explicit FingerScript(uint32_t seed) : random_(seed) {}

    // Must be called once per frame in rising order, because each call draws random numbers and
    // builds on the position and press left by the one before.
    void BeforeFrame(World& world, uint64_t frame) {
        const PixelRect v = Screen::Viewport();
        // Turns fractions of the viewport into pixels: with a viewport starting at 100 and 800
        // wide, x = 0.5 gives 500. The viewport is read anew on each call.
        auto at = [&](float x, float y) {
            return glm::vec2{static_cast<float>(v.x) + x * static_cast<float>(v.w),
                             static_cast<float>(v.y) + y * static_cast<float>(v.h)};
        };
        // The pause lasts 60 frames and the script keeps sending input during it. Frame 2400 is
        // also a multiple of 40, so a press follows the pause at once.
        if (frame == 2400) world.SetApplicationPaused(true);
        if (frame == 2460) world.SetApplicationPaused(false);
        // A cycle of 40 frames: press on 0, move on 1 to 24, lift on 25, and nothing from 26 to
        // 39.
        if (frame % 40 == 0) {
            // A press somewhere (buttons, pages, the play area), held for a drag.
            position_ = at(random_.Range(0.1f, 0.9f), random_.Range(0.2f, 0.9f));
            Input::InjectPointerDown(0, position_);
            down_ = true;
        } else if (down_ && frame % 40 < 25) {
            // The steps add up, so over 24 moves the finger can drift at most 144 pixels on each
            // axis. The position is not held inside the viewport.
            position_ += glm::vec2{random_.Range(-6.0f, 6.0f), random_.Range(-6.0f, 6.0f)};
            Input::InjectPointerMove(0, position_);
        } else if (down_) {
            Input::InjectPointerUp(0, position_);
            // Without this the remaining 14 frames of the cycle would each send another lift.
            down_ = false;
        }
        // The key is held for 50 frames out of every 300, across the finger's own cycle, so keys
        // and touches overlap.
        if (frame % 300 == 150) Input::InjectKey(Key::Right, true);
        if (frame % 300 == 200) Input::InjectKey(Key::Right, false);
    }

private:
    RandomSource random_;
    // Kept between frames, since moves are relative to it and the lift reuses it.
    glm::vec2 position_{0.0f};
    bool down_ = false;
};

TEST(ReplayFingerTest, InjectedFingerRunReplaysToTheSameSummary) {
    Log::SetEcho(false);
    constexpr uint32_t SEED = 11;
    Recording recording;
    RunSummary played;
    {
        TestWorld world(SEED);
        std::shared_ptr<GameContent> content = GameBoot::Prepare(world, AssetRoot::Path());
        world.LoadScene(GameContent::BOOT_SCENE);
        // The world and the script share a seed but not a generator.
        FingerScript script(SEED);
        RunRecording recorder;
        // Listening starts once the boot scene is loaded and before the first played frame, so the
        // script's first press, on frame 0, is caught.
        recorder.Begin(RecordingStamp::Current(AssetRoot::Path()), SEED, "player", true);
        AutoplayOptions options;
        options.seed = SEED;
        options.player = "player";
        // 90 seconds at 60 frames a second, 5400 frames, which takes the run well past the pause
        // at 2400.
        options.frames = 60 * 90;
        // Holds the script by reference, so the script has to live until Play returns.
        options.input = [&script](World& w, uint64_t frame) { script.BeforeFrame(w, frame); };
        // This is the plain run without a bot or a recorder of its own; the test's recorder does
        // the listening, and End hands over what it heard.
        played = AutoplayRun::Play(world, options);
        recording = recorder.End();
    }
    // Restored before the assertion below, which would leave the test at once if it failed.
    Log::SetEcho(true);
    ASSERT_FALSE(played.timeline.empty()) << "the finger never started a run";
    bool paused = false;
    // Makes sure the trip to the background reached the recording; otherwise the summaries could
    // agree without a pause ever being replayed.
    for (const RecordedEvent& e : recording.events) paused |= e.event.kind == InputEvent::Kind::Pause;
    EXPECT_TRUE(paused);
    const RunSummary replayed = Replay(recording);
    EXPECT_EQ(replayed.ToJson(false), played.ToJson(false));
    EXPECT_EQ(Timeline(replayed), Timeline(played));
}

// A deliberate fault in the middle of a bot's run: its crash report carries the recording, and
// that recording, played back, meets the same fault on the same frame in the same game state.
class Tripwire : public Component {
public:
    // Compared with Time::FrameCount(), which must therefore run alike in both worlds for the
    // fault to fall on the same frame.
    static constexpr uint64_t AT_FRAME = 1500;

protected:
    void Update() override {
        // An exact match, not "at or after", so the fault comes once and later frames run on. The
        // replay relies on this when it expects a single logged error.
        if (Time::FrameCount() != AT_FRAME) return;
        // The text carries the frame and the game time, so comparing two messages also compares
        // when and in what state the fault struck.
        throw std::runtime_error("tripwire at frame " + std::to_string(Time::FrameCount()) + ", game time " +
                                 std::to_string(Time::GameTime()));
    }
};

void SetTripwire(World& world) {
    GameObject& wire = world.CreateObject("Tripwire");
    wire.AddComponent<Tripwire>();
    // Keeps the wire alive through scene changes, which would otherwise remove it before its frame
    // comes.
    world.DontDestroyOnLoad(wire);
}

TEST(ReplayCrashReportTest, TheReportsRecordingMeetsTheSameFaultOnTheSameFrame) {
    // A proxy set in the environment could catch the request meant for the local server.
    testing::UnsetProxies();
    LoopbackServer server;
    ASSERT_GT(server.Port(), 0);
    // Declared outside the block because the replay below needs both after the first world is
    // gone.
    std::string fault;
    Recording reported;
    {
        TestWorld world(3);
        testing::LogCapture log;
        std::shared_ptr<GameContent> content = GameBoot::Prepare(world, AssetRoot::Path());
        world.LoadScene(GameContent::BOOT_SCENE);
        SetTripwire(world);
        // The reporter of the booted scenes (the replay steps this frame too).
        world.StepFrames(1);
        // Fixes the reported network state, so the outcome does not depend on the machine's own
        // connection. It is lifted again after the block.
        Network::SetReachabilityOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
        ExceptionLogger::Initialize(server.Url("/large-form"), 10);
        AutoplayOptions options;
        options.seed = 3;
        options.seconds = 40.0;
        // The complete run, kept only to show that the reported recording is shorter.
        Recording whole;
        ReplayRun::Autoplay(world, options, AssetRoot::Path(), whole);
        // The report may still be on its way when the run ends, so the world is stepped on until
        // the server has counted a request.
        ASSERT_TRUE(testing::StepUntil(world, [&] { return server.RequestCount("/large-form") >= 1; }, 600));
        ASSERT_FALSE(log.errors.empty());
        fault = log.errors.front();
        const auto request = server.Requests().at(0);
        // Ties the request to this fault: the server must have been sent the very text that was
        // logged first.
        EXPECT_EQ(request.params.find("message")->second, fault);
        auto field = request.params.find("recording");
        // Fatal, because the next line reads through the iterator.
        ASSERT_NE(field, request.params.end());
        const Crypto::Bytes bytes = Crypto::Base64Decode(field->second);
        // The field holds a whole recording file in Base64, so Decode checks it just as it would a
        // saved one.
        reported = Recording::Decode(std::string(bytes.begin(), bytes.end()));
        EXPECT_LT(reported.frames, whole.frames);  // the run so far, not the whole
    }
    Network::SetReachabilityOverride(std::nullopt);
    ASSERT_NE(fault.find("tripwire at frame"), std::string::npos) << fault;

    TestWorld world(reported.seed);
    testing::LogCapture log;
    std::shared_ptr<GameContent> content = GameBoot::Prepare(world, AssetRoot::Path());
    world.LoadScene(GameContent::BOOT_SCENE);
    // Repeats the first world's setup step for step: content, boot scene, wire, then one frame.
    // Leaving out the wire or the frame would shift the fault or lose it.
    SetTripwire(world);
    world.StepFrames(1);
    const RunSummary replayed = ReplayRun::Play(world, reported);
    // The replay must reach the end of the recording and not stop at the fault.
    EXPECT_EQ(replayed.frames, reported.frames);
    // Fatal, as the next line reads the first entry; and exactly one, so the replay brings no
    // errors of its own.
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(log.errors[0], fault);
}

// --- the file -------------------------------------------------------------------------------

Recording SmallRecording() {
    // The base recording of the file tests. The cases below change a single aspect of it, so its
    // values have to be valid and agree: the run starts at 120 of 400 frames and the last event is
    // on 399.
    Recording r;
    r.version = "0.1.0";
    r.dataDigest = "0123456789abcdef";
    r.target = "desktop";
    r.source = "player";
    r.seed = 77;
    r.frames = 400;
    r.runStart = 120;
    r.score = 4310;
    // A float, a large number, a negative one and a small one.
    r.settings = {{"BGMVol", 0.35f}, {"highscore", 12000}, {"language", -3}, {"tutorialSeen", 1}};
    auto add = [&r](uint64_t frame, InputEvent::Kind kind, int finger, glm::dvec2 canvas, Key key = Key::Left) {
        InputEvent e;
        e.kind = kind;
        e.fingerId = finger;
        e.canvas = canvas;
        e.key = key;
        r.events.push_back({frame, e});
    };
    add(0, InputEvent::Kind::Down, 0, {540.0f, 960.5f});
    add(0, InputEvent::Kind::Move, 0, {541.125f, 958.0f});
    add(3, InputEvent::Kind::Move, 0, {541.1234f, 0.3333333f});  // off the grid: floats
    add(3, InputEvent::Kind::Move, 0, {541.1234, 1.0 / 3.0});      // nor floats: doubles
    add(3, InputEvent::Kind::Down, Input::MOUSE_FINGER, {-2.0f, 1920.0f});
    // Returns to the grid after positions that were stored off it.
    add(9, InputEvent::Kind::Up, 0, {0.0f, 0.0f});
    add(9, InputEvent::Kind::Down, 123456, {10.0f, 20.0f});  // an id past the tag's room
    add(10, InputEvent::Kind::KeyDown, 0, {}, Key::P);
    add(12, InputEvent::Kind::KeyUp, 0, {}, Key::P);
    add(200, InputEvent::Kind::Pause, 0, {});
    add(260, InputEvent::Kind::CancelAll, 0, {});
    add(399, InputEvent::Kind::Resume, 0, {});
    return r;
}

TEST(RecordingFileTest, RoundTripsEveryKindOfEventExactly) {
    const Recording r = SmallRecording();
    const Recording back = Recording::Decode(r.Encode());
    EXPECT_EQ(back.version, r.version);
    EXPECT_EQ(back.dataDigest, r.dataDigest);
    EXPECT_EQ(back.target, r.target);
    EXPECT_EQ(back.source, r.source);
    EXPECT_EQ(back.seed, r.seed);
    EXPECT_EQ(back.frames, r.frames);
    EXPECT_EQ(back.runStart, r.runStart);
    EXPECT_EQ(back.score, r.score);
    EXPECT_EQ(back.settings, r.settings);
    ASSERT_EQ(back.events.size(), r.events.size());
    for (size_t i = 0; i < r.events.size(); ++i) {
        SCOPED_TRACE(i);
        const auto &a = back.events[i], &b = r.events[i];
        EXPECT_EQ(a.frame, b.frame);
        EXPECT_EQ(a.event.kind, b.event.kind);
        // Relies on Down, Move and Up being declared before the other kinds. A kind inserted ahead
        // of Up would be compared as a pointer event.
        if (b.event.kind <= InputEvent::Kind::Up) {
            EXPECT_EQ(a.event.fingerId, b.event.fingerId);
            EXPECT_EQ(a.event.canvas.x, b.event.canvas.x);  // bit for bit, not near
            EXPECT_EQ(a.event.canvas.y, b.event.canvas.y);
        }
        if (b.event.kind == InputEvent::Kind::KeyDown || b.event.kind == InputEvent::Kind::KeyUp) {
            EXPECT_EQ(a.event.key, b.event.key);
        }
    }
}

TEST(RecordingFileTest, EveryTruncationAndEveryFlippedByteIsRefused) {
    const std::string bytes = SmallRecording().Encode();
    // Starts at length 0, the empty file, and stops one byte short of the whole. Another type of
    // exception would fail the test too.
    for (size_t n = 0; n < bytes.size(); ++n) {
        SCOPED_TRACE("truncated to " + std::to_string(n));
        EXPECT_THROW(Recording::Decode(bytes.substr(0, n)), RecordingError);
    }
    for (size_t i = 0; i < bytes.size(); ++i) {
        SCOPED_TRACE("flipped byte " + std::to_string(i));
        std::string damaged = bytes;
        // Xor with a value other than zero always changes the byte, so no round of the loop tests
        // an undamaged file. The loop also covers the opening letters and the checksum itself.
        damaged[i] = static_cast<char>(damaged[i] ^ 0x41);
        EXPECT_THROW(Recording::Decode(damaged), RecordingError);
    }
}

// Bytes that pass the checksum but say impossible things: each named.
TEST(RecordingFileTest, WellSealedNonsenseIsNamed) {
    // `change` can be a plain function pointer because these lambdas capture nothing.
    struct Case {
        const char* name;
        void (*change)(Recording&);
        const char* message;
    };
    // Each change is meant to break a single rule. Cutting the run to 100 frames would also leave
    // its start at 120 beyond the end, so that case sets the start to 0 and only the events from
    // frame 200 on are wrong.
    const Case cases[] = {
        {"event after the last frame",
         [](Recording& r) {
             r.frames = 100;
             r.runStart = 0;
         },
         "event after the last frame"},
        {"long text", [](Recording& r) { r.version = std::string(300, 'v'); }, "bad length of the version"},
        {"run after its end", [](Recording& r) { r.runStart = 401; }, "run's first frame after the last frame"},
        {"too many settings",
         [](Recording& r) {
             for (int i = 0; i < 300; ++i) r.settings.emplace_back("k" + std::to_string(i), i);
         },
         "too many settings"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new copy for each case, so the changes do not pile up.
        Recording r = SmallRecording();
        c.change(r);
        try {
            Recording::Decode(r.Encode());
            ADD_FAILURE() << "decoded";
        } catch (const RecordingError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// A file of another format, sealed as that build would seal it, is named as such.
TEST(RecordingFileTest, AnotherFormatIsRefusedNamingIt) {
    // Drops the old four-byte checksum, writes the format byte and seals the result again. With
    // the old checksum left on, the file could be refused as damaged and not for its format.
    auto sealed = [](std::string bytes, uint8_t format) {
        bytes.resize(bytes.size() - 4);
        bytes[4] = static_cast<char>(format);
        // The same FNV-1a sum and byte order that the recording carries, taken after the format
        // byte has been changed.
        uint32_t h = 2166136261u;
        for (char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(h >> (8 * i)));
        return bytes;
    };
    const std::string bytes = SmallRecording().Encode();
    struct Case {
        uint8_t format;
        const char* message;
    };
    // One number below the readable formats 2 and 3 and one above, since the two are refused in
    // different words.
    for (Case c : {Case{1, "recording format 1 is from an older build of the game; this game reads formats 2 and 3"},
                   Case{9, "recording format 9 is from a newer build"}}) {
        try {
            Recording::Decode(sealed(bytes, c.format));
            // A uint8_t would be printed as a character, hence the int.
            ADD_FAILURE() << "decoded format " << int(c.format);
        } catch (const RecordingError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(RecordingFileTest, AnotherBuildIsRefusedNamingWhatDiffers) {
    const RecordingStamp here = RecordingStamp::Current(AssetRoot::Path());
    EXPECT_EQ(here.target, Device::TargetName());
    EXPECT_EQ(here.dataDigest.size(), 16u);
    // Picks a target that differs from the running build whichever one that is.
    const std::string otherTarget = here.target == "web" ? "desktop" : "web";
    struct Case {
        const char* name;
        // A std::function here, because the target case captures otherTarget.
        std::function<void(Recording&)> change;
        std::string message;
    };
    const Case cases[] = {
        {"version", [](Recording& r) { r.version = "0.0.9"; }, "recorded on version 0.0.9"},
        {"data", [](Recording& r) { r.dataDigest = "ffffffffffffffff"; }, "other data (digest ffffffffffffffff"},
        {"target", [&](Recording& r) { r.target = otherTarget; }, "recorded on the " + otherTarget + " build"},
    };
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "marimo-replay-stamp-test";
    std::filesystem::create_directories(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recording r = SmallRecording();
        here.StampOnto(r);
        // Before the change the recording suits this build, so the refusal that follows can only
        // come from the one field altered.
        EXPECT_EQ(here.Mismatch(r), "");
        c.change(r);
        const std::string path = (dir / (std::string(c.name) + ".mrpl")).string();
        r.Save(path);
        try {
            // Loads through a real file, because the stamp is compared when a recording is loaded
            // for playing, and the message has to name the path.
            ReplayRun::LoadFor(path, AssetRoot::Path());
            ADD_FAILURE() << "accepted";
        } catch (const RecordingError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
    // Reached even when a case fails, as the checks in the loop do not leave the test.
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace marimo
