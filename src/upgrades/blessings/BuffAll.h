#pragma once
// Buffs every marimo (its cool-downs run twice as fast for _buffDuration seconds of game time)
// and plays a particle effect at each.

#include <memory>
#include <string>

#include "platform/core/World.h"
#include "upgrades/blessings/BlessMethodBase.h"

namespace marimo {

class BuffAll : public BlessMethodBase {
public:
    using BlessMethodBase::BlessMethodBase;

    float _buffDuration = 0.0f;       // seconds of game time
    Template _buffParticlePrefab;     // optional

    const char* KindName() const override { return "BuffAll"; }
    void DoAction() override;

    // Fields: "sfx" (optional), "_buffDuration", "_buffParticlePrefab" (optional).
    static std::shared_ptr<BuffAll> FromData(const std::string& name, const DataNode& node,
                                             const LoadContext& context);
};

}  // namespace marimo
