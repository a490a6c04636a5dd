#pragma once
// One step of a sound cue's processing chain. A component asset may sit in the chains of many
// cues, so one that keeps state keeps it per cue.

#include "audio/AudioPlayInfo.h"

namespace marimo {

class AudioObject;

class AudioObjectComponent {
public:
    virtual ~AudioObjectComponent() = default;
    // The request to hand to the next step; `player` is the cue being played.
    virtual AudioPlayInfo Process(AudioObject& player, AudioPlayInfo info) = 0;
};

}  // namespace marimo
