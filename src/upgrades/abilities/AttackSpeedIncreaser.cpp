/*
 * Changes the cool-down by writing one multiplier on a shared attack method.
 */
#include "upgrades/abilities/AttackSpeedIncreaser.h"

#include "combat/AttackMethod.h"
#include "platform/assets/DataNode.h"
#include "upgrades/abilities/UpgradeDataRefs.h"

namespace marimo {

// The value is the whole multiplier, not an amount added to 1: 0.5 is passed on as 0.5, and
// repeated activation does not compound it.
void AttackSpeedIncreaser::OnActive() { target->SetCooltimeMultiplier(multiplierIncreaseValue); }

void AttackSpeedIncreaser::OnDeactive() { target->SetCooltimeMultiplier(1.0f); }

std::shared_ptr<AttackSpeedIncreaser> AttackSpeedIncreaser::FromData(const std::string& name, const DataNode& node,
                                                                     const UpgradeDataRefs& refs) {
    node.CheckFields({"kind", "target", "multiplierIncreaseValue"});
    auto effect = std::make_shared<AttackSpeedIncreaser>(name);
    effect->target = refs.ReadAttackMethod(node, "target");
    // Zero is accepted; a negative multiplier is refused at load.
    effect->multiplierIncreaseValue = ReadNonNegative(node, "multiplierIncreaseValue");
    return effect;
}

}  // namespace marimo
