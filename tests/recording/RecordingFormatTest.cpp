// The recording file: every kind of event stream comes back bit for bit, a format 2 file written
// by an earlier build still plays, and damaged or hostile bytes are refused naming where.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/storage/Deflate.h"
#include "recording/Recording.h"

namespace marimo {
namespace {

using K = InputEvent::Kind;

// A short run of every kind of event: a drag on the grid, two fingers at once, the mouse, a finger
// id past the tag's room, positions off the grid (floats, then doubles), keys, a cancel, a pause.
Recording FixtureRun() {
    Recording r;
    r.version = "0.4.0";
    r.dataDigest = "0123456789abcdef";
    r.target = "desktop";
    r.source = "player";
    r.seed = 4242;
    r.frames = 300;
    r.runStart = 20;
    r.score = -17;
    // One float and one whole number, so both types of setting value are carried through the file.
    r.settings = {{"BGMVol", 0.35f}, {"highscore", 12000}};
    // Pointer events leave the key at Key::Left. That default is not meant to survive the file,
    // and ExpectSameEvents compares keys for key events only.
    auto add = [&r](uint64_t frame, InputEvent::Kind kind, int finger, glm::dvec2 canvas, Key key = Key::Left) {
        InputEvent e;
        e.kind = kind;
        e.fingerId = finger;
        e.canvas = canvas;
        e.key = key;
        r.events.push_back({frame, e});
    };
    using K = InputEvent::Kind;
    add(1, K::Down, 0, {540.0, 960.0});
    // Each move goes 25 eighths to the right, while the step upward grows by half a unit a frame:
    // 0.25, 0.75, 1.25. Both axes stay on the grid of eighths, and the last move lands at (615,
    // 816) on frame 25.
    for (int i = 1; i <= 24; ++i) add(1 + i, K::Move, 0, {540.0 + 3.125 * i, 960.0 - 0.25 * i * i});
    add(26, K::Down, 1, {100.5, 1800.0});
    add(26, K::Move, 1, {101.0, 1799.875});
    add(27, K::Up, 1, {101.0, 1799.875});
    // An f literal is rounded to float and then widened, so these values fit a float exactly but
    // lie on no eighth. The next line gives almost the same point in full doubles, which a float
    // would cut short.
    add(27, K::Move, 0, {541.1234f, 0.3333333f});
    add(28, K::Move, 0, {541.1234, 1.0 / 3.0});
    add(29, K::Up, 0, {620.0, 816.0});
    add(40, K::Down, Input::MOUSE_FINGER, {-2.0, 1920.0});
    add(41, K::Up, Input::MOUSE_FINGER, {-2.0, 1920.0});
    add(50, K::Down, 123456, {10.0, 20.0});
    // Whole numbers stay on the grid however far out they are: 3.0e13 is 2.4e14 eighths.
    add(50, K::Up, 123456, {-1.0e12, 3.0e13});
    add(60, K::KeyDown, 0, {}, Key::P);
    add(62, K::KeyUp, 0, {}, Key::P);
    add(100, K::Pause, 0, {});
    // Shares frame 100 with the pause, so the order of events within one frame has to survive as
    // well.
    add(100, K::CancelAll, 0, {});
    add(299, K::Resume, 0, {});
    return r;
}

// FixtureRun() as a build that wrote format 2 encoded it.
const std::string FORMAT_2_FIXTURE(
    "\x4d\x52\x50\x4c\x02\x05\x30\x2e\x34\x2e\x30\x10\x30\x31\x32\x33\x34\x35\x36\x37\x38\x39\x61\x62"
    "\x63\x64\x65\x66\x07\x64\x65\x73\x6b\x74\x6f\x70\x06\x70\x6c\x61\x79\x65\x72\x92\x21\xac\x02\x14"
    "\x21\x02\x06\x42\x47\x4d\x56\x6f\x6c\x01\x33\x33\xb3\x3e\x09\x68\x69\x67\x68\x73\x63\x6f\x72\x65"
    "\x00\xc0\xbb\x01\x28\x01\x20\xc0\x43\x80\x78\x01\x21\x32\x03\x01\x21\x32\x0b\x01\x21\x32\x13\x01"
    "\x21\x32\x1b\x01\x21\x32\x23\x01\x21\x32\x2b\x01\x21\x32\x33\x01\x21\x32\x3b\x01\x21\x32\x43\x01"
    "\x21\x32\x4b\x01\x21\x32\x53\x01\x21\x32\x5b\x01\x21\x32\x63\x01\x21\x32\x6b\x01\x21\x32\x73\x01"
    "\x21\x32\x7b\x01\x21\x32\x83\x01\x01\x21\x32\x8b\x01\x01\x21\x32\x93\x01\x01\x21\x32\x9b\x01\x01"
    "\x21\x32\xa3\x01\x01\x21\x32\xab\x01\x01\x21\x32\xb3\x01\x01\x21\x32\xbb\x01\x01\x40\xc8\x0c\x80"
    "\xe1\x01\x00\x41\x08\x01\x01\x42\x00\x00\x00\x29\xe6\x47\x07\x44\xaa\xaa\xaa\x3e\x01\x31\x9c\xa2"
    "\x23\xb9\xfc\xe8\x80\x40\x55\x55\x55\x55\x55\x55\xd5\x3f\x01\x22\x50\x00\x0b\x00\x1f\x80\xf0\x01"
    "\x01\x02\x00\x00\x09\xe0\x80\x89\x0f\xa0\x01\xc0\x02\x00\xe2\x80\x89\x0f\x9f\x81\xc4\xd2\xd4\xd1"
    "\x03\xc0\xfd\xf7\xab\xeb\x91\x6d\x0a\x03\x0b\x02\x04\x0b\x26\x06\x00\x05\xc7\x01\x07\x2e\x6d\xbe"
    "\xf0",
    289);

// Compares only the fields that mean something for the expected event's kind: finger and position
// for pointer events, the key for key events, and nothing beyond frame and kind for the rest.
void ExpectSameEvents(const std::vector<RecordedEvent>& got, const std::vector<RecordedEvent>& want) {
    // A fatal check, because the loop indexes `got` by the length of `want`. It leaves only this
    // helper; the calling test goes on.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("event " + std::to_string(i));
        const InputEvent &a = got[i].event, &b = want[i].event;
        EXPECT_EQ(got[i].frame, want[i].frame);
        EXPECT_EQ(a.kind, b.kind);
        if (b.kind == K::Down || b.kind == K::Move || b.kind == K::Up) {
            EXPECT_EQ(a.fingerId, b.fingerId);
            // Bit for bit: -0 is not 0, and no value is merely near.
            EXPECT_EQ(std::memcmp(&a.canvas, &b.canvas, sizeof a.canvas), 0)
                << a.canvas.x << "," << a.canvas.y << " for " << b.canvas.x << "," << b.canvas.y;
        }
        if (b.kind == K::KeyDown || b.kind == K::KeyUp) {
            EXPECT_EQ(a.key, b.key);
        }
    }
}

// Checks the header field by field, so a failure names the field that changed, and then hands the
// events to ExpectSameEvents.
void ExpectSameRun(const Recording& got, const Recording& want) {
    EXPECT_EQ(got.version, want.version);
    EXPECT_EQ(got.dataDigest, want.dataDigest);
    EXPECT_EQ(got.target, want.target);
    EXPECT_EQ(got.source, want.source);
    EXPECT_EQ(got.seed, want.seed);
    EXPECT_EQ(got.frames, want.frames);
    EXPECT_EQ(got.runStart, want.runStart);
    EXPECT_EQ(got.score, want.score);
    EXPECT_EQ(got.settings, want.settings);
    ExpectSameEvents(got.events, want.events);
}

InputEvent Finger(K kind, int finger, glm::dvec2 at) {
    InputEvent e;
    e.kind = kind;
    e.fingerId = finger;
    e.canvas = at;
    return e;
}

// Also builds Pause, Resume and CancelAll events, whose key is a filler that ExpectSameEvents
// skips.
InputEvent KeyEvent(K kind, Key key) {
    InputEvent e;
    e.kind = kind;
    e.key = key;
    return e;
}

// A finger as a player's: circles under the thumb, moved every frame, on the grid (snapped).
std::vector<RecordedEvent> Drag(int finger, uint64_t from, int frames, double phase) {
    // Position at step i, with i / 60 as seconds and `phase` shifting the start, so that two
    // fingers do not trace the same points.
    auto at = [phase](int i) {
        const double t = i / 60.0 + phase;
        // Multiplying by 8, rounding and dividing again snaps to eighths: 540.07 becomes 4320.56,
        // then 4321, then 540.125. The path stays within 350 to 730 across and 920 to 1380 down.
        return glm::dvec2(std::round((540 + 190 * std::cos(t * 1.7)) * 8) / 8, std::round((1150 + 230 * std::sin(t * 2.3)) * 8) / 8);
    };
    // The result holds frames + 1 events: a Down, frames - 1 moves and an Up. Drag(0, 5, 2000,
    // 0.0) runs from frame 5 to frame 2005 with 2001 events.
    std::vector<RecordedEvent> out{{from, Finger(K::Down, finger, at(0))}};
    for (int i = 1; i < frames; ++i) out.push_back({from + i, Finger(K::Move, finger, at(i))});
    // The finger lifts one frame after its last move, at the same place, so the Up adds no motion.
    out.push_back({from + frames, Finger(K::Up, finger, at(frames - 1))});
    return out;
}

// Wraps events in a fixed header. They must already be in frame order, since the last one gives
// the length of the run.
Recording RunOf(std::vector<RecordedEvent> events) {
    Recording r;
    r.version = "0.4.0";
    r.dataDigest = "0123456789abcdef";
    r.target = "web";
    r.source = "monkey";
    r.seed = 7;
    // The last event falls exactly on the final frame, which is still allowed. The length has to
    // be read before the next line moves the vector away, and back() on an empty vector would be
    // undefined.
    r.frames = events.empty() ? 0 : events.back().frame;
    r.events = std::move(events);
    return r;
}

// The events come from a function, so each list is built when the test asks for it and not while
// the static table is set up. The name labels failures.
struct StreamCase {
    const char* name;
    std::function<std::vector<RecordedEvent>()> events;
};

const StreamCase STREAMS[] = {
    {"nothing", [] { return std::vector<RecordedEvent>{}; }},
    {"a drag", [] { return Drag(0, 5, 2000, 0.0); }},
    {"taps",
     [] {
         std::vector<RecordedEvent> e;
         for (int i = 0; i < 50; ++i) {
             // Steps of 17.25 and 33.5 are whole eighths, so every tap lies on the grid. The
             // finger is up between taps, and each new Down jumps 138 eighths right and 268 up
             // from the last.
             const glm::dvec2 at{100.0 + 17.25 * i, 1900.0 - 33.5 * i};
             e.push_back({uint64_t(i) * 37, Finger(K::Down, 0, at)});
             e.push_back({uint64_t(i) * 37 + 4, Finger(K::Up, 0, at)});
         }
         return e;
     }},
    {"keys",
     [] {
         std::vector<RecordedEvent> e;
         // Walks the numeric key values from 0 through Key::P, so a key declared after P would
         // need this bound moved.
         for (int k = 0; k <= static_cast<int>(Key::P); ++k) {
             e.push_back({uint64_t(k) * 3, KeyEvent(K::KeyDown, static_cast<Key>(k))});
             e.push_back({uint64_t(k) * 3 + 1, KeyEvent(K::KeyUp, static_cast<Key>(k))});
         }
         return e;
     }},
    {"two fingers and the mouse at once",
     [] {
         // The spans overlap: finger 0 covers frames 0 to 300, finger 1 frames 100 to 250, and the
         // mouse frames 120 to 160. From 120 to 160 all three tracks are interleaved.
         std::vector<RecordedEvent> a = Drag(0, 0, 300, 0.0), b = Drag(1, 100, 150, 2.0), m = Drag(Input::MOUSE_FINGER, 120, 40, 4.0);
         std::vector<RecordedEvent> e;
         for (auto* part : {&a, &b, &m}) e.insert(e.end(), part->begin(), part->end());
         // Events must be in frame order. The stable sort also keeps the order within a frame,
         // finger 0 before finger 1 before the mouse, so the expected list is the same on every
         // run.
         std::stable_sort(e.begin(), e.end(), [](const RecordedEvent& x, const RecordedEvent& y) { return x.frame < y.frame; });
         return e;
     }},
    {"fingers past the tag's room",
     [] {
         std::vector<RecordedEvent> e;
         // Takes in both ends of int and a small negative id. The position comes from the id, for
         // instance 123456 % 1000 / 8.0 = 57, and the second Move repeats the first without
         // motion.
         for (int id : {6, 7, 123456, std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), -2})
             for (K k : {K::Down, K::Move, K::Move, K::Up}) e.push_back({1, Finger(k, id, {id % 1000 / 8.0, 3.5})});
         return e;
     }},
    {"off the grid",
     [] {
         // 31 events, of which every fourth from index 3 is pushed off the grid. At 3, 11, 19 and
         // 27 x moves by 0.0625, half a grid step; at 7, 15 and 23 by only 1e-9. Each time y moves
         // by a third.
         std::vector<RecordedEvent> e = Drag(0, 0, 30, 1.0);
         // Floats and doubles between grid moves: the grid track goes on from its last point.
         for (size_t i = 3; i < e.size(); i += 4) e[i].event.canvas += glm::dvec2(i % 8 == 3 ? 0.0625 : 1e-9, 1.0 / 3.0);
         return e;
     }},
    {"a bot's drags off the grid, floats and doubles, across zero",
     [] {
         std::vector<RecordedEvent> e = Drag(0, 0, 400, 0.5), d = Drag(1, 0, 400, 1.5);
         for (size_t i = 0; i < e.size(); ++i) {
             // Scales the drag down and centres it, so x swings about 1.9 and y about 2.3 to
             // either side of zero. The signs and exponents of the floats keep changing along the
             // way.
             const glm::dvec2 at = e[i].event.canvas * 0.01 - glm::dvec2(5.4, 11.5) + 0.001;  // floats around 0
             e[i].event.canvas = glm::dvec2(static_cast<float>(at.x), static_cast<float>(at.y));
         }
         // The second finger gets the same treatment at a tenth of the size, but is left in double
         // precision, so its values do not fit a float.
         for (RecordedEvent& r : d) r.event.canvas = (r.event.canvas - glm::dvec2(540.0, 1150.0)) * 1e-3 + 1e-9;
         e.insert(e.end(), d.begin(), d.end());
         // Both drags start on frame 0. Sorting them by frame makes a float track and a double
         // track alternate event by event.
         std::stable_sort(e.begin(), e.end(), [](const RecordedEvent& x, const RecordedEvent& y) { return x.frame < y.frame; });
         return e;
     }},
    {"extreme values",
     [] {
         // `big` is 999999999999999 eighths, one step short of 1e15, and 1e15 / 8 in the table
         // below is exactly 1e15 steps, so both sides of that count are tried.
         const double big = 1e15 / 8 - 0.125, huge = std::numeric_limits<double>::max();
         // Negative zero is here because an integer count of steps has no such value. The float
         // limits fit a float exactly, while 1e300 is too large for one and 0.1 would be rounded.
         const double values[] = {-0.0, 0.0, big, -big, 1e15 / 8, huge, -huge, std::numeric_limits<double>::denorm_min(),
                                  static_cast<double>(std::numeric_limits<float>::max()), static_cast<double>(std::numeric_limits<float>::denorm_min()),
                                  -0.125, 1e300, 0.1};
         std::vector<RecordedEvent> e;
         for (double x : values)
             for (double y : {0.0, -0.0, big, -big}) {
                 // Each pair is used both ways round, so each axis meets each value: 13 values, 4
                 // partners and 2 orders give 104 moves. They share one frame and have no Down
                 // before them.
                 e.push_back({2, Finger(K::Move, 0, {x, y})});
                 e.push_back({2, Finger(K::Move, 0, {y, x})});
             }
         return e;
     }},
    {"long gaps, paused and cancelled",
     [] {
         // The gaps are 0, then about a million frames, then more than 32 bits can count, up to
         // frame 2^62. A frame number narrowed on the way would come back wrong.
         return std::vector<RecordedEvent>{{0, Finger(K::Down, 0, {1.0, 2.0})}, {0, KeyEvent(K::Pause, Key::Left)},
                                           {1u << 20, KeyEvent(K::Resume, Key::Left)},
                                           {(1ull << 40) + 3, KeyEvent(K::CancelAll, Key::Left)},
                                           {(1ull << 62), Finger(K::Up, 0, {1.0, 2.0})}};
     }},
};

