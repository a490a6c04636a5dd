/*
 * Sets a shared walking-speed increase on one attack method and clears it to 0 on deactivation.
 * The target is a method, not a unit kind, so the effect reaches whichever units attack with that
 * same method object.
 */
#include "upgrades/abilities/AttackMoveSpeedMultiplierIncreaser.h"

#include "combat/Actor.h"
#include "combat/AttackMethod.h"
#include "combat/Attackable.h"
#include "combat/DataReferences.h"
#include "platform/assets/DataNode.h"
#include "platform/assets/DataValues.h"
#include "squad/MarimoActor.h"
#include "upgrades/abilities/UpgradeDataRead.h"

namespace marimo {

// Replaces the increase instead of adding to it: picking an effect of 0.2 twice still leaves 0.2.
void AttackMoveSpeedMultiplierIncreaser::OnActive() {
    target->SetMoveSpeedMultiplierIncrease(moveSpeedMultiplierIncreaseValue);
}

void AttackMoveSpeedMultiplierIncreaser::OnDeactive() { target->SetMoveSpeedMultiplierIncrease(0.0f); }

std::shared_ptr<AttackMoveSpeedMultiplierIncreaser> AttackMoveSpeedMultiplierIncreaser::FromData(
    const std::string& name, const DataNode& node, const LoadContext& context) {
    node.CheckFields({"kind", "target", "moveSpeedMultiplierIncreaseValue"});
    auto effect = std::make_shared<AttackMoveSpeedMultiplierIncreaser>(name);
    effect->target = ReadAttackMethod(node, "target", context);
    // Added to the method's walking factor, which runs from 0 to 1.
    effect->moveSpeedMultiplierIncreaseValue = ReadFloatIn(node, "moveSpeedMultiplierIncreaseValue", -1.0f, 1.0f);
    return effect;
}

bool AttackMoveSpeedMultiplierIncreaser::ReachesSquad() const {
    for (Actor* actor : Actor::CurrentActiveInstances()) {
        if (!dynamic_cast<MarimoActor*>(actor) || !target) continue;
        // The pointer is tested first because an actor may have no Attackable; methods are then
        // compared by identity, not by content.
        if (const Attackable* a = actor->Attackable(); a && a->Method() == target.get()) return true;
    }
    return false;
}

}  // namespace marimo
