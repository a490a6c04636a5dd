/*
 * Sets a unit kind's shared attack multiplier on activation and puts it back to 1 on deactivation.
 * Both write a fixed value, so OnDeactive may run on an effect that was never activated, as the
 * selector does at its start.
 */
#include "upgrades/abilities/AttackIncreaser.h"

#include "combat/Actor.h"
#include "combat/ActorBasicData.h"
#include "combat/DataReferences.h"
#include "platform/assets/DataNode.h"
#include "platform/assets/DataValues.h"
#include "squad/MarimoActor.h"
#include "upgrades/abilities/UpgradeDataRead.h"

namespace marimo {

// An increaseValue of 0.3 gives 1.3, and a second activation sets 1.3 again; nothing adds up.
void AttackIncreaser::OnActive() { target->SetAttackMultiplier(1.0f + increaseValue); }

void AttackIncreaser::OnDeactive() { target->SetAttackMultiplier(1.0f); }

std::shared_ptr<AttackIncreaser> AttackIncreaser::FromData(const std::string& name, const DataNode& node,
                                                           const LoadContext& context) {
    node.CheckFields({"kind", "target", "increaseValue"});
    auto effect = std::make_shared<AttackIncreaser>(name);
    effect->target = ReadUnitKind(node, "target", context);
    // The kind's attack is multiplied by 1 + this: it must stay above 0 and far from an int's end.
    effect->increaseValue = ReadFloatIn(node, "increaseValue", -0.9f, 10.0f);
    return effect;
}

bool AttackIncreaser::ReachesSquad() const {
    for (Actor* actor : Actor::CurrentActiveInstances())
        if (dynamic_cast<MarimoActor*>(actor) && target && actor->BasicData() == target.get()) return true;
    // Also reached when target is null.
    return false;
}

}  // namespace marimo
