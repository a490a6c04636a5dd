/*
 * Turns names held in data nodes into shared assets or templates, failing on the node that holds
 * the bad name. Sound cues and templates are optional, and their names pass this stage unchecked
 * when the context has no lookup for them; unit kinds and attack methods must resolve. For the
 * optional kinds, the field readers only test for presence and pass the child node on, so both
 * entry points apply the same checks.
 */
#include "combat/DataReferences.h"

#include "audio/AudioObject.h"
#include "combat/ActorBasicData.h"
#include "combat/AttackMethod.h"
#include "platform/assets/DataNode.h"
#include "platform/assets/LoadContext.h"
#include "platform/assets/TemplateData.h"

namespace marimo {

namespace {

// The name in the field; `what` names the kind of asset in the error.
std::string NameIn(const DataNode& value, const char* what) {
    std::string name = value.As<std::string>();
    if (name.empty()) value.Fail(std::string("a ") + what + " name must not be empty");
    return name;
}

// Never asks context.Knows, so a missing lookup and an unknown name both end in Fail instead of a
// null result.
template <class T>
std::shared_ptr<T> Resolved(const DataNode& object, std::string_view field, const LoadContext& context,
                            const char* what) {
    const DataNode value = object.Child(field);
    const std::string name = NameIn(value, what);
    std::shared_ptr<T> found = context.Find<T>(name);
    if (!found) value.Fail(std::string("no ") + what + " named \"" + name + "\"");
    return found;
}

}  // namespace

std::shared_ptr<AudioObject> ReadSoundCue(const DataNode& object, std::string_view field, const LoadContext& context,
                                          std::string* nameOut) {
    // An absent field leaves nameOut untouched, so the caller's earlier value stays.
    if (!object.Has(field)) return nullptr;
    return SoundCueNamed(object.Child(field), context, nameOut);
}

std::shared_ptr<AudioObject> SoundCueNamed(const DataNode& value, const LoadContext& context, std::string* nameOut) {
    const std::string name = NameIn(value, "sound cue");
    // Stored before the lookup, so the caller still gets the name when the context has no cues and
    // the result is null.
    if (nameOut) *nameOut = name;
    if (!context.Knows<AudioObject>()) return nullptr;
    auto cue = context.Find<AudioObject>(name);
    if (!cue) value.Fail("no sound cue named \"" + name + "\"");
    return cue;
}

Template ReadTemplate(const DataNode& object, std::string_view field, const LoadContext& context) {
    if (!object.Has(field)) return {};
    return TemplateNamed(object.Child(field), context);
}

Template TemplateNamed(const DataNode& value, const LoadContext& context) {
    const std::string name = NameIn(value, "template");
    // With templateExists unset, this test is skipped and the name waits for the later check.
    if (context.templateExists && !context.templateExists(name)) value.Fail("no template named \"" + name + "\"");
    return ReadTemplate(value);  // and against the world's templates when data loading ends
}

std::shared_ptr<ActorBasicData> ReadUnitKind(const DataNode& object, std::string_view field, const LoadContext& context) {
    return Resolved<ActorBasicData>(object, field, context, "unit kind");
}

std::shared_ptr<AttackMethod> ReadAttackMethod(const DataNode& object, std::string_view field,
                                               const LoadContext& context) {
    return Resolved<AttackMethod>(object, field, context, "attack method");
}

}  // namespace marimo
