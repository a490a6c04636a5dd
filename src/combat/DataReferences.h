#pragma once
// Readers of the references a data file holds to assets that other files define (sound cues,
// templates, unit kinds, attack methods, sprites), resolved through the load's context
// (platform/assets/LoadContext.h). A context with no lookup for a kind keeps names of that
// kind unchecked (tools, tests without sound), unless the reader says they must resolve.
// Each raises a DataError at the field's path.

#include <memory>
#include <string>
#include <string_view>

namespace marimo {

class ActorBasicData;
class AttackMethod;
class AudioObject;
class DataNode;
class LoadContext;
struct Template;

// An optional sound-cue field: null when absent or when the context has no cues. The name goes
// to `nameOut` when given. An empty name, or one no cue answers to, is refused.
std::shared_ptr<AudioObject> ReadSoundCue(const DataNode& object, std::string_view field, const LoadContext& context,
                                          std::string* nameOut = nullptr);
// The cue this string node names; null when the context has no cues.
std::shared_ptr<AudioObject> SoundCueNamed(const DataNode& value, const LoadContext& context,
                                           std::string* nameOut = nullptr);

// An optional template field: unset when absent. An empty name, or one the context's
// templateExists does not know, is refused; the name is checked against the world's templates
// too (see platform/assets/TemplateData.h).
Template ReadTemplate(const DataNode& object, std::string_view field, const LoadContext& context);
// The template this string node names, checked the same way.
Template TemplateNamed(const DataNode& value, const LoadContext& context);

// A unit kind or an attack method that must resolve: an effect without its target cannot work,
// so a context that has none refuses every name.
std::shared_ptr<ActorBasicData> ReadUnitKind(const DataNode& object, std::string_view field, const LoadContext& context);
std::shared_ptr<AttackMethod> ReadAttackMethod(const DataNode& object, std::string_view field,
                                               const LoadContext& context);

}  // namespace marimo
