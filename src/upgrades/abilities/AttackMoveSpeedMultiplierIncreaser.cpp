#include "upgrades/abilities/AttackMoveSpeedMultiplierIncreaser.h"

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

}  // namespace marimo
