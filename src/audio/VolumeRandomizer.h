#pragma once
// Scales the play's volume by a factor drawn uniformly between the two values (either order,
// both ends included) from sound's own random source, so sound never moves the game's draws.

#include "audio/AudioObjectComponent.h"

namespace marimo {

class VolumeRandomizer : public AudioObjectComponent {
public:
    float valueA = 0.0f;
    float valueB = 1.0f;

    AudioPlayInfo Process(AudioObject& player, AudioPlayInfo info) override;

    // Uniform in [min(a, b), max(a, b)], both ends included.
    static float DrawBetween(float a, float b);
};

}  // namespace marimo
