/*
 * Makes sound clips from files or from samples in memory. Load reads only the header and records
 * the path; the first Data call reopens the file, decodes it and clears that path. Create stores
 * its samples at once and leaves the path empty, so an empty pendingPath_ means the samples are
 * ready.
 */
#include "platform/audio/AudioClip.h"

#include <sndfile.h>

#include <filesystem>

namespace marimo {

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        // The error_code overload keeps exists from throwing and hiding the real failure.
        std::error_code ignored;
        std::string why = std::filesystem::exists(path, ignored) ? sf_strerror(nullptr) : "no such file";
        throw AudioClipError("cannot load sound clip " + path + ": " + why);
    }
    // Closes the file on every way out, including the throws below.
    struct Closer {
        SNDFILE* f;
        ~Closer() { sf_close(f); }
    } closer{file};
    if (info.channels < 1 || info.channels > 2)
        throw AudioClipError("cannot load sound clip " + path + ": " + std::to_string(info.channels) +
                             " channels (only mono and stereo are played)");
    if (info.frames <= 0 || info.samplerate <= 0)
        throw AudioClipError("cannot load sound clip " + path + ": it holds no samples");
    // The limit is 67,108,864 frames, about 25 minutes at 44100 Hz, and keeps the cast to int in
    // range.
    if (info.frames > (1 << 26)) throw AudioClipError("cannot load sound clip " + path + ": too long");

    auto clip = std::shared_ptr<AudioClip>(new AudioClip());
    clip->pendingPath_ = path;
    clip->frames_ = static_cast<int>(info.frames);
    clip->channels_ = info.channels;
    clip->frequency_ = info.samplerate;
    clip->name_ = std::filesystem::path(path).stem().string();
    return clip;
}

const std::vector<float>& AudioClip::Data() const {
    if (pendingPath_.empty()) return data_;
    const std::string path = pendingPath_;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) throw AudioClipError("cannot decode sound clip " + path + ": " + sf_strerror(nullptr));
    struct Closer {
        SNDFILE* f;
        ~Closer() { sf_close(f); }
    } closer{file};
    if (info.channels != channels_ || info.frames <= 0 || info.frames > (1 << 26))
        throw AudioClipError("cannot decode sound clip " + path + ": the file changed since it was loaded");
    // Decoded into a local, so a failure leaves the clip pending and a later call tries again.
    std::vector<float> samples(static_cast<size_t>(info.frames) * info.channels);
    sf_count_t got = sf_readf_float(file, samples.data(), info.frames);
    if (got <= 0) throw AudioClipError("cannot decode sound clip " + path + ": " + sf_strerror(file));
    // Fewer frames may arrive than the header promised: 900 of 1000 stereo frames leave 1800
    // floats, and frames_ drops to 900, so length() can change here.
    samples.resize(static_cast<size_t>(got) * info.channels);
    data_ = std::move(samples);
    frames_ = static_cast<int>(got);
    pendingPath_.clear();
    return data_;
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<float> samples, int channels,
                                             int frequency) {
    if (channels < 1 || channels > 2)
        throw std::invalid_argument("AudioClip '" + name + "': channels must be 1 or 2");
    if (frequency <= 0) throw std::invalid_argument("AudioClip '" + name + "': frequency must be above 0");
    // Five stereo samples are refused; six make three frames. The channel check above rules out a
    // zero divisor.
    if (samples.empty() || samples.size() % channels != 0)
        throw std::invalid_argument("AudioClip '" + name + "': samples must be a non-empty whole number of frames");
    auto clip = std::shared_ptr<AudioClip>(new AudioClip());
    // Counted before the move takes the samples away.
    clip->frames_ = static_cast<int>(samples.size() / channels);
    clip->data_ = std::move(samples);
    clip->channels_ = channels;
    clip->frequency_ = frequency;
    clip->name_ = std::move(name);
    return clip;
}

}  // namespace marimo
