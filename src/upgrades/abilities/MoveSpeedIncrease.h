#pragma once
// Makes the whole squad walk faster: sets the squad-wide MarimoActor::moveSpeedMultiplier to
// 1 + _increaseValue; taking it back sets 1. A marimo picks the new speed up at its next entry
// into Rest, InCamp or NearTarget.

#include <memory>

#include "upgrades/abilities/AbilityBase.h"

namespace marimo {

class DataNode;
class LoadContext;

class MoveSpeedIncrease : public AbilityBase {
public:
    using AbilityBase::AbilityBase;

    float _increaseValue = 0.0f;

    const char* KindName() const override { return "MoveSpeedIncrease"; }
    void OnActive() override;
    void OnDeactive() override;

    // Fields: "_increaseValue".
    static std::shared_ptr<MoveSpeedIncrease> FromData(const std::string& name, const DataNode& node,
                                                       const LoadContext& context);
};

}  // namespace marimo
