#include "combat/CombatDataRefs.h"

#include "audio/SoundCueLibrary.h"
#include "platform/assets/DataNode.h"

namespace marimo {

CombatDataRefs CombatDataRefs::WithSoundCues(const SoundCueLibrary& cues) {
    CombatDataRefs refs;
    auto library = std::make_shared<const SoundCueLibrary>(cues);
    refs.soundCue = [library](const std::string& name) { return library->Find(name); };
    return refs;
}

std::shared_ptr<AudioObject> CombatDataRefs::ReadSoundCue(const DataNode& node, std::string_view field,
                                                          std::string* nameOut) const {
    if (!node.Has(field)) return nullptr;
    DataNode value = node.Child(field);
    const std::string name = value.As<std::string>();
    if (name.empty()) value.Fail("a sound cue name must not be empty");
    if (nameOut) *nameOut = name;
    if (!soundCue) return nullptr;
    auto cue = soundCue(name);
    if (!cue) value.Fail("no sound cue named \"" + name + "\"");
    return cue;
}

}  // namespace marimo
