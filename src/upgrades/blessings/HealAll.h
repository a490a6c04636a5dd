#pragma once
// Heals every marimo by a share of its full health, rounded up (the gauge keeps it at most
// full), and plays a particle effect at each, also at a marimo that was already full.

#include <memory>
#include <string>

#include "platform/core/World.h"
#include "upgrades/blessings/BlessMethodBase.h"

namespace marimo {

class HealAll : public BlessMethodBase {
public:
    using BlessMethodBase::BlessMethodBase;

    float _healAmount01 = 0.0f;   // a fraction of full health
    Template _healParticlePrefab;  // optional

    const char* KindName() const override { return "HealAll"; }
    void DoAction() override;

    // Fields: "sfx" (optional), "_healAmount01", "_healParticlePrefab" (optional).
    static std::shared_ptr<HealAll> FromData(const std::string& name, const DataNode& node,
                                             const LoadContext& context);
};

}  // namespace marimo
