#include "upgrades/abilities/AbilityInfo.h"

#include "platform/assets/DataValues.h"
#include "platform/assets/DataNode.h"
#include "upgrades/abilities/AbilityBase.h"
#include "upgrades/abilities/UpgradeDataRefs.h"

namespace marimo {

void AbilityInfo::Active() const { Method->OnActive(); }

std::shared_ptr<AbilityInfo> AbilityInfo::FromData(const std::string& id, const DataNode& node,
                                                   const std::map<std::string, std::shared_ptr<AbilityBase>>& effects,
                                                   const UpgradeDataRefs& refs) {
    if (!node.IsObject()) node.Fail("expected an ability object, got " + node.TypeName());
    node.CheckFields({"Name", "Desc", "Icon", "Method", "IsUnique", "Cost"});
    auto info = std::make_shared<AbilityInfo>();
    info->id = id;
    info->Name = node.Get<std::string>("Name");
    info->Desc = node.Get<std::string>("Desc");
    info->Icon = refs.ReadSprite(node, "Icon");
    const std::string method = node.Get<std::string>("Method");
    auto found = effects.find(method);
    if (found == effects.end()) node.Child("Method").Fail("no effect named \"" + method + "\"");
    info->Method = found->second;
    info->IsUnique = node.GetOr<bool>("IsUnique", false);
    info->Cost = node.Has("Cost") ? ReadIntIn(node, "Cost", 0, 1000) : 1;
    return info;
}

}  // namespace marimo
