#pragma once
// The ability that places an attack-buff totem: one instance of totemPrefab (whose root carries
// the combat AttackBuffTotem), unrotated at the squad's average position. Nothing to take back:
// the totem belongs to the play scene and goes with it.

#include <memory>
#include <string>

#include "platform/core/World.h"
#include "upgrades/abilities/AbilityBase.h"

namespace marimo {
class LoadContext;
}

namespace marimo::abilities {

class AttackBuffTotem : public AbilityBase {
public:
    using AbilityBase::AbilityBase;

    Template totemPrefab;

    const char* KindName() const override { return "AttackBuffTotem"; }
    void OnActive() override;

    // Fields: "totemPrefab".
    static std::shared_ptr<AttackBuffTotem> FromData(const std::string& name, const DataNode& node,
                                                     const LoadContext& context);
};

}  // namespace marimo::abilities
