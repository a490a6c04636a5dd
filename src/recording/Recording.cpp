#include "recording/Recording.h"

#include <cmath>
#include <cstring>
#include <map>
#include <string_view>

#include "platform/storage/AtomicFile.h"
#include "platform/storage/Deflate.h"
#include "platform/core/BitCast.h"

namespace marimo {

namespace {

constexpr char MAGIC[4] = {'M', 'R', 'P', 'L'};
// Format 2 (still read): the events as one plain stream, a finger's position as the delta from
// its last one.
constexpr uint8_t PLAIN_FORMAT = 2;
enum Form : uint8_t { GRID = 0, FLOAT = 1, DOUBLE = 2 };
constexpr int FORM_SHIFT = 3;
constexpr int FINGER_SHIFT = 5;
constexpr int FINGER_ESCAPE = 7;
constexpr uint64_t MAX_TEXT = 256;
// OnGrid's bound on a grid value, in steps: sums of a few stay far inside 64 bits.
constexpr int64_t GRID_LIMIT = 1000000000000000;
// An event's largest form: a 10-byte frame gap, a tag, a 5-byte finger id, two doubles.
constexpr uint64_t MAX_EVENT_BYTES = 10 + 1 + 5 + 16;
// Unpacked events a recording may hold: hours of a finger dragging every frame take a few
// megabytes. Deflate packs at most about 1032 to 1, which bounds them by the file's size too.
constexpr uint64_t MAX_UNPACKED = 32u << 20;
constexpr uint64_t MAX_PACK_RATIO = 1032;

uint32_t Fnv1a(const std::string& bytes, size_t end) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < end; ++i) {
        h ^= static_cast<unsigned char>(bytes[i]);
        h *= 16777619u;
    }
    return h;
}

uint64_t ZigZag(int64_t v) { return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63); }
int64_t UnZigZag(uint64_t v) { return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1); }

struct Writer {
    std::string out;
    void Byte(uint8_t b) { out.push_back(static_cast<char>(b)); }
    void Varint(uint64_t v) {
        while (v >= 0x80) {
            Byte(static_cast<uint8_t>(v | 0x80));
            v >>= 7;
        }
        Byte(static_cast<uint8_t>(v));
    }
    void Text(const std::string& s) {
        Varint(s.size());
        out += s;
    }
    void U32(uint32_t bits) {
        for (int i = 0; i < 4; ++i) Byte(static_cast<uint8_t>(bits >> (8 * i)));
    }
    void Float(float f) { U32(BitCast<uint32_t>(f)); }
    void Double(double d) {
        uint64_t bits = BitCast<uint64_t>(d);
        for (int i = 0; i < 8; ++i) Byte(static_cast<uint8_t>(bits >> (8 * i)));
    }
};

struct Reader {
    const std::string& in;
    size_t end;
    size_t at = 0;
    // Reading unpacked events: offsets are within them, and the file's packed bytes start here.
    const size_t* packedAt = nullptr;

    [[noreturn]] void Fail(const std::string& what) const {
        std::string where = "at byte " + std::to_string(at);
        if (packedAt) where += " of the unpacked events (packed from byte " + std::to_string(*packedAt) + ")";
        throw RecordingError("damaged recording: " + what + " " + where);
    }
    uint8_t Byte(const char* what) {
        if (at >= end) Fail(std::string("ends inside the ") + what);
        return static_cast<uint8_t>(in[at++]);
    }
    uint64_t Varint(const char* what) {
        uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            uint8_t b = Byte(what);
            v |= static_cast<uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        Fail(std::string("overlong number in the ") + what);
    }
    std::string Text(const char* what) {
        uint64_t n = Varint(what);
        if (n > MAX_TEXT || n > end - at) Fail(std::string("bad length of the ") + what);
        std::string s = in.substr(at, n);
        at += n;
        return s;
    }
    double Float(const char* what) {
        uint32_t bits = 0;
        for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(Byte(what)) << (8 * i);
        return Finite(BitCast<float>(bits), what);
    }
    double Double(const char* what) {
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(Byte(what)) << (8 * i);
        return Finite(BitCast<double>(bits), what);
    }
    double Finite(double v, const char* what) {
        if (!std::isfinite(v)) Fail(std::string("a number that is not finite in the ") + what);
        return v;
    }
};

bool HasPosition(InputEvent::Kind k) {
    return k == InputEvent::Kind::Down || k == InputEvent::Kind::Move || k == InputEvent::Kind::Up;
}
bool HasKey(InputEvent::Kind k) { return k == InputEvent::Kind::KeyDown || k == InputEvent::Kind::KeyUp; }

