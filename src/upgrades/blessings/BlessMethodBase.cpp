#include "upgrades/blessings/BlessMethodBase.h"

#include <functional>
#include <utility>

#include "audio/AudioObject.h"
#include "platform/assets/DataNode.h"
#include "upgrades/abilities/UpgradeDataRefs.h"
#include "upgrades/blessings/BuffAll.h"
#include "upgrades/blessings/HealAll.h"
#include "upgrades/blessings/MarimoGenerate.h"
#include "upgrades/blessings/TimeStop.h"

namespace marimo {

namespace {

using Factory =
    std::function<std::shared_ptr<BlessMethodBase>(const std::string&, const DataNode&, const UpgradeDataRefs&)>;

template <class T>
std::pair<const char*, Factory> Kind(const char* name) {
    return {name, [](const std::string& n, const DataNode& node, const UpgradeDataRefs& refs) {
                return std::shared_ptr<BlessMethodBase>(T::FromData(n, node, refs));
            }};
}

const std::vector<std::pair<const char*, Factory>>& Kinds() {
    static const std::vector<std::pair<const char*, Factory>> kinds = {
        Kind<BuffAll>("BuffAll"),
        Kind<HealAll>("HealAll"),
        Kind<blessings::MarimoGenerate>("MarimoGenerate"),
        Kind<TimeStop>("TimeStop"),
    };
    return kinds;
}

}  // namespace

BlessMethodBase::~BlessMethodBase() = default;

void BlessMethodBase::DoAction() {
    if (sfx) sfx->Play();
}

std::vector<std::string> BlessMethodBase::KindNames() {
    std::vector<std::string> out;
    for (const auto& [name, factory] : Kinds()) out.emplace_back(name);
    return out;
}

std::shared_ptr<BlessMethodBase> BlessMethodBase::FromData(const std::string& name, const DataNode& node,
                                                           const UpgradeDataRefs& refs) {
    if (!node.IsObject()) node.Fail("expected an effect object, got " + node.TypeName());
    const std::string kind = node.Get<std::string>("kind");
    for (const auto& [kindName, factory] : Kinds())
        if (kind == kindName) return factory(name, node, refs);
    std::string known;
    for (const auto& [kindName, factory] : Kinds()) known += (known.empty() ? "" : ", ") + std::string(kindName);
    node.Child("kind").Fail("unknown blessing effect kind \"" + kind + "\" (known: " + known + ")");
}

}  // namespace marimo
