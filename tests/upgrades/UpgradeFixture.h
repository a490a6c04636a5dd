#pragma once
// Small fixtures for the upgrade tests: unit kinds and attack methods to aim effects at, data
// files written in place, and the ability offer built from the real templates.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "combat/ActorBasicData.h"
#include "combat/AttackMethod.h"
#include "content/UpgradeTemplates.h"
#include "platform/assets/AssetLoader.h"
#include "platform/assets/DataFile.h"
#include "platform/assets/LoadContext.h"
#include "platform/testing/TestWorld.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIFactory.h"
#include "support/CatalogRead.h"
#include "upgrades/abilities/AbilityLibrary.h"

namespace marimo::testing {

// The shipped HUD looks (the blessing row, the ability card), read once.
inline const PlayHudData& ShippedHud() {
    static const PlayHudData hud = ReadCatalogFile<PlayHudData>(AssetLoader::DefaultRoot(), "hud.json");
    return hud;
}

// Unit kinds and attack methods by name, answering the data files' references.
struct UpgradeAssets {
    std::map<std::string, std::shared_ptr<ActorBasicData>> kinds;
    std::map<std::string, std::shared_ptr<AttackMethod>> methods;

    UpgradeAssets() {
        kinds["brawler"] = std::make_shared<ActorBasicData>("brawler", 40, 10, 3.0f);
        kinds["shooter"] = std::make_shared<ActorBasicData>("shooter", 28, 5, 2.0f);
        auto punch = std::make_shared<AttackMethod>();
        punch->name = "punch";
        punch->cooltime = 1.2f;
        methods["punch"] = punch;
    }

    LoadContext Refs() const {
        LoadContext refs;
        refs.Provide<ActorBasicData>([this](const std::string& name) -> std::shared_ptr<ActorBasicData> {
            auto found = kinds.find(name);
            return found == kinds.end() ? nullptr : found->second;
        });
        refs.Provide<AttackMethod>([this](const std::string& name) -> std::shared_ptr<AttackMethod> {
            auto found = methods.find(name);
            return found == methods.end() ? nullptr : found->second;
        });
        // Icons only name sprites; the placed totem is built, so its sprite is a shipped one.
        refs.spriteExists = [](const std::string& name) { return name.rfind("icon_", 0) == 0 || name == "totem_buff"; };
        return refs;
    }
};

inline AbilityLibrary ParseAbilities(const std::string& json, const LoadContext& refs) {
    return ReadCatalogRoot<AbilityLibrary>(DataFile::Parse(json, "abilities.json").Root(), "abilities.json",
                                           refs);
}

// Four unique abilities, two marimo abilities (dummies: creating marimos is not what these
// tests look at), the heal.
inline const char* OFFER_JSON = R"({
  "effects": {
    "heal": { "kind": "HealEverybody", "_healPercent": 0.5 },
    "nothing": { "kind": "DummyAbility" },
    "pickup": { "kind": "AutoItemGet" },
    "power": { "kind": "AttackIncreaser", "target": "brawler", "increaseValue": 0.5 },
    "speed": { "kind": "AttackSpeedIncreaser", "target": "punch", "multiplierIncreaseValue": 0.5 },
    "guard": { "kind": "PlayerReceiveDamageMultiplier", "reducedMultiplyValue": 0.5 }
  },
  "abilities": {
    "hp": { "Name": "Heal", "Desc": "Heals the squad", "Icon": "icon_heal", "Method": "heal" },
    "summon_a": { "Name": "Summon A", "Desc": "", "Icon": "icon_a", "Method": "nothing" },
    "summon_b": { "Name": "Summon B", "Desc": "", "Icon": "icon_b", "Method": "nothing" },
    "auto": { "Name": "Magnet", "Desc": "", "Icon": "icon_auto", "Method": "pickup", "IsUnique": true },
    "atk": { "Name": "Power", "Desc": "", "Icon": "icon_atk", "Method": "power", "IsUnique": true },
    "spd": { "Name": "Speed", "Desc": "", "Icon": "icon_spd", "Method": "speed", "IsUnique": true },
    "def": { "Name": "Guard", "Desc": "", "Icon": "icon_def", "Method": "guard", "IsUnique": true }
  },
  "selector": { "_hpRecoverAbility": "hp", "_marimoAbilities": ["summon_a", "summon_b"],
                "_uniqueAbilities": ["auto", "atk", "spd", "def"] },
  "placedTotem": { "range": 3, "buffPercent01": 0.25, "sprite": "totem_buff" }
})";

// A test world with a screen canvas, ready for the upgrade screens.
struct UpgradeScreen {
    TestWorld world;
    UpgradeAssets assets;
    Canvas* canvas = nullptr;

    UpgradeScreen() { canvas = &UIFactory::CreateCanvas(world, "Canvas"); }
};

}  // namespace marimo::testing
