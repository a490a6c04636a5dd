#include "recording/Recording.h"

#include <cmath>
#include <cstring>
#include <map>

#include "platform/storage/AtomicFile.h"
#include "toolkit/BitCast.h"

namespace marimo {

namespace {

constexpr char MAGIC[4] = {'M', 'R', 'P', 'L'};
enum Form : uint8_t { GRID = 0, FLOAT = 1, DOUBLE = 2 };
constexpr int FORM_SHIFT = 3;
constexpr int FINGER_SHIFT = 5;
constexpr int FINGER_ESCAPE = 7;
constexpr uint64_t MAX_TEXT = 256;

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

    [[noreturn]] void Fail(const std::string& what) const {
        throw RecordingError("damaged recording: " + what + " at byte " + std::to_string(at));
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
    if (!(std::fabs(scaled) < 1e15) || scaled != std::round(scaled)) return false;
    step = static_cast<int64_t>(scaled);
    return true;
}

Form FormOf(glm::dvec2 v, int64_t& gx, int64_t& gy) {
    if (OnGrid(v.x, gx) && OnGrid(v.y, gy)) return GRID;
    if (static_cast<double>(static_cast<float>(v.x)) == v.x && static_cast<double>(static_cast<float>(v.y)) == v.y)
        return FLOAT;
    return DOUBLE;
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
    std::map<int, std::pair<int64_t, int64_t>> last;  // per finger, grid steps
    uint64_t frame = 0;
    for (const RecordedEvent& r : events) {
        const InputEvent& e = r.event;
        w.Varint(r.frame - frame);
        frame = r.frame;
        uint8_t tag = static_cast<uint8_t>(e.kind);
        int64_t gx = 0, gy = 0;
        const bool position = HasPosition(e.kind);
        const Form form = position ? FormOf(e.canvas, gx, gy) : GRID;
        tag |= static_cast<uint8_t>(form << FORM_SHIFT);
        const bool escape = position && (e.fingerId + 1 < 0 || e.fingerId + 1 >= FINGER_ESCAPE);
        if (position) tag |= static_cast<uint8_t>((escape ? FINGER_ESCAPE : e.fingerId + 1) << FINGER_SHIFT);
        w.Byte(tag);
        if (escape) w.Varint(ZigZag(e.fingerId));
        if (HasKey(e.kind)) w.Byte(static_cast<uint8_t>(e.key));
        if (!position) continue;
        auto& l = last[e.fingerId];
        if (form == FLOAT) {
            w.Float(static_cast<float>(e.canvas.x));
            w.Float(static_cast<float>(e.canvas.y));
        } else if (form == DOUBLE) {
            w.Double(e.canvas.x);
            w.Double(e.canvas.y);
        } else {
            w.Varint(ZigZag(gx - l.first));
            w.Varint(ZigZag(gy - l.second));
            l = {gx, gy};
        }
    }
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
    if (uint8_t format = r.Byte("format"); format != FORMAT)
        throw RecordingError("recording format " + std::to_string(format) +
                             (format < FORMAT ? " is from an older build of the game" : " is from a newer build of the game") +
                             "; this game reads format " + std::to_string(FORMAT));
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
    uint64_t count = r.Varint("event count");
    // Every event takes two bytes at least.
    if (count > (body - r.at) / 2) r.Fail("more events than bytes");
    rec.events.reserve(count);
    std::map<int, std::pair<int64_t, int64_t>> last;
    uint64_t frame = 0;
    for (uint64_t i = 0; i < count; ++i) {
        RecordedEvent re;
        uint64_t delta = r.Varint("event's frame");
        if (delta > rec.frames - frame) r.Fail("event after the last frame");
        frame += delta;
        re.frame = frame;
        uint8_t tag = r.Byte("event's kind");
        uint8_t kind = tag & 0x07;
        InputEvent& e = re.event;
        e.kind = static_cast<InputEvent::Kind>(kind);
        const bool position = HasPosition(e.kind);
        if (!position && (tag & 0xf8)) r.Fail("bad event tag");
        const int form = (tag >> FORM_SHIFT) & 0x03;
        if (form > DOUBLE) r.Fail("bad position form");
        if (position) {
            int finger = tag >> FINGER_SHIFT;
            if (finger == FINGER_ESCAPE) {
                int64_t id = UnZigZag(r.Varint("finger id"));
                if (id < INT32_MIN || id > INT32_MAX) r.Fail("finger id out of range");
                e.fingerId = static_cast<int>(id);
            } else {
                e.fingerId = finger - 1;
            }
            auto& l = last[e.fingerId];
            if (form == FLOAT) {
                e.canvas.x = r.Float("position");
                e.canvas.y = r.Float("position");
            } else if (form == DOUBLE) {
                e.canvas.x = r.Double("position");
                e.canvas.y = r.Double("position");
            } else {
                l.first += UnZigZag(r.Varint("position"));
                l.second += UnZigZag(r.Varint("position"));
                e.canvas = glm::dvec2(static_cast<double>(l.first), static_cast<double>(l.second)) / InputCapture::GRID_STEPS;
            }
        }
        if (HasKey(e.kind)) {
            uint8_t key = r.Byte("key");
            if (key > static_cast<uint8_t>(Key::P)) r.Fail("unknown key " + std::to_string(key));
            e.key = static_cast<Key>(key);
        }
        rec.events.push_back(re);
    }
    if (r.at != body) r.Fail("bytes after the last event");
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
