#pragma once
// Raises the attack of every unit of one kind, also units made later: sets the kind's shared
// AttackMultiplier to 1 + increaseValue; taking it back sets 1.

#include <memory>

#include "upgrades/abilities/AbilityBase.h"

namespace marimo {

class ActorBasicData;
class DataNode;
class LoadContext;

class AttackIncreaser : public AbilityBase {
public:
    using AbilityBase::AbilityBase;

    std::shared_ptr<ActorBasicData> target;
    float increaseValue = 0.0f;

    const char* KindName() const override { return "AttackIncreaser"; }
    void OnActive() override;
    void OnDeactive() override;
    // Some active marimo is of the target kind.
    bool ReachesSquad() const override;

    // Fields: "target" (a unit kind), "increaseValue".
    static std::shared_ptr<AttackIncreaser> FromData(const std::string& name, const DataNode& node,
                                                     const LoadContext& context);
};

}  // namespace marimo
