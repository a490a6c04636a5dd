/*
 * Switches the damage factor of the player's side between the configured value and the neutral 1.
 * The factor lives on Actor, so one call covers the whole side.
 */
#include "upgrades/abilities/PlayerReceiveDamageMultiplier.h"

#include "combat/Actor.h"
#include "platform/assets/DataNode.h"
#include "platform/assets/DataValues.h"
#include "upgrades/abilities/UpgradeDataRead.h"

namespace marimo {

// The value is the factor itself, not an amount to take off: 0.8 leaves 80 percent of the damage,
// 1 changes nothing and 0 leaves none.
void PlayerReceiveDamageMultiplier::OnActive() { Actor::SetReceiveDamageMultiplierForPlayer(reducedMultiplyValue); }

void PlayerReceiveDamageMultiplier::OnDeactive() { Actor::SetReceiveDamageMultiplierForPlayer(1.0f); }

std::shared_ptr<PlayerReceiveDamageMultiplier> PlayerReceiveDamageMultiplier::FromData(const std::string& name,
                                                                                       const DataNode& node,
                                                                                       const LoadContext&) {
    node.CheckFields({"kind", "reducedMultiplyValue"});
    auto effect = std::make_shared<PlayerReceiveDamageMultiplier>(name);
    effect->reducedMultiplyValue = ReadAtLeast(node, "reducedMultiplyValue", 0.0f);
    return effect;
}

}  // namespace marimo
