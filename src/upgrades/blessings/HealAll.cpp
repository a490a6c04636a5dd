/*
 * Plays the sound, then goes once through the active actors, healing the marimos and placing the
 * optional particles at each. The amount comes from each marimo's own full health, so one fraction
 * suits gauges of different sizes.
 */
#include "upgrades/blessings/HealAll.h"

#include <vector>

#include "combat/Actor.h"
#include "combat/DataReferences.h"
#include "combat/GaugeValue.h"
#include "combat/RoundUp.h"
#include "platform/assets/DataNode.h"
#include "platform/assets/DataValues.h"
#include "platform/core/Transform.h"
#include "squad/MarimoActor.h"
#include "upgrades/abilities/UpgradeDataRead.h"

namespace marimo {

void HealAll::DoAction() {
    BlessMethodBase::DoAction();
    const std::vector<Actor*> actors = Actor::CurrentActiveInstances();
    for (Actor* actor : actors) {
        auto* marimo = dynamic_cast<MarimoActor*>(actor);
        if (!marimo) continue;
        // A marimo without a gauge is not healed but still gets the particles. With a share of 0.5
        // and a full health of 25 the gain is 13, so 10 becomes 23, while 20 would pass the top
        // and ends at 25.
        if (GaugeValue* health = marimo->Health())
            health->SetCurrent(health->Current() + RoundUp(_healAmount01, health->Original()));
        if (_healParticlePrefab.IsSet())
            World::Current().Instantiate(_healParticlePrefab, nullptr, marimo->transform().Position());
    }
}

std::shared_ptr<HealAll> HealAll::FromData(const std::string& name, const DataNode& node,
                                           const LoadContext& context) {
    node.CheckFields({"kind", "sfx", "_healAmount01", "_healParticlePrefab"});
    auto effect = std::make_shared<HealAll>(name);
    effect->sfx = ReadSoundCue(node, "sfx", context);
    effect->_healAmount01 = ReadAtLeast(node, "_healAmount01", 0.0f);
    effect->_healParticlePrefab = ReadTemplate(node, "_healParticlePrefab", context);
    return effect;
}

}  // namespace marimo
