#pragma once
// An effect that does nothing: an offer entry without an effect (designers use it to fill or
// test an offer).

#include <memory>

#include "upgrades/abilities/AbilityBase.h"

namespace marimo {

class DataNode;
class LoadContext;

class DummyAbility : public AbilityBase {
public:
    using AbilityBase::AbilityBase;

    const char* KindName() const override { return "DummyAbility"; }
    void OnActive() override {}

    // No fields besides "kind".
    static std::shared_ptr<DummyAbility> FromData(const std::string& name, const DataNode& node,
                                                  const LoadContext& context);
};

}  // namespace marimo
