#pragma once
// Scales the play's pitch by a factor drawn as VolumeRandomizer draws its own.

#include "audio/AudioObjectComponent.h"

namespace marimo {

class PitchRandomizer : public AudioObjectComponent {
public:
    float valueA = 1.0f;
    float valueB = 2.0f;

    AudioPlayInfo Process(AudioObject& player, AudioPlayInfo info) override;
};

}  // namespace marimo
