/*
 * Plays the sound, then goes once through the active actors, buffing the marimos and placing the
 * optional particles where each one stands. FromData reads the duration and template that DoAction
 * uses.
 */
#include "upgrades/blessings/BuffAll.h"

#include <vector>

#include "combat/Actor.h"
#include "combat/DataReferences.h"
#include "platform/assets/DataNode.h"
#include "platform/assets/DataValues.h"
#include "platform/core/Transform.h"
#include "squad/MarimoActor.h"
#include "upgrades/abilities/UpgradeDataRead.h"

namespace marimo {

void BuffAll::DoAction() {
    BlessMethodBase::DoAction();
    // The loop walks a local list, so objects created inside it can't disturb the iteration.
    const std::vector<Actor*> actors = Actor::CurrentActiveInstances();
    for (Actor* actor : actors) {
        // The list holds every kind of active actor; the cast gives null for those that aren't
        // marimos.
        auto* marimo = dynamic_cast<MarimoActor*>(actor);
        if (!marimo) continue;
        marimo->Buff(_buffDuration);
        if (_buffParticlePrefab.IsSet())
            World::Current().Instantiate(_buffParticlePrefab, nullptr, marimo->transform().Position());
    }
}

std::shared_ptr<BuffAll> BuffAll::FromData(const std::string& name, const DataNode& node,
                                           const LoadContext& context) {
    node.CheckFields({"kind", "sfx", "_buffDuration", "_buffParticlePrefab"});
    auto effect = std::make_shared<BuffAll>(name);
    effect->sfx = ReadSoundCue(node, "sfx", context);
    effect->_buffDuration = ReadAtLeast(node, "_buffDuration", 0.0f);
    effect->_buffParticlePrefab = ReadTemplate(node, "_buffParticlePrefab", context);
    return effect;
}

}  // namespace marimo
