/*
 * Turns a group's decibel volume into linear gain and multiplies it up the parent chain, a mute
 * anywhere ending the walk at 0.
 */
#include "platform/audio/AudioMixerGroup.h"

#include <algorithm>
#include <cmath>

namespace marimo {

void AudioMixerGroup::SetVolumeDecibels(float decibels) {
    if (std::isnan(decibels)) return;
    decibels_ = std::clamp(decibels, MIN_DECIBELS, MAX_DECIBELS);
}

float AudioMixerGroup::DecibelsToGain(float decibels) {
    if (decibels <= MIN_DECIBELS) return 0.0f;
    // Twenty decibels are a factor of ten: -20 gives 0.1, +20 gives 10.
    return std::pow(10.0f, decibels / 20.0f);
}

float AudioMixerGroup::EffectiveGain() const {
    float gain = 1.0f;
    // Walk up rather than recurse: a deep chain costs no stack.
    for (const AudioMixerGroup* g = this; g; g = g->parent_.get()) {
        if (g->mute_) return 0.0f;
        gain *= DecibelsToGain(g->decibels_);
    }
    return gain;
}

}  // namespace marimo
