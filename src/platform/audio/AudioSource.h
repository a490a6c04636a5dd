#pragma once
// A sound source on a scene object: plays one clip at a volume and pitch, once or looping,
// through an optional mixer group. Works the same with a device, the loopback device or none
// at all (silent: playback is then kept on a clock that follows the frames, so positions,
// is-playing and the end of a clip behave as with sound).
//
// The source takes a device voice only while it plays or is paused; when more sources play
// than there are voices, the least important playing one (highest `priority` number) gives its
// voice up. Setters take effect at once. Main thread only.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixerGroup.h"
#include "platform/audio/AudioRolloffMode.h"
#include "platform/audio/AudioStream.h"
#include "platform/core/Component.h"

namespace marimo {

class AudioSystem;

class AudioSource : public Component {
public:
    static constexpr int HIGHEST_PRIORITY = 0;
    static constexpr int LOWEST_PRIORITY = 256;
    static constexpr float MIN_PITCH = -3.0f;
    static constexpr float MAX_PITCH = 3.0f;
    // A streamed clip plays through this many device buffers of this many frames each, refilled
    // every frame (and between the pieces of a long loopback render).
    static constexpr int STREAM_BUFFERS = 4;
    static constexpr int STREAM_FRAMES = 8192;

    AudioSource() = default;
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    // A different clip stops the source first.
    void SetClip(std::shared_ptr<AudioClip> clip);
    float volume() const { return volume_; }
    // 0..1 (clamped).
    void SetVolume(float volume);
    float pitch() const { return pitch_; }
    // Speed factor, clamped to MIN_PITCH..MAX_PITCH. The device cannot play backwards: a pitch
    // at or below 0 holds the sound where it is.
    void SetPitch(float pitch);
    // The playback position in seconds; while stopped, where the next Play starts.
    float time() const;
    // Clamped to 0..the clip's length.
    void SetTime(float seconds);
    bool loop() const { return loop_; }
    void SetLoop(bool loop);
    // 0 = plain stereo (no placement), 1 = placed at the object in the world.
    float spatialBlend() const { return spatialBlend_; }
    void SetSpatialBlend(float blend);
    // 0 (most important) .. 256 (least); 128 by default.
    int priority() const { return priority_; }
    void SetPriority(int priority);
    AudioRolloffMode rolloffMode() const { return rolloffMode_; }
    void SetRolloffMode(AudioRolloffMode mode);
    float minDistance() const { return minDistance_; }
    void SetMinDistance(float distance);
    float maxDistance() const { return maxDistance_; }
    void SetMaxDistance(float distance);
    bool mute() const { return mute_; }
    void SetMute(bool mute);
    const std::shared_ptr<AudioMixerGroup>& outputAudioMixerGroup() const { return group_; }
    void SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group);
    // Start the clip when the component is enabled.
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool play) { playOnAwake_ = play; }

    // Starts the clip from the position set with SetTime since the last start, else from its
    // beginning (a playing or paused source restarts). Without a clip nothing happens.
    void Play();
    // Starts every source as Play() does, all on the same output sample (layers of one piece).
    static void PlayTogether(const std::vector<AudioSource*>& sources);
    // Stops and rewinds.
    void Stop();
    // Holds the position; isPlaying() is false until UnPause().
    void Pause();
    void UnPause();
    bool isPlaying() const;
    bool isPaused() const { return state_ == State::Paused; }

    // The gain the device applies: volume times the group's gain, 0 when muted.
    float EffectiveGain() const;
    // Bytes a streamed clip's play holds now (its device buffers and the decoder's piece); 0 for
    // a clip played whole, or when not playing.
    size_t StreamHeldBytes() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;
    enum class State { Stopped, Playing, Paused };

    // Pushes every property to the voice (after taking one).
    void ApplyAll();
    void ApplyGain();
    void ApplySpatial();
    // Called by the system once a frame.
    void Tick(float unscaledDeltaTime);
    void LoseVoice();
    // The silent clock: moves the position on, wrapping or ending as the clip would; false once
    // it has ended.
    bool RunClock(float unscaledDeltaTime);
    // A late clip's file has landed: the sound starts where its clock is.
    void StartArrived();
    AudioSystem* System() const;
    // Streaming: (re)starts the queue at `seconds`; false when nothing could be queued.
    bool StartStream(float seconds);
    // Decodes the next piece into `buffer` and queues it; false at the end (or on an error).
    bool QueueNext(unsigned buffer);
    // Takes back the buffers the device has played and queues them again with what follows.
    void Refill();

    mutable AudioSystem* system_ = nullptr;
    unsigned voice_ = 0;  // device source name; 0 = none
    std::shared_ptr<AudioClip> clip_;
    std::shared_ptr<AudioMixerGroup> group_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    float spatialBlend_ = 0.0f;
    float minDistance_ = 1.0f;
    float maxDistance_ = 500.0f;
    float appliedGain_ = -1.0f;
    int priority_ = 128;
    AudioRolloffMode rolloffMode_ = AudioRolloffMode::Logarithmic;
    bool loop_ = false;
    bool mute_ = false;
    bool playOnAwake_ = true;
    bool registered_ = false;
    mutable State state_ = State::Stopped;
    uint64_t startSerial_ = 0;  // orders the starts: the oldest loses its voice first
    float startAt_ = 0.0f;     // where the next Play starts
    double position_ = 0.0;    // the clock of a silent source
    std::unique_ptr<AudioStream> stream_;     // while a streamed clip plays
    unsigned streamBuffers_[STREAM_BUFFERS] = {};
    std::deque<int> queuedFrames_;  // frames in each queued buffer, oldest first
    int64_t playedFrames_ = 0;      // clip frames before the oldest queued buffer (not wrapped)
    bool streamEnded_ = false;      // a clip that does not loop has been read to its end
    bool awaitingClip_ = false;     // playing a late clip that has not arrived: on the silent clock
    // While PlayTogether runs: the voices to start at once instead of one by one.
    static inline std::vector<unsigned>* deferredStarts_ = nullptr;
    void StartVoice();
};

}  // namespace marimo
