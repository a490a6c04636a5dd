#include "audio/VolumeRandomizer.h"

#include <algorithm>

#include "platform/core/Random.h"
#include "platform/core/RandomSource.h"

namespace marimo {

float VolumeRandomizer::DrawBetween(float a, float b) {
    float lo = std::min(a, b);
    float hi = std::max(a, b);
    if (lo == hi) return lo;
    // Dividing by the largest raw value, not one past it, lets the top end be drawn too.
    double u = static_cast<double>(Random::AudioSource().NextUInt()) / 4294967295.0;
    return std::clamp(static_cast<float>(lo + (hi - lo) * u), lo, hi);
}

AudioPlayInfo VolumeRandomizer::Process(AudioObject&, AudioPlayInfo info) {
    info.volume = DrawBetween(valueA, valueB) * info.volume;
    return info;
}

}  // namespace marimo
