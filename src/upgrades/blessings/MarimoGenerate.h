#pragma once
// The blessing that adds a marimo: one marimo from _actorPrefab and one particle effect, both
// unrotated at the squad's average position. (The ability of the same name is
// abilities::MarimoGenerate.)

#include <memory>
#include <string>

#include "upgrades/abilities/MarimoGenerateBody.h"
#include "upgrades/blessings/BlessMethodBase.h"

namespace marimo::blessings {

class MarimoGenerate : public BlessMethodBase, public MarimoGenerateBody {
public:
    using BlessMethodBase::BlessMethodBase;

    const char* KindName() const override { return "MarimoGenerate"; }
    void DoAction() override;

    // Fields: "sfx" (optional), "_actorPrefab", "_particlePrefab" (optional).
    static std::shared_ptr<MarimoGenerate> FromData(const std::string& name, const DataNode& node,
                                                    const LoadContext& context);
};

}  // namespace marimo::blessings
