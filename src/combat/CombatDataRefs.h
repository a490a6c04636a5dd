#pragma once
// How combat data files resolve their references to other assets while loading. Each lookup is
// optional: without one, cue names are kept unchecked (tools, tests without sound); template
// names are still checked against the world's templates when a world exists.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace marimo {

class AudioObject;
class DataNode;
class SoundCueLibrary;
struct Template;

using SoundCueLookup = std::function<std::shared_ptr<AudioObject>(const std::string& name)>;
using TemplateLookup = std::function<bool(const std::string& name)>;

struct CombatDataRefs {
    // The sound cue of that name, or null when there is none (a dangling reference).
    SoundCueLookup soundCue;
    // Whether a template of that name is registered: a check at once, on top of the world's
    // own (see platform/assets/TemplateData.h), for tools that load data with no world.
    TemplateLookup templateExists;

    // Cue names resolve to the game's sound cues, so the loaded kinds and attack methods play
    // them. The lookup keeps its own copy of the library's list; the cues themselves are shared.
    static CombatDataRefs WithSoundCues(const SoundCueLibrary& cues);

    // An optional sound-cue field: null when absent or when there is no cue lookup. The name
    // goes to `nameOut` when given. An empty name, or one no cue answers to (a dangling
    // reference), raises a DataError at the field.
    std::shared_ptr<AudioObject> ReadSoundCue(const DataNode& node, std::string_view field,
                                              std::string* nameOut = nullptr) const;
    // An optional template field: unset when absent. An empty name, or one the templateExists
    // lookup does not know, raises a DataError at the field; the name is then checked against
    // the world's templates too (see platform/assets/TemplateData.h).
    Template ReadTemplate(const DataNode& node, std::string_view field) const;
};

// The readers behind CombatDataRefs', for the other reference sets that hold the same lookups
// (an empty lookup checks nothing).
// The cue this field names (which must be present); null without a lookup.
std::shared_ptr<AudioObject> ReadSoundCueName(const DataNode& value, const SoundCueLookup& lookup,
                                              std::string* nameOut = nullptr);
// The template this string node names.
Template ReadTemplateName(const DataNode& value, const TemplateLookup& lookup);

}  // namespace marimo
