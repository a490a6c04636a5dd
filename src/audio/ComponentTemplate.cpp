#include "audio/ComponentTemplate.h"

#include <stdexcept>
#include <string>

#include "audio/AudioObject.h"

namespace marimo {

AudioPlayInfo ComponentTemplate::Process(AudioObject& player, AudioPlayInfo info) {
    for (size_t i = 0; i < components.size(); ++i) {
        if (!components[i])
            throw std::invalid_argument("sound cue '" + player.name + "': entry " + std::to_string(i) +
                                        " of a component template is not set");
        info = components[i]->Process(player, std::move(info));
    }
    return info;
}

}  // namespace marimo