// The grid point of a canvas value, when the grid holds it exactly.
bool OnGrid(double value, int64_t& step) {
    const double scaled = value * InputCapture::GRID_STEPS;
    if (!(std::fabs(scaled) < static_cast<double>(GRID_LIMIT)) || scaled != std::round(scaled)) return false;
    if (scaled == 0.0 && std::signbit(scaled)) return false;  // -0 would come back as +0
    step = static_cast<int64_t>(scaled);
    return true;
}

Form FormOf(glm::dvec2 v, int64_t& gx, int64_t& gy) {
    if (OnGrid(v.x, gx) && OnGrid(v.y, gy)) return GRID;
    if (static_cast<double>(static_cast<float>(v.x)) == v.x && static_cast<double>(static_cast<float>(v.y)) == v.y)
        return FLOAT;
    return DOUBLE;
}

// A finger's track of one form: its last position and, in format 3, its last step. A Move is
// expected to go on at that step, a Down or an Up to land where the finger last was. Floats and
// doubles go on their bits ordered as integers (Ordered), wrapping, so a smooth drag off the grid
// steps by a few units too, and any bits come back as they went.
template <class T>
struct Track {
    T x{}, y{};
    T dx{}, dy{};
};

template <class T>
std::pair<T, T> Expected(const Track<T>& t, InputEvent::Kind kind, bool stepped) {
    if (stepped && kind == InputEvent::Kind::Move) return {static_cast<T>(t.x + t.dx), static_cast<T>(t.y + t.dy)};
    return {t.x, t.y};
}

template <class T>
void Advance(Track<T>& t, InputEvent::Kind kind, T x, T y) {
    const bool move = kind == InputEvent::Kind::Move;
    t.dx = move ? static_cast<T>(x - t.x) : T{};
    t.dy = move ? static_cast<T>(y - t.y) : T{};
    t.x = x;
    t.y = y;
}

// One axis of a finger's grid track: its last four values since its Down, the newest first. A
// snapped finger's values carry rounding noise that the last step alone doubles; the quadratic
// that fits the last four best, carried a frame on, guesses a smooth drag closer.
struct GridAxis {
    int64_t q[4] = {};
    int n = 0;  // values since the Down, up to 4

    int64_t Expected(InputEvent::Kind kind, bool stepped) const {
        if (!stepped || kind != InputEvent::Kind::Move || n < 2) return q[0];
        if (n < 4) return 2 * q[0] - q[1];
        // Values stay inside GRID_LIMIT, so none of this overflows; >> 2 is a floor.
        return (9 * q[0] - 3 * q[1] - 5 * q[2] + 3 * q[3] + 2) >> 2;
    }
    void Advance(InputEvent::Kind kind, int64_t v) {
        if (kind == InputEvent::Kind::Down) n = 0;
        q[3] = q[2];
        q[2] = q[1];
        q[1] = q[0];
        q[0] = v;
        n = n < 4 ? n + 1 : 4;
    }
};

struct Tracks {
    GridAxis gridX, gridY;
    Track<uint32_t> floats;
    Track<uint64_t> doubles;
};

// IEEE bits as integers in the order of their values: nearby values are nearby integers.
template <class U>
U Ordered(U bits) {
    constexpr U SIGN = U{1} << (sizeof(U) * 8 - 1);
    return (bits & SIGN) ? static_cast<U>(~bits) : static_cast<U>(bits | SIGN);
}
template <class U>
U FromOrdered(U ordered) {
    constexpr U SIGN = U{1} << (sizeof(U) * 8 - 1);
    return (ordered & SIGN) ? static_cast<U>(ordered ^ SIGN) : static_cast<U>(~ordered);
}

// The frame gaps, the tags (with a finger id past the tag's room, a key) and the positions' x
// and y of the events, each in a stream of its own: in format 3 the first two are nearly
// constant and pack to almost nothing, and x and y differ in how far they stray.
struct EventStreams {
    Writer frames, tags, xs, ys;
};

