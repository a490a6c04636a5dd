#pragma once
// One effect player: a child object "soundEffect" of the audio manager holding this and its
// AudioSource. The manager counts the play down in game time and retires the player when it
// has finished; a retired player is kept for reuse, so a play is told apart from the player's
// later plays by its ticket.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"

namespace marimo {

class SoundEffect : public Component {
public:
    using Action = std::function<void()>;

    // The player's source (null once it is gone).
    AudioSource* Source() const { return audioSource.Get(); }
    void SetSource(AudioSource* source) { audioSource = Ref<AudioSource>(source); }
    // The play's own volume factor, before the effects volume.
    float OriginalVolume() const { return originalVolume; }
    void SetOriginalVolume(float volume) { originalVolume = volume; }
    // Planned play time in seconds; +infinity for an endless repeat.
    float Duration() const { return duration; }
    void SetDuration(float seconds) { duration = seconds; }
    // Remaining play time in seconds.
    float Time() const { return time; }
    void SetTime(float seconds) { time = seconds; }
    // The unique tracked copy of its clip.
    bool Singleton() const { return singleton; }
    void SetSingleton(bool value) { singleton = value; }
    // Run when the effect is retired.
    const Action& Callback() const { return _callback; }
    void SetCallback(Action callback) { _callback = std::move(callback); }

    // The source clip's name ("" without one).
    std::string Name() const;
    // The source clip's length in seconds (0 without one).
    float Length() const;
    // The source's position in seconds.
    float PlaybackPosition() const;
    // Time() / Duration(): 1 at the start, falling to 0 (1 for an endless repeat).
    float NormalisedTime() const;

    // Which play the player is on; every start takes a new one.
    uint64_t PlayTicket() const { return ticket_; }
    void TakeNewTicket();

private:
    Ref<AudioSource> audioSource;
    float originalVolume = 1.0f;
    float duration = 0.0f;
    float time = 0.0f;
    bool singleton = false;
    Action _callback;
    uint64_t ticket_ = 0;
};

}  // namespace marimo
