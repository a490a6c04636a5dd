/*
 * Turns the effect kind written in a data file into an effect object. One table pairs each kind
 * name with its class, and both FromData and KindNames read it, so the names reported are those
 * that can be loaded. A new effect class can be loaded from data only once it has an entry there.
 */
#include "upgrades/abilities/AbilityBase.h"

#include "upgrades/abilities/AttackBuffTotem.h"
#include "upgrades/abilities/AttackIncreaser.h"
#include "upgrades/abilities/AttackMoveSpeedMultiplierIncreaser.h"
#include "upgrades/abilities/AttackSpeedIncreaser.h"
#include "upgrades/abilities/AutoItemGet.h"
#include "upgrades/abilities/DummyAbility.h"
#include "upgrades/abilities/EffectKinds.h"
#include "upgrades/abilities/HealEverybody.h"
#include "upgrades/abilities/MarimoGenerate.h"
#include "upgrades/abilities/MoveSpeedIncrease.h"
#include "upgrades/abilities/PlayerReceiveDamageMultiplier.h"
#include "upgrades/abilities/UpgradeDataRead.h"

namespace marimo {

namespace {

using Kinds = EffectKinds<AbilityBase>;

// Built on the first call and shared afterwards, so it does not depend on the order in which other
// files' statics are initialised. The strings are what data files contain: a class can be renamed
// freely, but changing its string breaks the assets that use it.
const Kinds& AbilityKinds() {
    static const Kinds kinds("effect kind", {
        Kinds::Kind<abilities::AttackBuffTotem>("AttackBuffTotem"),
        Kinds::Kind<AttackIncreaser>("AttackIncreaser"),
        Kinds::Kind<AttackMoveSpeedMultiplierIncreaser>("AttackMoveSpeedMultiplierIncreaser"),
        Kinds::Kind<AttackSpeedIncreaser>("AttackSpeedIncreaser"),
        Kinds::Kind<AutoItemGet>("AutoItemGet"),
        Kinds::Kind<HealEverybody>("HealEverybody"),
        Kinds::Kind<abilities::MarimoGenerate>("MarimoGenerate"),
        Kinds::Kind<MoveSpeedIncrease>("MoveSpeedIncrease"),
        Kinds::Kind<PlayerReceiveDamageMultiplier>("PlayerReceiveDamageMultiplier"),
        Kinds::Kind<DummyAbility>("DummyAbility"),
    });
    return kinds;
}

}  // namespace

// Out of line so the vtable has one home.
AbilityBase::~AbilityBase() = default;

std::vector<std::string> AbilityBase::KindNames() { return AbilityKinds().Names(); }

// Here name is the asset's own name, not its kind; the kind is read from the node.
std::shared_ptr<AbilityBase> AbilityBase::FromData(const std::string& name, const DataNode& node,
                                                   const LoadContext& context) {
    return AbilityKinds().Make(name, node, context);
}

}  // namespace marimo