void WriteEvents(const std::vector<RecordedEvent>& events, bool stepped, EventStreams& s) {
    std::map<int, Tracks> tracks;
    uint64_t frame = 0;
    for (const RecordedEvent& r : events) {
        const InputEvent& e = r.event;
        s.frames.Varint(r.frame - frame);
        frame = r.frame;
        uint8_t tag = static_cast<uint8_t>(e.kind);
        int64_t gx = 0, gy = 0;
        const bool position = HasPosition(e.kind);
        const Form form = position ? FormOf(e.canvas, gx, gy) : GRID;
        tag |= static_cast<uint8_t>(form << FORM_SHIFT);
        const bool escape = position && (e.fingerId + 1 < 0 || e.fingerId + 1 >= FINGER_ESCAPE);
        if (position) tag |= static_cast<uint8_t>((escape ? FINGER_ESCAPE : e.fingerId + 1) << FINGER_SHIFT);
        s.tags.Byte(tag);
        if (escape) s.tags.Varint(ZigZag(e.fingerId));
        if (HasKey(e.kind)) s.tags.Byte(static_cast<uint8_t>(e.key));
        if (!position) continue;
        Tracks& t = tracks[e.fingerId];
        if (form == FLOAT && !stepped) {
            s.xs.Float(static_cast<float>(e.canvas.x));
            s.ys.Float(static_cast<float>(e.canvas.y));
        } else if (form == FLOAT) {
            const uint32_t x = Ordered(BitCast<uint32_t>(static_cast<float>(e.canvas.x)));
            const uint32_t y = Ordered(BitCast<uint32_t>(static_cast<float>(e.canvas.y)));
            const auto [ex, ey] = Expected(t.floats, e.kind, stepped);
            s.xs.Varint(ZigZag(static_cast<int32_t>(static_cast<uint32_t>(x - ex))));
            s.ys.Varint(ZigZag(static_cast<int32_t>(static_cast<uint32_t>(y - ey))));
            Advance(t.floats, e.kind, x, y);
        } else if (form == DOUBLE && !stepped) {
            s.xs.Double(e.canvas.x);
            s.ys.Double(e.canvas.y);
        } else if (form == DOUBLE) {
            const uint64_t x = Ordered(BitCast<uint64_t>(e.canvas.x));
            const uint64_t y = Ordered(BitCast<uint64_t>(e.canvas.y));
            const auto [ex, ey] = Expected(t.doubles, e.kind, stepped);
            s.xs.Varint(ZigZag(static_cast<int64_t>(x - ex)));
            s.ys.Varint(ZigZag(static_cast<int64_t>(y - ey)));
            Advance(t.doubles, e.kind, x, y);
        } else {
            s.xs.Varint(ZigZag(gx - t.gridX.Expected(e.kind, stepped)));
            s.ys.Varint(ZigZag(gy - t.gridY.Expected(e.kind, stepped)));
            t.gridX.Advance(e.kind, gx);
            t.gridY.Advance(e.kind, gy);
        }
    }
}

