#pragma once
// Heals every active player-side actor by a share of its full health, rounded up; the gauge
// keeps health within its maximum. Acts again on every activation; nothing to take back.

#include <memory>

#include "upgrades/abilities/AbilityBase.h"

namespace marimo {

class DataNode;
class LoadContext;

class HealEverybody : public AbilityBase {
public:
    using AbilityBase::AbilityBase;

    float _healPercent = 0.0f;  // a fraction of full health

    const char* KindName() const override { return "HealEverybody"; }
    void OnActive() override;

    // Fields: "_healPercent" (0 or more).
    static std::shared_ptr<HealEverybody> FromData(const std::string& name, const DataNode& node,
                                                   const LoadContext& context);
};

}  // namespace marimo
