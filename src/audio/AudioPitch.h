#pragma once
// Scales the play's pitch (speed).

#include "audio/AudioObjectComponent.h"

namespace marimo {

class AudioPitch : public AudioObjectComponent {
public:
    float pitch = 1.0f;

    AudioPlayInfo Process(AudioObject& player, AudioPlayInfo info) override;
};

}  // namespace marimo