// Reads `count` events; the readers may be one (format 2's interleaved stream) or four.
void ReadEvents(Recording& rec, uint64_t count, bool stepped, Reader& frames, Reader& tags, Reader& xs, Reader& ys) {
    rec.events.reserve(count);
    std::map<int, Tracks> tracks;
    uint64_t frame = 0;
    for (uint64_t i = 0; i < count; ++i) {
        RecordedEvent re;
        uint64_t delta = frames.Varint("event's frame");
        if (delta > rec.frames - frame) frames.Fail("event after the last frame");
        frame += delta;
        re.frame = frame;
        uint8_t tag = tags.Byte("event's kind");
        uint8_t kind = tag & 0x07;
        InputEvent& e = re.event;
        e.kind = static_cast<InputEvent::Kind>(kind);
        const bool position = HasPosition(e.kind);
        if (!position && (tag & 0xf8)) tags.Fail("bad event tag");
        const int form = (tag >> FORM_SHIFT) & 0x03;
        if (form > DOUBLE) tags.Fail("bad position form");
        if (position) {
            int finger = tag >> FINGER_SHIFT;
            if (finger == FINGER_ESCAPE) {
                int64_t id = UnZigZag(tags.Varint("finger id"));
                if (id < INT32_MIN || id > INT32_MAX) tags.Fail("finger id out of range");
                e.fingerId = static_cast<int>(id);
            } else {
                e.fingerId = finger - 1;
            }
            Tracks& t = tracks[e.fingerId];
            if (form == FLOAT && !stepped) {
                e.canvas.x = xs.Float("position");
                e.canvas.y = ys.Float("position");
            } else if (form == FLOAT) {
                const auto [ex, ey] = Expected(t.floats, e.kind, stepped);
                uint32_t at[2];
                const uint32_t guess[2] = {ex, ey};
                Reader* axes[2] = {&xs, &ys};
                for (int axis = 0; axis < 2; ++axis) {
                    const uint64_t v = axes[axis]->Varint("position");
                    if (v > UINT32_MAX) axes[axis]->Fail("position out of range");
                    at[axis] = static_cast<uint32_t>(guess[axis] + static_cast<uint32_t>(UnZigZag(v)));
                }
                Advance(t.floats, e.kind, at[0], at[1]);
                e.canvas.x = xs.Finite(BitCast<float>(FromOrdered(at[0])), "position");
                e.canvas.y = ys.Finite(BitCast<float>(FromOrdered(at[1])), "position");
            } else if (form == DOUBLE && !stepped) {
                e.canvas.x = xs.Double("position");
                e.canvas.y = ys.Double("position");
            } else if (form == DOUBLE) {
                const auto [ex, ey] = Expected(t.doubles, e.kind, stepped);
                const uint64_t x = ex + static_cast<uint64_t>(UnZigZag(xs.Varint("position")));
                const uint64_t y = ey + static_cast<uint64_t>(UnZigZag(ys.Varint("position")));
                Advance(t.doubles, e.kind, x, y);
                e.canvas.x = xs.Finite(BitCast<double>(FromOrdered(x)), "position");
                e.canvas.y = ys.Finite(BitCast<double>(FromOrdered(y)), "position");
            } else {
                int64_t at[2];
                GridAxis* axes[2] = {&t.gridX, &t.gridY};
                Reader* in[2] = {&xs, &ys};
                for (int axis = 0; axis < 2; ++axis) {
                    const int64_t d = UnZigZag(in[axis]->Varint("position"));
                    // The encoder only writes grid points inside GRID_LIMIT, each guessed within
                    // 6 GRID_LIMIT of it; anything else would overflow on the way.
                    if (d <= -8 * GRID_LIMIT || d >= 8 * GRID_LIMIT) in[axis]->Fail("position out of range");
                    at[axis] = axes[axis]->Expected(e.kind, stepped) + d;
                    if (at[axis] <= -GRID_LIMIT || at[axis] >= GRID_LIMIT) in[axis]->Fail("position out of range");
                }
                t.gridX.Advance(e.kind, at[0]);
                t.gridY.Advance(e.kind, at[1]);
                e.canvas = glm::dvec2(static_cast<double>(at[0]), static_cast<double>(at[1])) / InputCapture::GRID_STEPS;
            }
        }
        if (HasKey(e.kind)) {
            uint8_t key = tags.Byte("key");
            if (key > static_cast<uint8_t>(Key::P)) tags.Fail("unknown key " + std::to_string(key));
            e.key = static_cast<Key>(key);
        }
        rec.events.push_back(re);
    }
}

}  // namespace

std::string Recording::Encode() const {
    Writer w;
    w.out.append(MAGIC, 4);
    w.Byte(FORMAT);
    w.Text(version);
    w.Text(dataDigest);
    w.Text(target);
    w.Text(source);
    w.Varint(seed);
    w.Varint(frames);
    w.Varint(runStart);
    w.Varint(ZigZag(score));
    w.Varint(settings.size());
    for (const auto& [key, value] : settings) {
        w.Text(key);
        if (const int* i = std::get_if<int>(&value)) {
            w.Byte(0);
            w.Varint(ZigZag(*i));
        } else {
            w.Byte(1);
            w.Float(std::get<float>(value));
        }
    }
    w.Varint(events.size());
    EventStreams s;
    WriteEvents(events, true, s);
    w.Varint(s.frames.out.size());
    w.Varint(s.tags.out.size());
    w.Varint(s.xs.out.size());
    w.Varint(s.ys.out.size());
    w.out += Deflate::Pack(s.frames.out + s.tags.out + s.xs.out + s.ys.out);
    w.U32(Fnv1a(w.out, w.out.size()));
    return w.out;
}

