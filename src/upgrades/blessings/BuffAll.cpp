/*
 * Gives every active marimo a timed buff, with an optional particle effect where it stands.
 * FromData fills the fields from a data node before DoAction can use them, and the base action
 * runs first.
 */
#include "upgrades/blessings/BuffAll.h"

#include <vector>

#include "combat/Actor.h"
#include "platform/assets/DataNode.h"
#include "platform/core/Transform.h"
#include "squad/MarimoActor.h"
#include "upgrades/abilities/UpgradeDataRefs.h"

namespace marimo {

void BuffAll::DoAction() {
    BlessMethodBase::DoAction();
    // The vector is local to this call, so objects spawned inside the loop cannot disturb the
    // iteration.
    const std::vector<Actor*> actors = Actor::CurrentActiveInstances();
    for (Actor* actor : actors) {
        auto* marimo = dynamic_cast<MarimoActor*>(actor);
        if (!marimo) continue;
        marimo->Buff(_buffDuration);
        if (_buffParticlePrefab.IsSet())
            World::Current().Instantiate(_buffParticlePrefab, nullptr, marimo->transform().Position());
    }
}

std::shared_ptr<BuffAll> BuffAll::FromData(const std::string& name, const DataNode& node,
                                           const UpgradeDataRefs& refs) {
    node.CheckFields({"kind", "sfx", "_buffDuration", "_buffParticlePrefab"});
    auto effect = std::make_shared<BuffAll>(name);
    effect->sfx = refs.ReadSoundCue(node, "sfx");
    effect->_buffDuration = ReadNonNegative(node, "_buffDuration");
    // The prefab may be absent, which is why DoAction tests IsSet.
    effect->_buffParticlePrefab = Template{refs.ReadTemplate(node, "_buffParticlePrefab", false)};
    return effect;
}

}  // namespace marimo
