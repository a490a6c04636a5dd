/*
 * Connects the shared marimo-placing code to the ability interface: FromData fills the prefabs
 * through ReadPrefabs, and each later OnActive calls Generate, which reads them.
 */
#include "upgrades/abilities/MarimoGenerate.h"

#include "platform/assets/DataNode.h"

namespace marimo::abilities {

void MarimoGenerate::OnActive() { Generate(); }

std::shared_ptr<MarimoGenerate> MarimoGenerate::FromData(const std::string& name, const DataNode& node,
                                                         const LoadContext& context) {
    node.CheckFields({"kind", "_actorPrefab", "_particlePrefab"});
    auto effect = std::make_shared<MarimoGenerate>(name);
    effect->ReadPrefabs(node, context);
    return effect;
}

}  // namespace marimo::abilities
