/*
 * Plays the blessing's sound and then leaves the spawning to Generate() of the shared body, whose
 * templates FromData fills through ReadPrefabs.
 */
#include "upgrades/blessings/MarimoGenerate.h"

#include "combat/DataReferences.h"
#include "platform/assets/DataNode.h"
#include "upgrades/abilities/UpgradeDataRead.h"

namespace marimo::blessings {

void MarimoGenerate::DoAction() {
    BlessMethodBase::DoAction();
    Generate();
}

std::shared_ptr<MarimoGenerate> MarimoGenerate::FromData(const std::string& name, const DataNode& node,
                                                         const LoadContext& context) {
    // Also lists the two fields that ReadPrefabs reads; a field missing here is refused before it
    // is read.
    node.CheckFields({"kind", "sfx", "_actorPrefab", "_particlePrefab"});
    auto effect = std::make_shared<MarimoGenerate>(name);
    effect->sfx = ReadSoundCue(node, "sfx", context);
    effect->ReadPrefabs(node, context);
    return effect;
}

}  // namespace marimo::blessings
