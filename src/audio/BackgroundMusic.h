#pragma once
// The music state the audio manager keeps for the whole run (one class-wide copy).

#include <memory>

#include "audio/MusicTransition.h"
#include "platform/audio/AudioClip.h"

namespace marimo {

struct BackgroundMusic {
    std::shared_ptr<AudioClip> currentClip;
    // Set only while a transition runs.
    std::shared_ptr<AudioClip> nextClip;
    MusicTransition musicTransition = MusicTransition::EaseSwift;
    float transitionDuration = 0.0f;  // seconds of game time
};

}  // namespace marimo
