/*
 * Builds an effect that has no settings; CheckFields is still given the accepted names, with
 * "kind" the only one.
 */
#include "upgrades/abilities/DummyAbility.h"

#include "platform/assets/DataNode.h"

namespace marimo {

std::shared_ptr<DummyAbility> DummyAbility::FromData(const std::string& name, const DataNode& node,
                                                     const LoadContext&) {
    node.CheckFields({"kind"});
    return std::make_shared<DummyAbility>(name);
}

}  // namespace marimo