TEST(RecordingFormatTest, EveryStreamComesBackBitForBit) {
    for (const StreamCase& c : STREAMS) {
        SCOPED_TRACE(c.name);
        const Recording r = RunOf(c.events());
        const std::string bytes = r.Encode();
        // The format number is the fifth byte, after the four letters that open the file.
        ASSERT_EQ(bytes[4], static_cast<char>(Recording::FORMAT));
        ExpectSameRun(Recording::Decode(bytes), r);
    }
}

// A drag moved every frame is what a player's run is mostly made of: far below what format 2
// took (two to four bytes a move).
TEST(RecordingFormatTest, ADragPacksToWellUnderAByteAMove) {
    const Recording r = RunOf(Drag(0, 0, 3600, 0.0));
    // The whole file counts here, header and checksum included, against 3601 events: one Down,
    // 3599 moves and one Up.
    EXPECT_LT(r.Encode().size(), r.events.size());
}

TEST(RecordingFormatTest, AFormat2FileFromAnEarlierBuildStillPlays) {
    const Recording expected = FixtureRun();
    // Guards the fixture itself: if it were ever replaced by bytes in a newer format, this test
    // would no longer cover the old reader.
    ASSERT_EQ(FORMAT_2_FIXTURE[4], 2);
    const Recording old = Recording::Decode(FORMAT_2_FIXTURE);
    ExpectSameRun(old, expected);
    // Kept again, it is written in today's format and loses nothing.
    const std::string again = old.Encode();
    EXPECT_EQ(again[4], static_cast<char>(Recording::FORMAT));
    ExpectSameRun(Recording::Decode(again), expected);
}

