#pragma once
// One play request of a sound cue: made with neutral values by AudioObject::Play, shaped by
// the cue's components, then handed to the audio manager.

#include <functional>

#include "audio/MusicTransition.h"
#include "platform/core/Transform.h"

namespace marimo {

struct AudioPlayInfo {
    float volume = 1.0f;
    float pitch = 1.0f;  // 1 = normal speed
    bool isBGM = false;
    glm::vec2 location{0.0f, 0.0f};  // world units
    std::function<void()> callback;   // run when the effect is retired
    MusicTransition transition = MusicTransition::EaseSwift;
    float transitionDuration = 0.0f;  // seconds
    float playbackPosition = 0.0f;    // seconds into the music clip
};

}  // namespace marimo
