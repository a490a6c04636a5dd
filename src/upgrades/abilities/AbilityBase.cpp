#include "upgrades/abilities/AbilityBase.h"

#include <functional>
#include <utility>

#include "platform/assets/DataNode.h"
#include "upgrades/abilities/AttackBuffTotem.h"
#include "upgrades/abilities/AttackIncreaser.h"
#include "upgrades/abilities/AttackMoveSpeedMultiplierIncreaser.h"
#include "upgrades/abilities/AttackSpeedIncreaser.h"
#include "upgrades/abilities/AutoItemGet.h"
#include "upgrades/abilities/DummyAbility.h"
#include "upgrades/abilities/HealEverybody.h"
#include "upgrades/abilities/MarimoGenerate.h"
#include "upgrades/abilities/MoveSpeedIncrease.h"
#include "upgrades/abilities/PlayerReceiveDamageMultiplier.h"
#include "upgrades/abilities/UpgradeDataRefs.h"

namespace marimo {

namespace {

using Factory = std::function<std::shared_ptr<AbilityBase>(const std::string&, const DataNode&, const UpgradeDataRefs&)>;

template <class T>
std::pair<const char*, Factory> Kind(const char* name) {
    return {name, [](const std::string& n, const DataNode& node, const UpgradeDataRefs& refs) {
                return std::shared_ptr<AbilityBase>(T::FromData(n, node, refs));
            }};
}

const std::vector<std::pair<const char*, Factory>>& Kinds() {
    static const std::vector<std::pair<const char*, Factory>> kinds = {
        Kind<abilities::AttackBuffTotem>("AttackBuffTotem"),
        Kind<AttackIncreaser>("AttackIncreaser"),
        Kind<AttackMoveSpeedMultiplierIncreaser>("AttackMoveSpeedMultiplierIncreaser"),
        Kind<AttackSpeedIncreaser>("AttackSpeedIncreaser"),
        Kind<AutoItemGet>("AutoItemGet"),
        Kind<HealEverybody>("HealEverybody"),
        Kind<abilities::MarimoGenerate>("MarimoGenerate"),
        Kind<MoveSpeedIncrease>("MoveSpeedIncrease"),
        Kind<PlayerReceiveDamageMultiplier>("PlayerReceiveDamageMultiplier"),
        Kind<DummyAbility>("DummyAbility"),
    };
    return kinds;
}

}  // namespace

// Out of line so the vtable has one home.
AbilityBase::~AbilityBase() = default;

std::vector<std::string> AbilityBase::KindNames() {
    std::vector<std::string> out;
    for (const auto& [name, factory] : Kinds()) out.emplace_back(name);
    return out;
}

std::shared_ptr<AbilityBase> AbilityBase::FromData(const std::string& name, const DataNode& node,
                                                   const UpgradeDataRefs& refs) {
    if (!node.IsObject()) node.Fail("expected an effect object, got " + node.TypeName());
    const std::string kind = node.Get<std::string>("kind");
    for (const auto& [kindName, factory] : Kinds())
        if (kind == kindName) return factory(name, node, refs);
    std::string known;
    for (const auto& [kindName, factory] : Kinds()) known += (known.empty() ? "" : ", ") + std::string(kindName);
    node.Child("kind").Fail("unknown effect kind \"" + kind + "\" (known: " + known + ")");
}

}  // namespace marimo
