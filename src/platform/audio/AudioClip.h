#pragma once
// A decoded sound: interleaved float PCM, shared by every source that plays it. Clips are
// immutable once made and handed around as std::shared_ptr<AudioClip>; the sound system uploads
// each one to the device the first time a source plays it. A clip loaded from a file then lets
// its samples go (the device holds them, and the file can give them again), so a sound is held
// once, not twice; its length, channels and rate stay.

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace marimo {

// A clip file that is missing, unreadable or not a sound; the message names the file.
class AudioClipError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AudioClip {
public:
    // An Ogg Vorbis file (the game's sounds are all .ogg). The clip's name is the file name
    // without folder and extension ("assets/sounds/hit.ogg" -> "hit"). Its header is read (and
    // checked) now, raising AudioClipError naming the file; the samples are decoded on first use
    // (Data()), so start-up does not pay for music nobody has heard yet.
    static std::shared_ptr<AudioClip> Load(const std::string& path);
    // The same, for long music: a source plays it through a short queue of buffers decoded as
    // it plays (AudioStream), so the whole piece is never in memory; Data() refuses it.
    // Music may also come after the start (the web page downloads it after the first frame):
    // its file is then, for now, a note of what is coming (LATE_NOTE_MARK, then one JSON
    // object: "channels", "frequency", "frames"), and the clip is late. A source playing a late
    // clip keeps its clock in silence and starts the sound where it would be once the real file
    // stands in the note's place (Arrived()). A note that cannot be read is an AudioClipError.
    static std::shared_ptr<AudioClip> LoadStreamed(const std::string& path);
    static constexpr const char* LATE_NOTE_MARK = "marimo-late-sound\n";
    // A clip made from samples already in memory (tools, tests). `samples` is interleaved,
    // its size a multiple of `channels` (1 or 2); `frequency` in Hz. Bad shapes raise
    // std::invalid_argument naming the clip.
    static std::shared_ptr<AudioClip> Create(std::string name, std::vector<float> samples, int channels,
                                             int frequency);

    const std::string& name() const { return name_; }
    // Seconds at pitch 1.
    float length() const { return frequency_ > 0 ? static_cast<float>(frames_) / frequency_ : 0.0f; }
    // Sample frames (one value per channel each).
    int samples() const { return frames_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // The samples, decoded on the first call for a loaded clip, and again after the sound system
    // has let them go (main thread). A file that has become unreadable since Load raises
    // AudioClipError naming it.
    const std::vector<float>& Data() const;
    // Bytes of samples this clip holds in memory now (0 for a loaded clip not decoded yet or
    // already handed to the device).
    size_t HeldSampleBytes() const { return data_.capacity() * sizeof(float); }
    bool streamed() const { return streamed_; }
    // Its file was a note when loaded (see LoadStreamed).
    bool late() const { return late_; }
    // True once a late clip's real file is in place (checked on the file until then; main
    // thread); always true for any other clip.
    bool Arrived() const;
    // The file a loaded clip came from ("" for one made from samples).
    const std::string& path() const { return path_; }

private:
    friend class AudioSystem;
    AudioClip() = default;
    static std::shared_ptr<AudioClip> FromLateNote(const std::string& path);
    // The device has its own copy now: a loaded clip frees its samples (Data() decodes them again
    // if another device asks); a clip made from samples keeps them, having no file to read.
    void ReleaseSamples() const;
    // Every clip loaded from a file and still held somewhere, in load order: the sound system
    // puts them on its device when a scene has been built.
    static std::vector<std::weak_ptr<AudioClip>>& Loaded();

    std::string name_;
    mutable std::vector<float> data_;
    std::string path_;  // the file of a loaded clip; empty for one made from samples
    mutable int frames_ = 0;
    int channels_ = 1;
    int frequency_ = 44100;
    bool streamed_ = false;
    bool late_ = false;
    mutable bool arrived_ = true;
};

}  // namespace marimo
