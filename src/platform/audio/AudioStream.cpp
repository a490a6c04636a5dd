/*
 * Decodes a clip's Vorbis file into interleaved float pieces, reading on from wherever the last
 * read or seek left off. The constructor checks the opened file against the clip's channels and
 * length, and the read loop relies on both. The returned piece is one reused vector, so the next
 * read overwrites it.
 */
#include "platform/audio/AudioStream.h"

#include <algorithm>

#include "platform/audio/internal/VorbisFile.h"

namespace marimo {

AudioStream::AudioStream(const AudioClip& clip)
    : path_(clip.path()), frames_(clip.samples()), channels_(clip.channels()) {
    if (path_.empty()) throw AudioClipError("cannot stream sound clip '" + clip.name() + "': it has no file");
    file_ = std::make_unique<internal::VorbisFile>(path_);
    if (!file_->open) Fail(file_->problem);
    // Read indexes one decoded channel per clip channel and wraps at frames_, so a file with other
    // numbers could send it out of bounds or loop it at the wrong place.
    const vorbis_info* info = ov_info(&file_->vf, -1);
    if (!info || info->channels != channels_ || ov_pcm_total(&file_->vf, -1) != frames_)
        Fail("the file changed since it was loaded");
}

AudioStream::~AudioStream() = default;

void AudioStream::Fail(const std::string& why) const {
    throw AudioClipError("cannot stream sound clip " + path_ + ": " + why);
}

void AudioStream::Seek(int64_t frame) {
    frame = std::clamp<int64_t>(frame, 0, frames_);
    if (frame == position_) return;
    if (const int code = ov_pcm_seek(&file_->vf, frame); code != 0) Fail(internal::VorbisProblem(code));
    position_ = frame;
}

const std::vector<float>& AudioStream::Read(int frames, bool loop) {
    piece_.clear();
    piece_.reserve(static_cast<size_t>(std::max(frames, 0)) * static_cast<size_t>(channels_));
    int wanted = frames;
    int section = 0;
    while (wanted > 0) {
        if (position_ >= frames_) {
            if (!loop || frames_ == 0) break;
            if (const int code = ov_pcm_seek(&file_->vf, 0); code != 0) Fail(internal::VorbisProblem(code));
            position_ = 0;
        }
        // Asking stops at the clip's end, so the wrap falls on an exact frame: at 9000 of 10000
        // with 8192 wanted, it takes at most 1000, seeks to 0 and goes on for the rest.
        const int ask = static_cast<int>(std::min<int64_t>(wanted, frames_ - position_));
        float** pcm = nullptr;
        const long got = ov_read_float(&file_->vf, &pcm, ask, &section);
        if (got == OV_HOLE) continue;  // a gap in the stream: the decoder picks up after it
        if (got < 0) Fail(internal::VorbisProblem(static_cast<int>(got)));
        if (got == 0) {
            // The file ended before its stated length: it goes on from the start (or ends).
            if (position_ == 0) break;
            position_ = frames_;
            continue;
        }
        for (long i = 0; i < got; ++i)
            for (int c = 0; c < channels_; ++c) piece_.push_back(pcm[c][i]);
        position_ += got;
        wanted -= static_cast<int>(got);
    }
    return piece_;
}

}  // namespace marimo
