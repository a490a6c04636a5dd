#pragma once
// Marks the play as background music, with the way the music changes.

#include "audio/AudioObjectComponent.h"

namespace marimo {

class AudioBGM : public AudioObjectComponent {
public:
    MusicTransition transition = MusicTransition::EaseSwift;
    float transitionDuration = 0.0f;  // seconds

    AudioPlayInfo Process(AudioObject& player, AudioPlayInfo info) override;
};

}  // namespace marimo
