/*
 * Threads the request through the nested components and returns what the last one made of it, or
 * the request unchanged when the list is empty.
 */
#include "audio/ComponentTemplate.h"

#include <stdexcept>
#include <string>

#include "audio/AudioObject.h"

namespace marimo {

AudioPlayInfo ComponentTemplate::Process(AudioObject& player, AudioPlayInfo info) {
    // A template reached again from inside itself would recurse without end.
    if (running_)
        throw std::invalid_argument("sound cue '" + player.name + "': a component template contains itself");
    // Clears the flag on every way out, exceptions included; otherwise one failed play would make
    // all later ones report a template containing itself.
    struct Running {
        bool& flag;
        explicit Running(bool& f) : flag(f) { flag = true; }
        ~Running() { flag = false; }
    } running(running_);
    for (size_t i = 0; i < components.size(); ++i) {
        if (!components[i])
            throw std::invalid_argument("sound cue '" + player.name + "': entry " + std::to_string(i) +
                                        " of a component template is not set");
        info = components[i]->Process(player, std::move(info));
    }
    return info;
}

}  // namespace marimo
