#pragma once
// A run as its seed and the input the game read, frame by frame, plus what it must be played
// back on: the game's version, a digest of its data files and the target.
//
// The file, format 3: "MRPL", a format byte, then varints and length-prefixed texts (version,
// data digest, target, source), the seed, the frame count, the run's first frame, its score
// (zigzag), the stored settings it started from (a count, then per setting its key, a type byte,
// 0 int or 1 float, and a zigzag varint or a little-endian float), the event count, the byte
// lengths of the events' four streams (frame gaps, tags, x, y), those streams one after
// another packed as one raw deflate stream (Deflate), and a 32-bit FNV-1a of all bytes before it.
// Apart, the streams pack well: the gaps are nearly all 1, the tags nearly all one finger's Move.
// Event i takes from the gaps its frames since the previous event (varint); from the tags a tag
// byte (kind in bits 0-2; the position's form in bits 3-4; finger id + 1 in bits 5-7, 7 meaning
// a zigzag varint follows) and then a key byte or that varint; from the x and the y stream its
// position's axes, in the first form that holds the position exactly: on the
// 1/InputCapture::GRID_STEPS grid (-0 is not on it), else as floats, else as doubles. Each form
// is a zigzag varint per axis: the difference between the value and where that finger's track
// of that form expects it; a float's or a double's value is its IEEE bits as an integer in
// value order (sign bit clear: the bits with the sign set; sign set: all bits flipped),
// differences taken modulo 2^32 or 2^64 and as signed. A Down or an Up is expected at the
// track's last value. A Move on a float or double track is expected at its last value plus its
// step (how far the track's last event moved, when that was a Move; else 0); on the grid, per
// axis, from the finger's values since its last Down (that one included), the newest a, then
// b, c, d: with one, a; two or three, 2a - b; four or more, floor((9a - 3b - 5c + 3d + 2) / 4),
// the quadratic fitting the four best, a frame on. Tracks start at 0.
//
// Format 2, still read: no stream lengths; the events follow one another unpacked, each its gap,
// its tag, then its key, finger id or position, a grid position as the difference from that
// finger's last grid position, floats and doubles as little-endian bits.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/input/InputCapture.h"

namespace marimo {

// A file that cannot be read as a recording: the message names what and where.
struct RecordingError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct RecordedEvent {
    uint64_t frame = 0;  // latched on this frame (0 is the first frame after recording began)
    InputEvent event;
};

struct Recording {
    // 2: the stored settings and the run's first frame and score; 3: the events packed, a
    // drag's positions predicted. Format 2 is still read.
    static constexpr uint8_t FORMAT = 3;
    // Settings a recording may carry: a few dozen are stored; more is a damaged file.
    static constexpr uint64_t MAX_SETTINGS = 256;

    std::string version;     // the game's
    std::string dataDigest;  // of the data files, DataDigest
    std::string target;      // "desktop" or "web"
    std::string source;      // who played: "player", or the bot's name
    uint32_t seed = 0;
    uint64_t frames = 0;     // frames the run lasted
    // A window recording starts at the game's start; the frame the last run in it began (its
    // play scene loaded) and that run's score. An autoplay's run begins at 0.
    uint64_t runStart = 0;
    int score = 0;
    // The player's stored settings as the recording began: what the game reads from them
    // (tutorial seen, language, text size, ...) is played back the same.
    std::vector<std::pair<std::string, std::variant<int, float>>> settings;
    std::vector<RecordedEvent> events;

    std::string Encode() const;
    // Throws RecordingError naming the byte offset and what is wrong there.
    static Recording Decode(const std::string& bytes);

    // Reads a file; RecordingError names the file.
    static Recording Load(const std::string& path);
    // Written whole or not at all (AtomicFile); std::runtime_error names the file.
    void Save(const std::string& path) const;
};

}  // namespace marimo
