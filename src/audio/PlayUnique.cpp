/*
 * Stops during the chain, while the cue still remembers its previous play.
 */
#include "audio/PlayUnique.h"

#include "audio/AudioObject.h"

namespace marimo {

AudioPlayInfo PlayUnique::Process(AudioObject& player, AudioPlayInfo info) {
    player.Stop();
    return info;
}

}  // namespace marimo