TEST(RecordingFormatTest, ADamagedFormat2FileIsRefused) {
    // Tries every seventh length, from the empty file up to 287 of the 289 bytes.
    for (size_t n = 0; n < FORMAT_2_FIXTURE.size(); n += 7)
        EXPECT_THROW(Recording::Decode(FORMAT_2_FIXTURE.substr(0, n)), RecordingError) << n;
    std::string flipped = FORMAT_2_FIXTURE;
    // Changes a single bit and leaves all other bytes alone.
    flipped[100] ^= 0x10;
    EXPECT_THROW(Recording::Decode(flipped), RecordingError);
}

// Format 3 bytes built by hand, sealed with a right checksum so that what is inside is judged.
struct Sealed {
    std::string bytes = std::string("MRPL\x03", 5);
    // Writes seven bits a byte, lowest first, with the top bit set while more follow. 1000 becomes
    // e8 07: 104 with the top bit set, then 7.
    void Varint(uint64_t v) {
        while (v >= 0x80) {
            // The cast keeps only the low eight bits, so the higher ones need no masking here.
            bytes.push_back(static_cast<char>(v | 0x80));
            v >>= 7;
        }
        bytes.push_back(static_cast<char>(v));
    }
    // Empty texts, seed 0, `frames`, run start 0, score 0, no settings.
    explicit Sealed(uint64_t frames) {
        // Four text lengths and the seed, each a single zero byte.
        for (int i = 0; i < 5; ++i) Varint(0);
        Varint(frames);
        for (int i = 0; i < 3; ++i) Varint(0);
    }
    // Returns a sealed copy and leaves `bytes` as it was, so more can still be appended to the
    // object.
    std::string Done() const {
        std::string out = bytes;
        uint32_t h = 2166136261u;
        // 32-bit FNV-1a over everything so far, xor first and then multiply. Without the unsigned
        // cast, a byte of 0x80 or more could be sign-extended and upset the upper bits of the
        // hash.
        for (char c : out) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
        // The checksum goes out lowest byte first, whatever the byte order of the machine.
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(h >> (8 * i)));
        return out;
    }
};

