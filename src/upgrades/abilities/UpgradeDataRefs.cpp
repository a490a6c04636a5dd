/*
 * Turns names in effect data into shared assets or checked names, using lookup functions the
 * caller supplies. Each reader fetches the field, checks it and reports failure on that field's
 * node. An unset lookup is fatal for unit kinds and attack methods, but only skips the existence
 * check for sprites.
 */
#include "upgrades/abilities/UpgradeDataRefs.h"

#include "combat/ActorBasicData.h"
#include "combat/AttackMethod.h"
#include "combat/CombatDataRefs.h"
#include "platform/assets/DataNode.h"
#include "platform/core/World.h"

namespace marimo {

namespace {

// Rejects an empty name before any lookup runs, so the error says what is wrong instead of
// reporting an asset with a blank name.
std::string ReadName(const DataNode& node, const char* field, const char* what) {
    DataNode value = node.Child(field);
    std::string name = value.As<std::string>();
    if (name.empty()) value.Fail(std::string("a ") + what + " name must not be empty");
    return name;
}

}  // namespace

std::shared_ptr<ActorBasicData> UpgradeDataRefs::ReadUnitKind(const DataNode& node, const char* field) const {
    const std::string name = ReadName(node, field, "unit kind");
    // An unset lookup and an unknown name both end as null and so raise the same error.
    std::shared_ptr<ActorBasicData> data = actorBasicData ? actorBasicData(name) : nullptr;
    if (!data) node.Child(field).Fail("no unit kind named \"" + name + "\"");
    return data;
}

std::shared_ptr<AttackMethod> UpgradeDataRefs::ReadAttackMethod(const DataNode& node, const char* field) const {
    const std::string name = ReadName(node, field, "attack method");
    std::shared_ptr<AttackMethod> method = attackMethod ? attackMethod(name) : nullptr;
    if (!method) node.Child(field).Fail("no attack method named \"" + name + "\"");
    return method;
}

std::shared_ptr<AudioObject> UpgradeDataRefs::ReadSoundCue(const DataNode& node, const char* field) const {
    // Only an absent field means no cue; a field that is present goes on to ReadSoundCueName,
    // together with the lookup.
    if (!node.Has(field)) return nullptr;
    return ReadSoundCueName(node.Child(field), soundCue);
}

std::string UpgradeDataRefs::ReadTemplate(const DataNode& node, const char* field, bool required) const {
    // When required is true the absent case is not caught here, so Child is asked for the field
    // regardless.
    if (!required && !node.Has(field)) return {};
    return ReadTemplateName(node.Child(field), templateExists).name;
}

std::string UpgradeDataRefs::ReadSprite(const DataNode& node, const char* field) const {
    const std::string name = ReadName(node, field, "sprite");
    if (spriteExists && !spriteExists(name)) node.Child(field).Fail("no sprite named \"" + name + "\"");
    return name;
}

float ReadNonNegative(const DataNode& node, const char* field) {
    const float value = node.Get<float>(field);
    // Written as a negated comparison so that NaN is refused too: value < 0 would be false for NaN
    // and let it through.
    if (!(value >= 0.0f)) node.Child(field).Fail("must be 0 or more");
    return value;
}

DataNode ReadObjectField(const DataNode& node, const char* field, const char* what) {
    DataNode child = node.Child(field);
    if (!child.IsObject()) child.Fail(std::string("expected an object of ") + what + ", got " + child.TypeName());
    return child;
}

}  // namespace marimo
