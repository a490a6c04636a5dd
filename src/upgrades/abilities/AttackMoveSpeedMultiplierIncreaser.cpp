/*
 * Applies a speed increase by writing one value on a shared attack method.
 */
#include "upgrades/abilities/AttackMoveSpeedMultiplierIncreaser.h"

#include "combat/AttackMethod.h"
#include "platform/assets/DataNode.h"
#include "upgrades/abilities/UpgradeDataRefs.h"

namespace marimo {

void AttackMoveSpeedMultiplierIncreaser::OnActive() {
    // Replaces the previous increase, so activating twice does not stack.
    target->SetMoveSpeedMultiplierIncrease(moveSpeedMultiplierIncreaseValue);
}

// The neutral value is 0 here, not 1, because the target holds an increase and not a whole
// multiplier. It overwrites whatever increase was set, including one from another effect on the
// same method.
void AttackMoveSpeedMultiplierIncreaser::OnDeactive() { target->SetMoveSpeedMultiplierIncrease(0.0f); }

std::shared_ptr<AttackMoveSpeedMultiplierIncreaser> AttackMoveSpeedMultiplierIncreaser::FromData(
    const std::string& name, const DataNode& node, const UpgradeDataRefs& refs) {
    node.CheckFields({"kind", "target", "moveSpeedMultiplierIncreaseValue"});
    auto effect = std::make_shared<AttackMoveSpeedMultiplierIncreaser>(name);
    effect->target = refs.ReadAttackMethod(node, "target");
    effect->moveSpeedMultiplierIncreaseValue = node.Get<float>("moveSpeedMultiplierIncreaseValue");
    return effect;
}

}  // namespace marimo
