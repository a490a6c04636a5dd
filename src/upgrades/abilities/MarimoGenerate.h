#pragma once
// The ability that adds a marimo: one marimo from _actorPrefab and one particle effect, both
// unrotated at the squad's average position. Acts again on every activation; nothing to take
// back. (The blessing that adds a marimo is blessings::MarimoGenerate.)

#include <memory>
#include <string>

#include "upgrades/abilities/AbilityBase.h"
#include "upgrades/abilities/MarimoGenerateBody.h"

namespace marimo {
class LoadContext;
}

namespace marimo::abilities {

class MarimoGenerate : public AbilityBase, public MarimoGenerateBody {
public:
    using AbilityBase::AbilityBase;

    const char* KindName() const override { return "MarimoGenerate"; }
    void OnActive() override;

    // Fields: "_actorPrefab", "_particlePrefab" (optional).
    static std::shared_ptr<MarimoGenerate> FromData(const std::string& name, const DataNode& node,
                                                    const LoadContext& context);
};

}  // namespace marimo::abilities
