/*
 * Runs the base blessing action and then the generation inherited from MarimoGenerateBody, so this
 * class only joins the two bases and loads their data.
 */
#include "upgrades/blessings/MarimoGenerate.h"

#include "platform/assets/DataNode.h"
#include "upgrades/abilities/UpgradeDataRefs.h"

namespace marimo::blessings {

void MarimoGenerate::DoAction() {
    BlessMethodBase::DoAction();
    Generate();
}

std::shared_ptr<MarimoGenerate> MarimoGenerate::FromData(const std::string& name, const DataNode& node,
                                                         const UpgradeDataRefs& refs) {
    node.CheckFields({"kind", "sfx", "_actorPrefab", "_particlePrefab"});
    auto effect = std::make_shared<MarimoGenerate>(name);
    effect->sfx = refs.ReadSoundCue(node, "sfx");
    // The inherited body reads its own prefab fields, which CheckFields must still list above.
    effect->ReadPrefabs(node, refs);
    return effect;
}

}  // namespace marimo::blessings
