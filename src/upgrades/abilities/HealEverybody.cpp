/*
 * Heals the active player-side actors once per activation, each by a share of its own Original
 * health, so nearly full and badly hurt actors get the same share.
 */
#include "upgrades/abilities/HealEverybody.h"

#include <vector>

#include "combat/Actor.h"
#include "combat/GaugeValue.h"
#include "combat/RoundUp.h"
#include "platform/assets/DataNode.h"
#include "platform/assets/DataValues.h"
#include "upgrades/abilities/UpgradeDataRead.h"

namespace marimo {

void HealEverybody::OnActive() {
    // A copy: a health handler may change the registry while we walk it.
    const std::vector<Actor*> actors = Actor::CurrentActiveInstances();
    for (Actor* actor : actors) {
        if (actor->Team() != Team::Player) continue;
        // An actor may have no health gauge; it is skipped.
        GaugeValue* health = actor->Health();
        if (!health) continue;
        // With _healPercent 0.25, Original 30 and Current 10, the share of 7.5 rounds up to 8 and
        // 18 is set.
        health->SetCurrent(health->Current() + RoundUp(_healPercent, health->Original()));
    }
}

std::shared_ptr<HealEverybody> HealEverybody::FromData(const std::string& name, const DataNode& node,
                                                       const LoadContext&) {
    node.CheckFields({"kind", "_healPercent"});
    auto effect = std::make_shared<HealEverybody>(name);
    effect->_healPercent = ReadAtLeast(node, "_healPercent", 0.0f);
    return effect;
}

}  // namespace marimo
