#pragma once
// The game's abilities, read strictly from one data file (assets/data/abilities.json):
//
//   { "effects":   { "<effect>": { "kind": "AttackIncreaser", "target": "marimo_brawler",
//                                  "increaseValue": 0.3 }, ... },
//     "abilities": { "<ability>": { "Name": "...", "Desc": "...", "Icon": "ability_heal",
//                                   "Method": "<effect>", "Cost": 1 }, ... },
//     "selector":  { "_hpRecoverAbility": "<ability>", "_marimoAbilities": ["<ability>", ...],
//                    "_uniqueAbilities": ["<ability>", ...] },
//     "placedTotem": { "range": 3.5, "buffPercent01": 0.25, "sprite": "totem_buff" } }
//
// "placedTotem" holds the values of the buff totem that the totem ability places.
//
// Any problem (unknown effect kind, target, icon, template or field, a wrong type, a name that
// no effect or ability answers to, an ability listed twice among the unique ones) raises a
// DataError naming the file and JSON path, and nothing is kept.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "combat/AttackBuffTotem.h"
#include "combat/Range.h"
#include "upgrades/abilities/AbilitySelector.h"

namespace marimo {

class AbilityBase;
class AbilityInfo;
class DataFile;
class DataNode;
class LoadContext;

class AbilityLibrary {
public:
    // The placed attack-buff totem's values: its Def, its Range's (its "range") and its picture.
    struct PlacedTotem : Range::Def, AttackBuffTotemDef {
        std::string sprite;
    };

    static constexpr const char* FILE_NAME = "data/abilities.json";

    // The file's root.
    static AbilityLibrary Read(const DataNode& root, const LoadContext& context);

    // In file order.
    const std::vector<std::shared_ptr<AbilityBase>>& Effects() const { return effects_; }
    const std::vector<std::shared_ptr<AbilityInfo>>& Abilities() const { return abilities_; }
    // The named asset, or null.
    std::shared_ptr<AbilityBase> FindEffect(const std::string& name) const;
    std::shared_ptr<AbilityInfo> FindAbility(const std::string& name) const;

    // The selector's three lists, resolved to this library's abilities.
    const AbilitySelector::Def& Selector() const { return selector_; }
    const PlacedTotem& PlacedTotemData() const { return placedTotem_; }

private:
    std::vector<std::shared_ptr<AbilityBase>> effects_;
    std::vector<std::shared_ptr<AbilityInfo>> abilities_;
    AbilitySelector::Def selector_;
    PlacedTotem placedTotem_;
};

}  // namespace marimo
