#include "enemies/ItemKindData.h"

#include "platform/assets/DataValues.h"
#include "platform/assets/DataFile.h"

namespace marimo {

ItemKindData ItemKindData::FromData(const std::string& name, const DataNode& node, const EnemyDataRefs& refs) {
    if (!node.IsObject()) node.Fail("expected an object, got " + node.TypeName());
    node.CheckFields({"_sprites", "_randomRotationRange", "claimPredelay", "colliderRadius", "linearDamping", "_lifetime",
                      "_fadeDuration", "_pullRange", "_pullSpeed", "feedback"});
    ItemKindData kind;
    kind.name = name;
    DataNode sprites = node.Child("_sprites");
    if (!sprites.IsArray()) sprites.Fail("expected an array of sprite names, got " + sprites.TypeName());
    for (const DataNode& s : sprites.Elements()) {
        kind.sprites.push_back(SpriteNameOf(s));
    }
    if (kind.sprites.empty()) sprites.Fail("needs at least one sprite");
    kind.randomRotationRange = EnemyDataRead::NonNegative(node, "_randomRotationRange");
    kind.claimPredelay = EnemyDataRead::NonNegative(node, "claimPredelay");
    kind.colliderRadius = EnemyDataRead::Positive(node, "colliderRadius");
    kind.linearDamping = EnemyDataRead::NonNegative(node, "linearDamping");
    kind.lifetime = EnemyDataRead::NonNegative(node, "_lifetime");
    if (kind.lifetime > 3600.0f) node.Child("_lifetime").Fail("must be at most 3600 seconds (0 keeps the item until claimed)");
    kind.fadeDuration = EnemyDataRead::NonNegative(node, "_fadeDuration");
    if (kind.lifetime > 0.0f && kind.fadeDuration > kind.lifetime)
        node.Child("_fadeDuration").Fail("must not be longer than _lifetime");
    kind.pullRange = EnemyDataRead::NonNegative(node, "_pullRange");
    if (kind.pullRange > 20.0f) node.Child("_pullRange").Fail("must be at most 20 world units");
    kind.pullSpeed = EnemyDataRead::NonNegative(node, "_pullSpeed");
    if (kind.pullSpeed > 50.0f) node.Child("_pullSpeed").Fail("must be at most 50 world units per second");

    DataNode feedback = node.Child("feedback");
    if (!feedback.IsObject()) feedback.Fail("expected an object, got " + feedback.TypeName());
    feedback.CheckFields({"sfx", "_particlePrefab", "particleGenerateRandomRange"});
    kind.sfx = refs.combat.ReadSoundCue(feedback, "sfx", &kind.sfxName);
    if (feedback.Has("_particlePrefab")) kind.particlePrefab = EnemyDataRead::TemplateName(feedback, "_particlePrefab", refs);
    if (feedback.Has("particleGenerateRandomRange"))
        kind.particleGenerateRandomRange = EnemyDataRead::NonNegative(feedback, "particleGenerateRandomRange");
    return kind;
}

std::vector<ItemKindData> ItemKindData::LoadAll(const DataNode& root, const EnemyDataRefs& refs) {
    if (!root.IsObject()) root.Fail("expected an object, got " + root.TypeName());
    root.CheckFields({"items"});
    DataNode kinds = root.Child("items");
    if (!kinds.IsObject()) kinds.Fail("expected an object of item kinds, got " + kinds.TypeName());
    std::vector<ItemKindData> out;
    for (auto& [name, node] : kinds.Members()) out.push_back(FromData(name, node, refs));
    return out;
}

std::vector<ItemKindData> ItemKindData::LoadFile(const std::string& path, const EnemyDataRefs& refs) {
    DataFile file = DataFile::Load(path);
    return LoadAll(file.Root(), refs);
}

}  // namespace marimo
