#pragma once
// A reusable sub-chain: runs its own components front to back on the same cue and request.

#include <memory>
#include <vector>

#include "audio/AudioObjectComponent.h"

namespace marimo {

class ComponentTemplate : public AudioObjectComponent {
public:
    std::vector<std::shared_ptr<AudioObjectComponent>> components;

    // An entry that is not set, or the template reached again from inside itself, raises
    // std::invalid_argument naming the cue (and the place).
    AudioPlayInfo Process(AudioObject& player, AudioPlayInfo info) override;

private:
    bool running_ = false;
};

}  // namespace marimo
