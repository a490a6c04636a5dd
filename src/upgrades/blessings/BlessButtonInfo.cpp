/*
 * Builds a blessing's button data from its node and links it to an effect that was read earlier.
 * The methods map must therefore be complete before FromData runs. The guide is kept as a key plus
 * its current text, so the text can be fetched again without reloading the data.
 */
#include "upgrades/blessings/BlessButtonInfo.h"

#include "platform/assets/DataNode.h"
#include "platform/core/Strings.h"
#include "upgrades/abilities/AbilityInfo.h"
#include "upgrades/blessings/BlessMethodBase.h"

namespace marimo {

// Needs GuideTextKey to be set, which is why FromData calls it only after reading the key.
void BlessButtonInfo::Localize() { GuideText = Strings::Get(GuideTextKey); }

namespace {

// Zero is allowed and means no cost or no room needed. A negative cost would add gold or energy
// when the button subtracts it.
int ReadCount(const DataNode& node, const char* field) {
    const int value = node.Get<int>(field);
    if (value < 0) node.Child(field).Fail("must not be negative");
    return value;
}

}  // namespace

std::shared_ptr<BlessButtonInfo> BlessButtonInfo::FromData(
    const std::string& id, const DataNode& node, const std::map<std::string, std::shared_ptr<BlessMethodBase>>& methods) {
    if (!node.IsObject()) node.Fail("expected a blessing object, got " + node.TypeName());
    node.CheckFields({"Price", "Energy", "GuideText", "Method", "MarimoCount", "eventMsgText"});
    auto info = std::make_shared<BlessButtonInfo>();
    info->id = id;
    info->Price = ReadCount(node, "Price");
    info->Energy = ReadCount(node, "Energy");
    info->MarimoCount = ReadCount(node, "MarimoCount");
    info->GuideTextKey = TextKey(node, "GuideText");
    info->Localize();
    const std::string method = node.Get<std::string>("Method");
    auto found = methods.find(method);
    if (found == methods.end()) node.Child("Method").Fail("no blessing effect named \"" + method + "\"");
    // Shares the effect object from the map, so blessings naming the same method use the same
    // instance.
    info->Method = found->second;
    // Required, so that "no event" is written down rather than forgotten.
    DataNode event = node.Child("eventMsgText");
    // A null leaves eventMsgText unset, and the button then sends no analytics event.
    if (!event.IsNull()) info->eventMsgText = event.As<std::string>();
    return info;
}

}  // namespace marimo
