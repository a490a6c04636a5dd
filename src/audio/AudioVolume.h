#pragma once
// Scales the play's volume.

#include "audio/AudioObjectComponent.h"

namespace marimo {

class AudioVolume : public AudioObjectComponent {
public:
    float volume = 1.0f;

    AudioPlayInfo Process(AudioObject& player, AudioPlayInfo info) override;
};

}  // namespace marimo
