// The shipped ability and blessing files load with every name resolved against the game's own
// data, and broken files are refused with the file and the path.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "UpgradeFixture.h"
#include "audio/SoundCueLibrary.h"
#include "combat/ActorBasicData.h"
#include "combat/AttackMethod.h"
#include "content/EffectTemplates.h"
#include "content/SquadTemplates.h"
#include "platform/assets/AssetLoader.h"
#include "platform/assets/LoadContext.h"
#include "squad/SquadData.h"
#include "support/CatalogRead.h"
#include "support/TextEdit.h"
#include "support/ThrownMessage.h"
#include "upgrades/abilities/AbilityInfo.h"
#include "upgrades/abilities/AbilitySelector.h"
#include "upgrades/abilities/AutoItemGet.h"
#include "upgrades/blessings/BlessButtonInfo.h"
#include "upgrades/blessings/BlessingLibrary.h"
#include "upgrades/blessings/TimeStop.h"

namespace marimo {
namespace {

// ReadCatalogPath takes a full path, while ReadCatalogFile takes the root and a file name, so only
// the former needs this.
std::string Asset(const std::string& key) { return AssetLoader::DefaultRoot() + "/" + key; }

// The catalogs are read in dependency order: kinds and methods first, then the squad templates
// built from them, the effects and the sound cues. Only then can the reference context be made,
// through which both the ability file and the blessing file look up their names.
TEST(UpgradeDataTest, TheShippedFilesLoadWithEveryNameResolved) {
    TestWorld world;
    const std::string root = AssetLoader::DefaultRoot();
    auto kinds =
        ReadCatalogPath<ActorBasicData>(Asset("data/actor_basic_data.json"), "actor_basic_data.json");
    auto methods = ReadCatalogPath<AttackMethod>(Asset("data/attack_methods.json"), "attack_methods.json");
    SquadTemplates::Register(world, ReadCatalogPath<SquadData>(Asset("data/squad.json"), "squad.json"), kinds,
                             methods);
    // The bursts the abilities and blessings name are shipped effects.
    EffectTemplates::Register(world, ReadCatalogFile<EffectTemplates>(root, "effects.json"));
    // The context is handed a pointer to this library, so it must stay alive while refs is in use.
    // Being a local declared ahead of refs, it does.
    SoundCueLibrary cues = ReadCatalogFile<SoundCueLibrary>(root, "sound_cues.json", LoadContext(root));
    LoadContext refs = UpgradeTemplates::DataContext(world, kinds, methods, &cues);

    AbilityLibrary abilities =
        ReadCatalogPath<AbilityLibrary>(Asset(AbilityLibrary::FILE_NAME), "abilities.json", refs);
    // An assert, since the test should stop here if the heal is missing; the expectations below
    // report and carry on.
    ASSERT_NE(abilities.Selector()._hpRecoverAbility, nullptr);
    EXPECT_FALSE(abilities.Selector()._marimoAbilities.empty());
    EXPECT_GE(abilities.Selector()._uniqueAbilities.size(), 2u);
    // The id is streamed so that a failure says which entry of the shipped file lacks the flag.
    for (const auto& info : abilities.Selector()._uniqueAbilities) EXPECT_TRUE(info->IsUnique) << info->id;
    // The automatic pickup is among the unique ones, so the selector's first frame takes it back.
    bool pickupIsUnique = false;
    // The pickup is found by the class of its effect and not by its id, so renaming the entry in
    // the data doesn't break the test. Once true, the flag stays true for the rest of the loop.
    for (const auto& info : abilities.Selector()._uniqueAbilities)
        pickupIsUnique = pickupIsUnique || dynamic_cast<AutoItemGet*>(info->Method.get()) != nullptr;
    EXPECT_TRUE(pickupIsUnique);

    BlessingLibrary blessings =
        ReadCatalogPath<BlessingLibrary>(Asset(BlessingLibrary::FILE_NAME), "blessings.json", refs);
    // An exact count: adding or removing a button in the shipped file means changing this number
    // too.
    EXPECT_EQ(blessings.Buttons().size(), 4u);
    for (const auto& info : blessings.Blessings()) ASSERT_NE(info->Method, nullptr);
    // The cast gives null both for an empty pointer and for an effect of another class, so one
    // check covers a missing entry and a wrong kind.
    EXPECT_NE(dynamic_cast<TimeStop*>(blessings.FindMethod("time_stop").get()), nullptr);
}

// One case is a single text edit to OFFER_JSON that makes one rule fail. The name becomes the end
// of the test's name, so it must be unique and hold only letters, digits and underscores.
struct BrokenAbilities {
    const char* name;
    // Must match the text of OFFER_JSON to the letter, spacing included.
    const char* from;  // replaced in the offer file
    const char* to;
    // Matched as a substring, so it may stop short of the full text. ZeroTotemRange expects "must
    // be above 0", which also fits the longer "must be above 0 and at most 100" that
    // HugeTotemRange expects.
    const char* message;
};

// Adds nothing of its own; it exists to carry the parameter that TEST_P reads with GetParam.
class UpgradeBrokenAbilitiesTest : public ::testing::TestWithParam<BrokenAbilities> {};

TEST_P(UpgradeBrokenAbilitiesTest, IsRefusedWithFileAndPath) {
    TestWorld world;
    testing::UpgradeAssets assets;
    const BrokenAbilities& c = GetParam();
    const std::string json = testing::ReplacedOnce(testing::OFFER_JSON, c.from, c.to);
    // The lookups made by Refs() keep a pointer to assets, so assets has to outlive the parse. For
    // UnknownIcon, "heal" neither starts with "icon_" nor equals "totem_buff", so the sprite
    // lookup turns it down and the error names $.abilities.hp.Icon.
    EXPECT_THAT(testing::ThrownMessage<DataError>([&] { testing::ParseAbilities(json, assets.Refs()); }),
                ::testing::HasSubstr(c.message));
}

// List positions in the expected paths count from 0: "summon_c" is the second marimo ability,
// hence [1], and the second "auto" is the third unique one, hence [2], so the repeat is reported
// and not the first use. Numbers are tried on both sides of a range, such as Cost at -1 and at
// 2000000000, which still fits a 32-bit int and so has to be caught by the range check.
INSTANTIATE_TEST_SUITE_P(
    Upgrade, UpgradeBrokenAbilitiesTest,
    ::testing::Values(
        BrokenAbilities{"UnknownIcon", R"("Icon": "icon_heal")", R"("Icon": "heal")",
                        "abilities.json: $.abilities.hp.Icon: no sprite named \"heal\""},
        BrokenAbilities{"DanglingEffect", R"("Method": "heal")", R"("Method": "cure")",
                        "abilities.json: $.abilities.hp.Method: no effect named \"cure\""},
        BrokenAbilities{"NegativeCost", R"("Method": "heal")", R"("Method": "heal", "Cost": -1)",
                        "abilities.json: $.abilities.hp.Cost: must be from 0 to 1000"},
        BrokenAbilities{"DanglingListEntry", R"(["summon_a", "summon_b"])", R"(["summon_a", "summon_c"])",
                        "abilities.json: $.selector._marimoAbilities[1]: no ability named \"summon_c\""},
        BrokenAbilities{"UniqueTwice", R"(["auto", "atk", "spd", "def"])", R"(["auto", "atk", "auto"])",
                        "abilities.json: $.selector._uniqueAbilities[2]: ability \"auto\" is listed twice"},
        BrokenAbilities{"MissingHeal", R"("_hpRecoverAbility": "hp", )", "",
                        "abilities.json: $.selector._hpRecoverAbility: missing field"},
        BrokenAbilities{"UnknownEffectKind", R"({ "kind": "DummyAbility" })", R"({ "kind": "Dummy" })",
                        "abilities.json: $.effects.nothing.kind: unknown effect kind \"Dummy\""},
        BrokenAbilities{"ZeroTotemRange", R"("range": 3,)", R"("range": 0,)",
                        "abilities.json: $.placedTotem.range: must be above 0"},
        // An attack multiplier past an int's reach overflows the damage; 0 or below stops it.
        BrokenAbilities{"HugeNegativeAttackIncrease", R"("increaseValue": 0.5)", R"("increaseValue": -1e30)",
                        "abilities.json: $.effects.power.increaseValue: must be from -0.9 to 10"},
        BrokenAbilities{"AttackIncreaseThatStopsDamage", R"("increaseValue": 0.5)", R"("increaseValue": -5)",
                        "abilities.json: $.effects.power.increaseValue: must be from -0.9 to 10"},
        BrokenAbilities{"HugeAttackIncrease", R"("increaseValue": 0.5)", R"("increaseValue": 1e30)",
                        "abilities.json: $.effects.power.increaseValue: must be from -0.9 to 10"},
        BrokenAbilities{"HugeCost", R"("Method": "heal")", R"("Method": "heal", "Cost": 2000000000)",
                        "abilities.json: $.abilities.hp.Cost: must be from 0 to 1000"},
        BrokenAbilities{"HugeTotemRange", R"("range": 3,)", R"("range": 1e30,)",
                        "abilities.json: $.placedTotem.range: must be above 0 and at most 100"}),
    [](const ::testing::TestParamInfo<BrokenAbilities>& info) { return std::string(info.param.name); });

// Unlike the cases above, this one goes through the real context of UpgradeTemplates, because
// UpgradeAssets answers only for kinds, methods and sprites. No squad templates are registered in
// the world, so "giant" can't be found. The effect is read straight from the root of the text,
// which is why the path is $._actorPrefab with no $.effects part.
TEST(UpgradeDataTest, AnUnknownTemplateIsRefused) {
    TestWorld world;
    testing::UpgradeAssets assets;
    LoadContext refs = UpgradeTemplates::DataContext(world, {}, {}, nullptr);
    EXPECT_THAT(testing::ThrownMessage<DataError>([&] {
                    // The parsed file is a temporary that lives until the end of this whole
                    // statement, so the root taken from it is still good while FromData reads it.
                    AbilityBase::FromData("a", DataFile::Parse(R"({"kind": "MarimoGenerate", "_actorPrefab": "giant"})",
                                                               "abilities.json")
                                                   .Root(),
                                          refs);
                }),
                ::testing::HasSubstr("abilities.json: $._actorPrefab: no template named \"giant\""));
}

}  // namespace
}  // namespace marimo
