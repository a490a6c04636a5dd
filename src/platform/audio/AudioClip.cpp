/*
 * Makes sound clips from Ogg Vorbis files, from samples in memory, or from a note that holds the
 * place of a file still to come. Loading reads the header alone; Data() opens the file again,
 * decodes all of it into data_ and keeps it until ReleaseSamples frees it, so a loaded clip can go
 * through that cycle many times. A streamed clip is refused by Data() and may be late, in which
 * case Arrived() looks at its path until other contents stand there.
 */
#include "platform/audio/AudioClip.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "platform/audio/internal/VorbisFile.h"

namespace marimo {

using internal::VorbisFile;
using internal::VorbisProblem;

namespace {

// Longer than any sound the game has (about 25 minutes of stereo at 44.1 kHz).
constexpr ogg_int64_t MAX_FRAMES = ogg_int64_t{1} << 26;

// Whether the file starts with the late note's mark; false when it cannot be read.
bool IsLateNote(const std::string& path) {
    const size_t size = std::strlen(AudioClip::LATE_NOTE_MARK);
    std::ifstream in(path, std::ios::binary);
    // Sized to the mark, so a file shorter than the mark fails the read and counts as no note.
    std::string head(size, '\0');
    return in.read(head.data(), static_cast<std::streamsize>(size)) && head == AudioClip::LATE_NOTE_MARK;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::LoadStreamed(const std::string& path) {
    std::shared_ptr<AudioClip> clip;
    try {
        clip = Load(path);
    } catch (const AudioClipError&) {
        // The note is looked for only after the Vorbis load has failed; any other bad file keeps
        // its first error.
        if (!IsLateNote(path)) throw;
        clip = FromLateNote(path);
    }
    clip->streamed_ = true;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromLateNote(const std::string& path) {
    const auto fail = [&](const std::string& why) {
        return AudioClipError("cannot load sound clip " + path + ": its late note " + why);
    };
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    text.erase(0, std::strlen(LATE_NOTE_MARK));
    // With exceptions off, broken JSON parses to a discarded value, which is not an object, so the
    // next line catches both cases.
    const nlohmann::json note = nlohmann::json::parse(text, nullptr, false);
    if (!note.is_object()) throw fail("is not one JSON object");
    const auto whole = [&](const char* key, int64_t low, int64_t high) {
        const auto it = note.find(key);
        // A value written as 2.0 is refused too: the JSON library holds it as a float, not an
        // integer.
        if (it == note.end() || !it->is_number_integer()) throw fail(std::string("needs a whole number \"") + key + "\"");
        const int64_t value = it->get<int64_t>();
        if (value < low || value > high)
            throw fail(std::string("\"") + key + "\" must be " + std::to_string(low) + " to " + std::to_string(high));
        return value;
    };
    auto clip = std::shared_ptr<AudioClip>(new AudioClip());
    clip->path_ = path;
    clip->channels_ = static_cast<int>(whole("channels", 1, 2));
    clip->frequency_ = static_cast<int>(whole("frequency", 1, 768000));
    // The upper bound, 67108864 frames, fits an int, so the narrowing cast keeps the value.
    clip->frames_ = static_cast<int>(whole("frames", 1, MAX_FRAMES));
    clip->name_ = std::filesystem::path(path).stem().string();
    clip->late_ = true;
    clip->arrived_ = false;
    return clip;
}

bool AudioClip::Arrived() const {
    // The mark's absence is not enough, since an unreadable or missing file also reads as no note;
    // the file must exist as well. Once true, the answer is kept and the disk is not asked again.
    if (!arrived_ && !IsLateNote(path_)) arrived_ = std::filesystem::exists(path_);
    return arrived_;
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path) {
    const auto fail = [&](const std::string& why) { return AudioClipError("cannot load sound clip " + path + ": " + why); };
    VorbisFile file(path);
    if (!file.open) throw fail(file.problem);
    const vorbis_info* info = ov_info(&file.vf, -1);
    const ogg_int64_t frames = ov_pcm_total(&file.vf, -1);
    if (!info) throw fail(VorbisProblem(OV_EBADHEADER));
    if (info->channels < 1 || info->channels > 2)
        throw fail(std::to_string(info->channels) + " channels (only mono and stereo are played)");
    // ov_pcm_total gives a negative code when it cannot tell the length, so this refuses that
    // along with an empty stream.
    if (frames <= 0 || info->rate <= 0) throw fail("it holds no samples");
    if (frames > MAX_FRAMES) throw fail("too long");

    auto clip = std::shared_ptr<AudioClip>(new AudioClip());
    clip->path_ = path;
    clip->frames_ = static_cast<int>(frames);
    clip->channels_ = info->channels;
    clip->frequency_ = static_cast<int>(info->rate);
    clip->name_ = std::filesystem::path(path).stem().string();
    auto& loaded = Loaded();
    // Entries of clips nobody holds any more are dropped at each load, which keeps the list from
    // growing with dead ones.
    std::erase_if(loaded, [](const std::weak_ptr<AudioClip>& c) { return c.expired(); });
    loaded.push_back(clip);
    return clip;
}

std::vector<std::weak_ptr<AudioClip>>& AudioClip::Loaded() {
    static std::vector<std::weak_ptr<AudioClip>> loaded;
    return loaded;
}

const std::vector<float>& AudioClip::Data() const {
    if (streamed_)
        throw std::logic_error("sound clip " + path_ + " is streamed: it is decoded as it plays, never whole");
    // Samples already held are returned as they are. A clip without a path was made by Create and
    // has no file to decode.
    if (path_.empty() || !data_.empty()) return data_;
    const auto fail = [&](const std::string& why) { return AudioClipError("cannot decode sound clip " + path_ + ": " + why); };
    VorbisFile file(path_);
    if (!file.open) throw fail(file.problem);
    const vorbis_info* info = ov_info(&file.vf, -1);
    const ogg_int64_t frames = ov_pcm_total(&file.vf, -1);
    if (!info || info->channels != channels_ || frames <= 0 || frames > MAX_FRAMES)
        throw fail("the file changed since it was loaded");

    // Decoded into a local vector, so an error halfway leaves data_ empty and the next call starts
    // afresh.
    std::vector<float> samples;
    samples.reserve(static_cast<size_t>(frames) * static_cast<size_t>(channels_));
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        const long got = ov_read_float(&file.vf, &pcm, 4096, &section);
        if (got == 0) break;
        if (got == OV_HOLE) continue;  // a gap in the stream: the decoder picks up after it
        if (got < 0) throw fail(VorbisProblem(static_cast<int>(got)));
        // An Ogg file may chain several streams with their own formats; a change from stereo to
        // mono would break the interleaving.
        const vorbis_info* part = ov_info(&file.vf, section);
        if (!part || part->channels != channels_) throw fail("its channel count changes inside the file");
        if (samples.size() / static_cast<size_t>(channels_) + static_cast<size_t>(got) > static_cast<size_t>(MAX_FRAMES))
            throw fail("too long");
        // The decoder gives one array per channel; this weaves them into frames, so two stereo
        // frames become L0 R0 L1 R1.
        for (long i = 0; i < got; ++i)
            for (int c = 0; c < channels_; ++c) samples.push_back(pcm[c][i]);
    }
    if (samples.empty()) throw fail("it holds no samples");
    // The length now follows what was really decoded: 88200 stereo values make 44100 frames.
    frames_ = static_cast<int>(samples.size() / static_cast<size_t>(channels_));
    data_ = std::move(samples);
    return data_;
}

void AudioClip::ReleaseSamples() const {
    if (path_.empty()) return;
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity, which
    // HeldSampleBytes counts.
    std::vector<float>().swap(data_);
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<float> samples, int channels,
                                             int frequency) {
    if (channels < 1 || channels > 2)
        throw std::invalid_argument("AudioClip '" + name + "': channels must be 1 or 2");
    if (frequency <= 0) throw std::invalid_argument("AudioClip '" + name + "': frequency must be above 0");
    // Stereo needs an even count: 5 values would leave half a frame and are refused.
    if (samples.empty() || samples.size() % channels != 0)
        throw std::invalid_argument("AudioClip '" + name + "': samples must be a non-empty whole number of frames");
    auto clip = std::shared_ptr<AudioClip>(new AudioClip());
    clip->frames_ = static_cast<int>(samples.size() / channels);
    clip->data_ = std::move(samples);
    clip->channels_ = channels;
    clip->frequency_ = frequency;
    clip->name_ = std::move(name);
    return clip;
}

}  // namespace marimo
