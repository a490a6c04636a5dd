/*
 * Turns the item section of the data file into one record per kind, holding the item's own values,
 * its body's radius and damping, and its feedback. Checks that span two fields come after both are
 * read. The look and sound are referred to by name, and the feedback's particle settings may be
 * left out.
 */
#include "enemies/ItemKindData.h"

#include "combat/DataReferences.h"
#include "platform/assets/DataFile.h"
#include "platform/assets/DataValues.h"

namespace marimo {

ItemKindData ItemKindData::FromData(const std::string& name, const DataNode& node, const LoadContext& context) {
    node.RequireObject();
    node.CheckFields({"_sprites", "_randomRotationRange", "claimPredelay", "colliderRadius", "linearDamping", "_lifetime",
                      "_fadeDuration", "_pullRange", "_pullSpeed", "feedback"});
    ItemKindData kind;
    kind.name = name;
    DataNode sprites = node.Child("_sprites");
    // The type is checked before the elements are walked, so a single name written without
    // brackets gets a message saying what was expected.
    if (!sprites.IsArray()) sprites.Fail("expected an array of sprite names, got " + sprites.TypeName());
    for (const DataNode& s : sprites.Elements()) {
        kind.sprites.push_back(SpriteNameOf(s));
    }
    // An item picks its look at random from this list, so an empty one is refused while loading.
    if (kind.sprites.empty()) sprites.Fail("needs at least one sprite");
    kind.item._randomRotationRange = ReadAtLeast(node, "_randomRotationRange", 0.0f);
    kind.item.claimPredelay = ReadAtLeast(node, "claimPredelay", 0.0f);
    kind.colliderRadius = ReadAbove(node, "colliderRadius", 0.0f);
    kind.linearDamping = ReadAtLeast(node, "linearDamping", 0.0f);
    // 0 keeps the item until it is claimed.
    kind.item._lifetime = ReadIn(node, "_lifetime", 0.0f, 3600.0f);
    kind.item._fadeDuration = ReadAtLeast(node, "_fadeDuration", 0.0f);
    // A lifetime of 8 with a fade of 10 is refused: the item would appear already faded, at about
    // alpha 0.8. With a lifetime of 0 the item never fades, so any fade length passes.
    if (kind.item._lifetime > 0.0f && kind.item._fadeDuration > kind.item._lifetime)
        node.Child("_fadeDuration").Fail("must not be longer than _lifetime");
    // Zero in either the range or the speed turns the pull off, as the item needs both above zero
    // to move.
    kind.item._pullRange = ReadIn(node, "_pullRange", 0.0f, 20.0f);
    kind.item._pullSpeed = ReadIn(node, "_pullSpeed", 0.0f, 50.0f);

    DataNode feedback = node.Child("feedback");
    feedback.RequireObject();
    feedback.CheckFields({"sfx", "_particlePrefab", "particleGenerateRandomRange"});
    kind.feedback.sfx = ReadSoundCue(feedback, "sfx", context, &kind.sfxName);
    // Both particle fields are optional; a missing one leaves the feedback's default in place.
    if (feedback.Has("_particlePrefab"))
        kind.feedback._particlePrefab = {EnemyDataRead::TemplateName(feedback, "_particlePrefab", context)};
    if (feedback.Has("particleGenerateRandomRange"))
        kind.feedback.particleGenerateRandomRange = ReadAtLeast(feedback, "particleGenerateRandomRange", 0.0f);
    return kind;
}

std::vector<ItemKindData> ItemKindData::Read(const DataNode& kinds, const LoadContext& context) {
    kinds.RequireObject("item kinds");
    std::vector<ItemKindData> out;
    // Records keep the order in which the members are walked, and the member's key becomes the
    // kind's name.
    for (auto& [name, node] : kinds.Members()) out.push_back(FromData(name, node, context));
    return out;
}

}  // namespace marimo
