#pragma once
// Automatic item pickup: switches the items' flag (Item::AutoPickup) on, so every lying item
// claims itself after 2 seconds of counted game time.

#include <memory>

#include "upgrades/abilities/AbilityBase.h"

namespace marimo {

class DataNode;
class LoadContext;

class AutoItemGet : public AbilityBase {
public:
    using AbilityBase::AbilityBase;

    const char* KindName() const override { return "AutoItemGet"; }
    void OnActive() override;
    // Switches pickup off again, so a retry (where start-up does not run) begins without it
    // when the selector takes the unique effects back on its first frame.
    void OnDeactive() override;

    // No fields besides "kind".
    static std::shared_ptr<AutoItemGet> FromData(const std::string& name, const DataNode& node,
                                                 const LoadContext& context);
};

}  // namespace marimo
