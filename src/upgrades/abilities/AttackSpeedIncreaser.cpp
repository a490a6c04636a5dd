/*
 * Changes the attack rate of one attack method by writing a multiplier onto the shared method
 * object instead of onto single units. FromData must have filled target and the multiplier before
 * OnActive writes them; OnDeactive writes the neutral 1 rather than a remembered earlier value.
 */
#include "upgrades/abilities/AttackSpeedIncreaser.h"

#include "combat/Actor.h"
#include "combat/AttackMethod.h"
#include "combat/Attackable.h"
#include "combat/DataReferences.h"
#include "platform/assets/DataNode.h"
#include "platform/assets/DataValues.h"
#include "squad/MarimoActor.h"
#include "upgrades/abilities/UpgradeDataRead.h"

namespace marimo {

void AttackSpeedIncreaser::OnActive() { target->SetCooltimeMultiplier(multiplierIncreaseValue); }

void AttackSpeedIncreaser::OnDeactive() { target->SetCooltimeMultiplier(1.0f); }

std::shared_ptr<AttackSpeedIncreaser> AttackSpeedIncreaser::FromData(const std::string& name, const DataNode& node,
                                                                     const LoadContext& context) {
    node.CheckFields({"kind", "target", "multiplierIncreaseValue"});
    auto effect = std::make_shared<AttackSpeedIncreaser>(name);
    effect->target = ReadAttackMethod(node, "target", context);
    effect->multiplierIncreaseValue = ReadAtLeast(node, "multiplierIncreaseValue", 0.0f);
    return effect;
}

bool AttackSpeedIncreaser::ReachesSquad() const {
    for (Actor* actor : Actor::CurrentActiveInstances()) {
        if (!dynamic_cast<MarimoActor*>(actor) || !target) continue;
        // Methods are compared by address, so a marimo counts only if it uses the very object
        // FromData resolved, not one with equal values.
        if (const Attackable* a = actor->Attackable(); a && a->Method() == target.get()) return true;
    }
    return false;
}

}  // namespace marimo
