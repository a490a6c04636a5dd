#pragma once
// Stops the cue's previous effect before the new one starts.

#include "audio/AudioObjectComponent.h"

namespace marimo {

class PlayUnique : public AudioObjectComponent {
public:
    AudioPlayInfo Process(AudioObject& player, AudioPlayInfo info) override;
};

}  // namespace marimo
