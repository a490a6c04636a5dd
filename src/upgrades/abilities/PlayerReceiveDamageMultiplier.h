#pragma once
// Scales the damage every player-side actor takes: sets the class-wide
// Actor::ReceiveDamageMultiplierForPlayer; taking it back sets 1.

#include <memory>

#include "upgrades/abilities/AbilityBase.h"

namespace marimo {

class DataNode;
class LoadContext;

class PlayerReceiveDamageMultiplier : public AbilityBase {
public:
    using AbilityBase::AbilityBase;

    float reducedMultiplyValue = 1.0f;

    const char* KindName() const override { return "PlayerReceiveDamageMultiplier"; }
    void OnActive() override;
    void OnDeactive() override;

    // Fields: "reducedMultiplyValue" (0 or more).
    static std::shared_ptr<PlayerReceiveDamageMultiplier> FromData(const std::string& name, const DataNode& node,
                                                                   const LoadContext& context);
};

}  // namespace marimo
