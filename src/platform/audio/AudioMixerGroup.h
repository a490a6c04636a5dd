#pragma once
// One group of a mixer: a volume in decibels and a mute switch, under an optional parent group.
// A source routed to a group sounds at its own volume times the group's gain, which is the
// group's own linear gain times its parent's (Master at the top). Made by AudioMixer::AddGroup.

#include <memory>
#include <string>

namespace marimo {

class AudioMixer;

class AudioMixerGroup {
public:
    static constexpr float MIN_DECIBELS = -80.0f;  // silence
    static constexpr float MAX_DECIBELS = 20.0f;

    const std::string& name() const { return name_; }
    // The mixer that owns this group, or null once it is gone.
    std::shared_ptr<AudioMixer> audioMixer() const { return mixer_.lock(); }
    const std::shared_ptr<AudioMixerGroup>& Parent() const { return parent_; }

    float VolumeDecibels() const { return decibels_; }
    // Clamped to MIN_DECIBELS..MAX_DECIBELS; a NaN is ignored.
    void SetVolumeDecibels(float decibels);
    bool Mute() const { return mute_; }
    void SetMute(bool mute) { mute_ = mute; }

    // The linear gain applied to the group's sources: 0 when this group or a parent is muted
    // or at MIN_DECIBELS.
    float EffectiveGain() const;

    // 10^(dB/20), with MIN_DECIBELS and below as 0.
    static float DecibelsToGain(float decibels);

private:
    friend class AudioMixer;
    AudioMixerGroup(std::string name, std::weak_ptr<AudioMixer> mixer, std::shared_ptr<AudioMixerGroup> parent)
        : name_(std::move(name)), mixer_(std::move(mixer)), parent_(std::move(parent)) {}

    std::string name_;
    std::weak_ptr<AudioMixer> mixer_;
    std::shared_ptr<AudioMixerGroup> parent_;
    float decibels_ = 0.0f;
    bool mute_ = false;
};

}  // namespace marimo
