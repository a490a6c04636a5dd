#include "combat/CombatSound.h"

#if __has_include("audio/AudioObject.h")
#include "audio/AudioObject.h"
#define MARIMO_HAS_SOUND_CUES 1
#endif

namespace marimo {

void CombatSound::Play(const std::shared_ptr<AudioObject>& cue) {
#ifdef MARIMO_HAS_SOUND_CUES
    if (cue) cue->Play();
#else
    (void)cue;
#endif
}

}  // namespace marimo