Recording Recording::Decode(const std::string& bytes) {
    if (bytes.size() < sizeof(MAGIC) + 1 + 4 || std::memcmp(bytes.data(), MAGIC, sizeof(MAGIC)) != 0)
        throw RecordingError("not a recording (no MRPL header)");
    const size_t body = bytes.size() - 4;
    uint32_t stored = 0;
    for (int i = 0; i < 4; ++i) stored |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[body + i])) << (8 * i);
    if (stored != Fnv1a(bytes, body)) throw RecordingError("damaged recording: checksum does not match its bytes");
    Reader r{bytes, body, sizeof(MAGIC)};
    const uint8_t format = r.Byte("format");
    if (format != FORMAT && format != PLAIN_FORMAT)
        throw RecordingError("recording format " + std::to_string(format) +
                             (format < FORMAT ? " is from an older build of the game" : " is from a newer build of the game") +
                             "; this game reads formats " + std::to_string(PLAIN_FORMAT) + " and " + std::to_string(FORMAT));
    Recording rec;
    rec.version = r.Text("version");
    rec.dataDigest = r.Text("data digest");
    rec.target = r.Text("target");
    rec.source = r.Text("source");
    uint64_t seed = r.Varint("seed");
    if (seed > UINT32_MAX) r.Fail("seed out of range");
    rec.seed = static_cast<uint32_t>(seed);
    rec.frames = r.Varint("frame count");
    rec.runStart = r.Varint("run's first frame");
    if (rec.runStart > rec.frames) r.Fail("run's first frame after the last frame");
    const int64_t score = UnZigZag(r.Varint("score"));
    if (score < INT32_MIN || score > INT32_MAX) r.Fail("score out of range");
    rec.score = static_cast<int>(score);
    const uint64_t settings = r.Varint("setting count");
    if (settings > Recording::MAX_SETTINGS) r.Fail("too many settings");
    for (uint64_t i = 0; i < settings; ++i) {
        std::string key = r.Text("setting's key");
        const uint8_t type = r.Byte("setting's type");
        if (type == 0) {
            const int64_t v = UnZigZag(r.Varint("setting"));
            if (v < INT32_MIN || v > INT32_MAX) r.Fail("setting out of range");
            rec.settings.emplace_back(std::move(key), static_cast<int>(v));
        } else if (type == 1) {
            rec.settings.emplace_back(std::move(key), static_cast<float>(r.Float("setting")));
        } else {
            r.Fail("bad setting type");
        }
    }
    const uint64_t count = r.Varint("event count");
    if (format == PLAIN_FORMAT) {
        // Every event takes two bytes at least.
        if (count > (body - r.at) / 2) r.Fail("more events than bytes");
        ReadEvents(rec, count, false, r, r, r, r);
        if (r.at != body) r.Fail("bytes after the last event");
        return rec;
    }
    const uint64_t frameBytes = r.Varint("length of the frame gaps");
    const uint64_t tagBytes = r.Varint("length of the tags");
    const uint64_t xBytes = r.Varint("length of the x positions");
    const uint64_t yBytes = r.Varint("length of the y positions");
    const size_t packedAt = r.at;
    const uint64_t packed = body - packedAt;
    // Each event takes a byte at least in the first two streams, and no event takes more than
    // its largest form; what the packed bytes cannot hold is refused before anything unpacks.
    if (frameBytes > MAX_UNPACKED || tagBytes > MAX_UNPACKED || xBytes > MAX_UNPACKED || yBytes > MAX_UNPACKED ||
        frameBytes + tagBytes + xBytes + yBytes > MAX_UNPACKED)
        r.Fail("more unpacked events than a recording holds");
    const uint64_t unpacked = frameBytes + tagBytes + xBytes + yBytes;
    if (count > frameBytes || count > tagBytes || unpacked > count * MAX_EVENT_BYTES)
        r.Fail("event count does not fit the events' lengths");
    if (unpacked > packed * MAX_PACK_RATIO + 16) r.Fail("more unpacked events than the packed bytes can hold");
    std::string events;
    try {
        events = Deflate::Unpack(std::string_view(bytes).substr(packedAt, packed), static_cast<size_t>(unpacked));
    } catch (const DeflateError& e) {
        r.at = packedAt + e.offset;
        r.Fail(std::string("packed events: ") + e.what());
    }
    Reader frameReader{events, static_cast<size_t>(frameBytes), 0, &packedAt};
    Reader tagReader{events, static_cast<size_t>(frameBytes + tagBytes), static_cast<size_t>(frameBytes), &packedAt};
    Reader xReader{events, static_cast<size_t>(frameBytes + tagBytes + xBytes), static_cast<size_t>(frameBytes + tagBytes), &packedAt};
    Reader yReader{events, events.size(), static_cast<size_t>(frameBytes + tagBytes + xBytes), &packedAt};
    ReadEvents(rec, count, true, frameReader, tagReader, xReader, yReader);
    for (const Reader* left : {&frameReader, &tagReader, &xReader, &yReader})
        if (left->at != left->end) left->Fail("bytes after the last event");
    return rec;
}

Recording Recording::Load(const std::string& path) {
    std::string bytes;
    try {
        bytes = AtomicFile::Read(path);
    } catch (const std::runtime_error& e) {
        throw RecordingError(std::string("cannot read the recording: ") + e.what());
    }
    try {
        return Decode(bytes);
    } catch (const RecordingError& e) {
        throw RecordingError("'" + path + "': " + e.what());
    }
}

void Recording::Save(const std::string& path) const { AtomicFile::Write(path, Encode()); }

}  // namespace marimo
