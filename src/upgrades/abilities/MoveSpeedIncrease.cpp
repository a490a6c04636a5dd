/*
 * Turns a loaded increase into one static factor shared by the squad, and puts the neutral 1 back
 * on deactivation.
 */
#include "upgrades/abilities/MoveSpeedIncrease.h"

#include "platform/assets/DataNode.h"
#include "squad/MarimoActor.h"
#include "upgrades/abilities/UpgradeDataRefs.h"

namespace marimo {

// Assigned rather than multiplied in, so repeated activation does not stack: 0.25 gives 1.25 each
// time.
void MoveSpeedIncrease::OnActive() { MarimoActor::moveSpeedMultiplier = 1.0f + _increaseValue; }

void MoveSpeedIncrease::OnDeactive() { MarimoActor::moveSpeedMultiplier = 1.0f; }

std::shared_ptr<MoveSpeedIncrease> MoveSpeedIncrease::FromData(const std::string& name, const DataNode& node,
                                                               const UpgradeDataRefs&) {
    node.CheckFields({"kind", "_increaseValue"});
    auto effect = std::make_shared<MoveSpeedIncrease>(name);
    // The test below is a negated "greater than" so that NaN is refused too; -0.5 passes and
    // halves the speed.
    effect->_increaseValue = node.Get<float>("_increaseValue");
    // A factor of 0 or less would stop or reverse the squad.
    if (!(1.0f + effect->_increaseValue > 0.0f)) node.Child("_increaseValue").Fail("must be more than -1");
    return effect;
}

}  // namespace marimo
