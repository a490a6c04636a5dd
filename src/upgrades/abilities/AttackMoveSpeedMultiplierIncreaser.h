#pragma once
// Raises the approach speed of every unit that uses one attack method: sets the method's shared
// MoveSpeedMultiplierIncrease; taking it back sets 0.

#include <memory>

#include "upgrades/abilities/AbilityBase.h"

namespace marimo {

class AttackMethod;
class DataNode;
class LoadContext;

class AttackMoveSpeedMultiplierIncreaser : public AbilityBase {
public:
    using AbilityBase::AbilityBase;

    std::shared_ptr<AttackMethod> target;
    float moveSpeedMultiplierIncreaseValue = 0.0f;

    const char* KindName() const override { return "AttackMoveSpeedMultiplierIncreaser"; }
    void OnActive() override;
    void OnDeactive() override;
    // Some active marimo is of the target attack method.
    bool ReachesSquad() const override;

    // Fields: "target" (an attack method), "moveSpeedMultiplierIncreaseValue".
    static std::shared_ptr<AttackMoveSpeedMultiplierIncreaser> FromData(const std::string& name, const DataNode& node,
                                                                        const LoadContext& context);
};

}  // namespace marimo
