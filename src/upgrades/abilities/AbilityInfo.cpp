/*
 * Builds an ability asset from its data node: checks the fields, turns text keys into texts and
 * links the effect that a pick activates. The effects must be read before the abilities, because
 * FromData looks the effect up by name in the map it is given and shares that object.
 */
#include "upgrades/abilities/AbilityInfo.h"

#include "platform/assets/DataNode.h"
#include "platform/assets/DataValues.h"
#include "platform/core/Strings.h"
#include "upgrades/abilities/AbilityBase.h"
#include "upgrades/abilities/UpgradeDataRead.h"

namespace marimo {

std::string TextKey(const DataNode& node, std::string_view field) {
    const auto key = node.Get<std::string>(field);
    // Keys are checked only once the string tables are loaded; before that, any key is accepted.
    if (Strings::Loaded() && !Strings::Has(key)) node.Child(field).Fail("no text \"" + key + "\" in strings.en.json");
    return key;
}

void AbilityInfo::Localize() {
    Name = Strings::Get(NameKey);
    Desc = Strings::Get(DescKey);
}

void AbilityInfo::Active() const { Method->OnActive(); }

std::shared_ptr<AbilityInfo> AbilityInfo::FromData(const std::string& id, const DataNode& node,
                                                   const std::map<std::string, std::shared_ptr<AbilityBase>>& effects,
                                                   const LoadContext& context) {
    if (!node.IsObject()) node.Fail("expected an ability object, got " + node.TypeName());
    node.CheckFields({"Name", "Desc", "Icon", "Method", "IsUnique", "Cost"});
    auto info = std::make_shared<AbilityInfo>();
    info->id = id;
    info->NameKey = TextKey(node, "Name");
    info->DescKey = TextKey(node, "Desc");
    info->Localize();
    info->Icon = ReadSprite(node, "Icon", context);
    const std::string method = node.Get<std::string>("Method");
    auto found = effects.find(method);
    if (found == effects.end()) node.Child("Method").Fail("no effect named \"" + method + "\"");
    info->Method = found->second;
    info->IsUnique = node.GetOr<bool>("IsUnique", false);
    // Without a Cost the ability takes 1, an offer's whole budget; 0 leaves the budget untouched,
    // and 2 or more never fits it.
    info->Cost = node.Has("Cost") ? ReadIntIn(node, "Cost", 0, 1000) : 1;
    return info;
}

}  // namespace marimo