// count, the four stream lengths, then the packed bytes.
std::string Events(uint64_t count, uint64_t frameBytes, uint64_t tagBytes, uint64_t xBytes, uint64_t yBytes,
                   const std::string& packed, uint64_t frames = 1000) {
    // The numbers are written as given, without being checked against `packed`; that is how a case
    // can lie about its contents and still carry a right checksum.
    Sealed s(frames);
    s.Varint(count);
    s.Varint(frameBytes);
    s.Varint(tagBytes);
    s.Varint(xBytes);
    s.Varint(yBytes);
    s.bytes += packed;
    return s.Done();
}

TEST(RecordingFormatTest, HostileFormat3BytesAreRefusedNamingWhere) {
    const std::string oneMove = std::string("\x01", 1) + "\x21" + std::string("\x02\x04", 2);  // gap 1, Move of finger 0, (1, 2)
    // Where the packed bytes begin: the header plus the count and four lengths, one byte each as
    // all are below 128. It holds for cases with the default 1000 frames, because the header's
    // size depends on that number.
    const size_t packedAt = Sealed(1000).bytes.size() + 5;
    struct Case {
        const char* name;
        std::string bytes;
        std::string message;
    };
    // Each case breaks one thing and keeps the rest consistent. Lengths 1, 1, 20 and 20 add up to
    // the 42 bytes really packed, so only the count of one event is wrong. The out-of-range
    // position is a nine-byte varint worth 2^57 - 1, far beyond 1e15 steps.
    const Case cases[] = {
        {"a bomb: megabytes packed small, said to be four bytes", Events(1, 1, 1, 1, 1, Deflate::Pack(std::string(8u << 20, '\x01'))),
         "packed events: unpacks to more than the 4 bytes it should at byte "},
        {"lengths past what a recording holds", Events(20000000, 20000000, 20000000, 0, 0, Deflate::Pack("")),
         "more unpacked events than a recording holds"},
        {"lengths past what the packed bytes hold", Events(100000, 100000, 100000, 0, 0, Deflate::Pack("")),
         "more unpacked events than the packed bytes can hold"},
        {"lengths past what the events take", Events(1, 1, 1, 20, 20, Deflate::Pack(oneMove + std::string(38, '\0'))),
         "event count does not fit the events' lengths"},
        {"fewer gaps than events", Events(2, 1, 2, 2, 2, Deflate::Pack(std::string("\x01\x21\x21\x02\x02\x04\x04", 7))),
         "event count does not fit the events' lengths"},
        {"unpacks short", Events(1, 1, 1, 1, 1, Deflate::Pack(oneMove.substr(0, 3))), "unpacks to 3 bytes, not the 4"},
        {"not deflate", Events(1, 1, 1, 1, 1, std::string("\xff\xff\xff", 3)), "damaged packed stream"},
        {"cut inside the packed bytes", Events(1, 1, 1, 1, 1, Deflate::Pack(oneMove).substr(0, 2)), "packed stream ends early"},
        {"a stream with bytes left over", Events(1, 1, 2, 1, 1, Deflate::Pack(std::string("\x01\x21\x7f\x02\x04", 5))),
         "bytes after the last event at byte 2 of the unpacked events (packed from byte " + std::to_string(packedAt) + ")"},
        {"a gap past the last frame", Events(1, 1, 1, 1, 1, Deflate::Pack(oneMove), 0), "event after the last frame at byte 1 of the unpacked events"},
        {"a position past the grid's range",
         Events(1, 1, 1, 9, 1, Deflate::Pack(std::string("\x01\x21", 2) + std::string(8, '\xff') + std::string("\x01\x00", 2))),
         "position out of range"},
        {"a bad tag", Events(1, 1, 1, 1, 1, Deflate::Pack(std::string("\x01\x39\x02\x04", 4))), "bad position form at byte 2 of the unpacked events"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Caught by hand because the message matters too. ADD_FAILURE is reached only when Decode
        // accepts the bytes.
        try {
            Recording::Decode(c.bytes);
            ADD_FAILURE() << "decoded";
        } catch (const RecordingError& e) {
            // Looks for a part of the message, since the full text can go on with a byte offset.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // The same hand-built bytes, told the truth, are a recording.
    const Recording one = Recording::Decode(Events(1, 1, 1, 1, 1, Deflate::Pack(oneMove)));
    ASSERT_EQ(one.events.size(), 1u);
    // The bytes 2 and 4 come back as one and two eighths, measured from (0, 0) as this is the
    // finger's first event.
    EXPECT_EQ(one.events[0].event.canvas, glm::dvec2(1.0 / 8, 2.0 / 8));
}

}  // namespace
}  // namespace marimo
