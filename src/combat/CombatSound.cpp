/*
 * Forwards to the cue's own Play, so callers need no null check.
 */
#include "combat/CombatSound.h"

#include "audio/AudioObject.h"

namespace marimo {

void CombatSound::Play(const std::shared_ptr<AudioObject>& cue) {
    if (cue) cue->Play();
}

}  // namespace marimo
