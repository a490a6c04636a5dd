/*
 * Resolves the optional asset names in combat data. The member readers handle an absent field,
 * then pass a present one to the free readers, which refuse an empty name and consult the lookup
 * if there is one.
 */
#include "combat/CombatDataRefs.h"

#include "audio/SoundCueLibrary.h"
#include "platform/assets/DataNode.h"
#include "platform/assets/TemplateData.h"

namespace marimo {

CombatDataRefs CombatDataRefs::WithSoundCues(const SoundCueLibrary& cues) {
    CombatDataRefs refs;
    // Held by shared pointer, so copies of the lookup share one library copy, which lives as long
    // as any of them.
    auto library = std::make_shared<const SoundCueLibrary>(cues);
    refs.soundCue = [library](const std::string& name) { return library->Find(name); };
    return refs;
}

std::shared_ptr<AudioObject> CombatDataRefs::ReadSoundCue(const DataNode& node, std::string_view field,
                                                          std::string* nameOut) const {
    if (!node.Has(field)) return nullptr;
    return ReadSoundCueName(node.Child(field), soundCue, nameOut);
}

Template CombatDataRefs::ReadTemplate(const DataNode& node, std::string_view field) const {
    if (!node.Has(field)) return {};
    return ReadTemplateName(node.Child(field), templateExists);
}

std::shared_ptr<AudioObject> ReadSoundCueName(const DataNode& value, const SoundCueLookup& lookup,
                                              std::string* nameOut) {
    const std::string name = value.As<std::string>();
    if (name.empty()) value.Fail("a sound cue name must not be empty");
    // Handed out before the lookup, so the caller gets the name even when there is no lookup.
    if (nameOut) *nameOut = name;
    if (!lookup) return nullptr;
    auto cue = lookup(name);
    if (!cue) value.Fail("no sound cue named \"" + name + "\"");
    return cue;
}

Template ReadTemplateName(const DataNode& value, const TemplateLookup& lookup) {
    const std::string name = value.As<std::string>();
    if (name.empty()) value.Fail("a template name must not be empty");
    // Without a lookup the name passes here unchecked.
    if (lookup && !lookup(name)) value.Fail("no template named \"" + name + "\"");
    return ReadTemplate(value);  // and against the world's templates when data loading ends
}

}  // namespace marimo
