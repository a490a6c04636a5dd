#include "upgrades/abilities/AttackMoveSpeedMultiplierIncreaser.h"

#include "combat/Actor.h"
#include "squad/MarimoActor.h"
#include "combat/Attackable.h"
#include "combat/AttackMethod.h"
#include "platform/assets/DataValues.h"
#include "platform/assets/DataNode.h"
#include "upgrades/abilities/UpgradeDataRefs.h"

namespace marimo {

void AttackMoveSpeedMultiplierIncreaser::OnActive() {
    target->SetMoveSpeedMultiplierIncrease(moveSpeedMultiplierIncreaseValue);
}

void AttackMoveSpeedMultiplierIncreaser::OnDeactive() { target->SetMoveSpeedMultiplierIncrease(0.0f); }

std::shared_ptr<AttackMoveSpeedMultiplierIncreaser> AttackMoveSpeedMultiplierIncreaser::FromData(
    const std::string& name, const DataNode& node, const UpgradeDataRefs& refs) {
    node.CheckFields({"kind", "target", "moveSpeedMultiplierIncreaseValue"});
    auto effect = std::make_shared<AttackMoveSpeedMultiplierIncreaser>(name);
    effect->target = refs.ReadAttackMethod(node, "target");
    // Added to the method's walking factor, which runs from 0 to 1.
    effect->moveSpeedMultiplierIncreaseValue = ReadFloatIn(node, "moveSpeedMultiplierIncreaseValue", -1.0f, 1.0f);
    return effect;
}

bool AttackMoveSpeedMultiplierIncreaser::ReachesSquad() const {
    for (Actor* actor : Actor::CurrentActiveInstances()) {
        if (!dynamic_cast<MarimoActor*>(actor) || !target) continue;
        if (const Attackable* a = actor->Attackable(); a && a->Method() == target.get()) return true;
    }
    return false;
}

}  // namespace marimo
