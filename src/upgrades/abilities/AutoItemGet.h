#pragma once
// Automatic item pickup: while Enable is on, every lying item claims itself after 2 seconds of
// counted game time. The flag is class-wide; start-up (and a fresh world) sets it back to false.

#include <memory>

#include "upgrades/abilities/AbilityBase.h"

namespace marimo {

class DataNode;
class LoadContext;

class AutoItemGet : public AbilityBase {
public:
    using AbilityBase::AbilityBase;

    // Read by every item each frame.
    static bool Enable() { return enable_; }
    static void SetEnable(bool enable) { enable_ = enable; }

    const char* KindName() const override { return "AutoItemGet"; }
    void OnActive() override;
    // Switches pickup off again, so a retry (where start-up does not run) begins without it
    // when the selector takes the unique effects back on its first frame.
    void OnDeactive() override;

    // No fields besides "kind".
    static std::shared_ptr<AutoItemGet> FromData(const std::string& name, const DataNode& node,
                                                 const LoadContext& context);

private:
    static inline bool enable_ = false;
};

}  // namespace marimo
