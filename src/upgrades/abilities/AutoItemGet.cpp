/*
 * Turns automatic item pickup on and off through one flag on Item, so the effect itself keeps no
 * state and its data carries no settings.
 */
#include "upgrades/abilities/AutoItemGet.h"

#include "enemies/Item.h"
#include "platform/assets/DataNode.h"

namespace marimo {

void AutoItemGet::OnActive() { Item::SetAutoPickup(true); }

void AutoItemGet::OnDeactive() { Item::SetAutoPickup(false); }

std::shared_ptr<AutoItemGet> AutoItemGet::FromData(const std::string& name, const DataNode& node,
                                                   const LoadContext&) {
    node.CheckFields({"kind"});
    return std::make_shared<AutoItemGet>(name);
}

}  // namespace marimo
