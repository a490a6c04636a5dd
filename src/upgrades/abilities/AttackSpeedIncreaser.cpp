#include "upgrades/abilities/AttackSpeedIncreaser.h"

#include "combat/Actor.h"
#include "squad/MarimoActor.h"
#include "combat/Attackable.h"
#include "combat/AttackMethod.h"
#include "platform/assets/DataNode.h"
#include "upgrades/abilities/UpgradeDataRefs.h"

namespace marimo {

void AttackSpeedIncreaser::OnActive() { target->SetCooltimeMultiplier(multiplierIncreaseValue); }

void AttackSpeedIncreaser::OnDeactive() { target->SetCooltimeMultiplier(1.0f); }

std::shared_ptr<AttackSpeedIncreaser> AttackSpeedIncreaser::FromData(const std::string& name, const DataNode& node,
                                                                     const UpgradeDataRefs& refs) {
    node.CheckFields({"kind", "target", "multiplierIncreaseValue"});
    auto effect = std::make_shared<AttackSpeedIncreaser>(name);
    effect->target = refs.ReadAttackMethod(node, "target");
    effect->multiplierIncreaseValue = ReadNonNegative(node, "multiplierIncreaseValue");
    return effect;
}

bool AttackSpeedIncreaser::ReachesSquad() const {
    for (Actor* actor : Actor::CurrentActiveInstances()) {
        if (!dynamic_cast<MarimoActor*>(actor) || !target) continue;
        if (const Attackable* a = actor->Attackable(); a && a->Method() == target.get()) return true;
    }
    return false;
}

}  // namespace marimo
