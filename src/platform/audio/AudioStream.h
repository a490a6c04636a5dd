#pragma once
// Decodes a streamed clip's file piece by piece, for a source that plays it through a queue of
// device buffers: only the decoder's state and one piece are ever held, however long the
// piece of music. Reading past the end goes on from the start when looping, sample-exact, so a
// loop is as seamless as the file. Main thread (on the web build it runs within the frame).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace marimo {

namespace internal {
class VorbisFile;
}

class AudioStream {
public:
    // Opens the clip's file; a file that has gone or broken since the clip was loaded raises
    // AudioClipError naming it.
    explicit AudioStream(const AudioClip& clip);
    ~AudioStream();
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    // Goes to sample frame `frame` (clamped to the clip).
    void Seek(int64_t frame);
    // Decodes up to `frames` frames, interleaved, into the stream's piece and returns it; shorter
    // only at the end of a clip that does not loop (empty once there).
    const std::vector<float>& Read(int frames, bool loop);
    // The next frame Read gives.
    int64_t Position() const { return position_; }
    int64_t Frames() const { return frames_; }
    int channels() const { return channels_; }
    // Bytes of samples held: the piece last read.
    size_t HeldSampleBytes() const { return piece_.capacity() * sizeof(float); }

private:
    void Fail(const std::string& why) const;

    std::string path_;
    std::unique_ptr<internal::VorbisFile> file_;
    std::vector<float> piece_;
    int64_t frames_ = 0;
    int64_t position_ = 0;
    int channels_ = 1;
};

}  // namespace marimo
