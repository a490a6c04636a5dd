#pragma once
// Shortens the cool-down of every unit that uses one attack method, also units made later: sets
// the method's shared CooltimeMultiplier (0.5 halves the cool-down); taking it back sets 1.

#include <memory>

#include "upgrades/abilities/AbilityBase.h"

namespace marimo {

class AttackMethod;
class DataNode;
class LoadContext;

class AttackSpeedIncreaser : public AbilityBase {
public:
    using AbilityBase::AbilityBase;

    std::shared_ptr<AttackMethod> target;
    float multiplierIncreaseValue = 1.0f;

    const char* KindName() const override { return "AttackSpeedIncreaser"; }
    void OnActive() override;
    void OnDeactive() override;
    // Some active marimo is of the target attack method.
    bool ReachesSquad() const override;

    // Fields: "target" (an attack method), "multiplierIncreaseValue" (0 or more).
    static std::shared_ptr<AttackSpeedIncreaser> FromData(const std::string& name, const DataNode& node,
                                                          const LoadContext& context);
};

}  // namespace marimo
