/*
 * Passes a loaded factor to the player-side damage setting on activation and the neutral 1 on
 * deactivation.
 */
#include "upgrades/abilities/PlayerReceiveDamageMultiplier.h"

#include "combat/Actor.h"
#include "platform/assets/DataNode.h"
#include "upgrades/abilities/UpgradeDataRefs.h"

namespace marimo {

// The stored value is the factor itself, not an amount to take off: 0.75 means three quarters of
// the damage. It replaces the current setting, so activating twice does not compound.
void PlayerReceiveDamageMultiplier::OnActive() { Actor::SetReceiveDamageMultiplierForPlayer(reducedMultiplyValue); }

void PlayerReceiveDamageMultiplier::OnDeactive() { Actor::SetReceiveDamageMultiplierForPlayer(1.0f); }

std::shared_ptr<PlayerReceiveDamageMultiplier> PlayerReceiveDamageMultiplier::FromData(const std::string& name,
                                                                                       const DataNode& node,
                                                                                       const UpgradeDataRefs&) {
    node.CheckFields({"kind", "reducedMultiplyValue"});
    auto effect = std::make_shared<PlayerReceiveDamageMultiplier>(name);
    // Values above 1 are accepted as well and raise the damage.
    effect->reducedMultiplyValue = ReadNonNegative(node, "reducedMultiplyValue");
    return effect;
}

}  // namespace marimo
