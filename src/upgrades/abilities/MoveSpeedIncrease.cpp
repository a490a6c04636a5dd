/*
 * Sets one squad-wide walking speed factor from a data value that is an offset from 1, not the
 * factor itself.
 */
#include "upgrades/abilities/MoveSpeedIncrease.h"

#include "platform/assets/DataNode.h"
#include "platform/assets/DataValues.h"
#include "squad/MarimoActor.h"
#include "upgrades/abilities/UpgradeDataRead.h"

namespace marimo {

// Assigns instead of multiplying, so activating twice does not compound: 0.25 gives 1.25 each
// time. The lowest accepted value, -0.9, still leaves a factor of about 0.1.
void MoveSpeedIncrease::OnActive() { MarimoActor::moveSpeedMultiplier = 1.0f + _increaseValue; }

void MoveSpeedIncrease::OnDeactive() { MarimoActor::moveSpeedMultiplier = 1.0f; }

std::shared_ptr<MoveSpeedIncrease> MoveSpeedIncrease::FromData(const std::string& name, const DataNode& node,
                                                               const LoadContext&) {
    node.CheckFields({"kind", "_increaseValue"});
    auto effect = std::make_shared<MoveSpeedIncrease>(name);
    // The squad's speed is multiplied by 1 + this: 0 or less would stop or reverse it.
    effect->_increaseValue = ReadFloatIn(node, "_increaseValue", -0.9f, 10.0f);
    return effect;
}

}  // namespace marimo
