#include "combat/CombatDataRefs.h"

#include "audio/SoundCueLibrary.h"

namespace marimo {

CombatDataRefs CombatDataRefs::WithSoundCues(const SoundCueLibrary& cues) {
    CombatDataRefs refs;
    auto library = std::make_shared<const SoundCueLibrary>(cues);
    refs.soundCue = [library](const std::string& name) { return library->Find(name); };
    return refs;
}

}  // namespace marimo
