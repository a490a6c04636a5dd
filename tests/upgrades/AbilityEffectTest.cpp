/*
 * Builds ability effects from JSON and checks what switching them on and off does to the values
 * they share with the rest of the game. Some of those values sit in the unit kinds and attack
 * methods of UpgradeAssets, others are static on Actor and MarimoActor. The effects write a value
 * outright and don't stack, so the tests look at repeated activation, two effects on one value,
 * and the return to neutral. Healing is the exception, acting anew on each activation. The last
 * suite checks the errors for broken data.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "combat/Actor.h"
#include "combat/GaugeValue.h"
#include "squad/MarimoActor.h"
#include "support/ThrownMessage.h"
#include "upgrades/abilities/AbilityBase.h"
#include "upgrades/abilities/AttackIncreaser.h"
#include "upgrades/abilities/AttackMoveSpeedMultiplierIncreaser.h"
#include "upgrades/abilities/AttackSpeedIncreaser.h"
#include "upgrades/abilities/HealEverybody.h"
#include "upgrades/abilities/PlayerReceiveDamageMultiplier.h"
#include "combat/CombatFixture.h"
#include "UpgradeFixture.h"

namespace marimo {
namespace {

using testing::UpgradeAssets;

// Parses one effect as if it came from a file called "effect.json", the name the error messages
// then carry. Target names are resolved through the assets during the call, so an unknown target
// fails here and not on activation.
std::shared_ptr<AbilityBase> Effect(const std::string& json, const UpgradeAssets& assets) {
    DataFile file = DataFile::Parse(json, "effect.json");
    return AbilityBase::FromData("effect", file.Root(), assets.Refs());
}

// Each effect sets one shared value and takes it back to the neutral value.
struct SetCase {
    const char* name;
    const char* json;
    // A function because the values live in different places; the readers of static values ignore
    // the assets they are given.
    std::function<float(const UpgradeAssets&)> read;
    float active;
    float neutral;
};

class AbilitySetEffectTest : public ::testing::TestWithParam<SetCase> {};

TEST_P(AbilitySetEffectTest, SetsItsValueOnceHoweverOftenAndTakesItBackToNeutral) {
    TestWorld world;
    UpgradeAssets assets;
    const SetCase& c = GetParam();
    auto effect = Effect(c.json, assets);
    EXPECT_FLOAT_EQ(c.read(assets), c.neutral);
    effect->OnActive();
    // Activating again must not add up: for AttackIncreaser the value stays 1.5 and doesn't become
    // 2.
    effect->OnActive();
    EXPECT_FLOAT_EQ(c.read(assets), c.active);
    effect->OnDeactive();
    EXPECT_FLOAT_EQ(c.read(assets), c.neutral);
}

// Increases are given relative to 1, so 0.5 on the attack gives 1.5. AttackSpeedIncreaser works
// downwards, as a shorter cooltime means faster attacks: 1.2 is halved to 0.6. The damage factor
// is not relative, and 0.7 is used as it stands. The closing lambda names each test after its
// case, so names have to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Ability, AbilitySetEffectTest,
    ::testing::Values(
        SetCase{"AttackIncreaser", R"({"kind": "AttackIncreaser", "target": "brawler", "increaseValue": 0.5})",
                [](const UpgradeAssets& a) { return a.kinds.at("brawler")->AttackMultiplier(); }, 1.5f, 1.0f},
        SetCase{"AttackSpeedIncreaser",
                R"({"kind": "AttackSpeedIncreaser", "target": "punch", "multiplierIncreaseValue": 0.5})",
                [](const UpgradeAssets& a) { return a.methods.at("punch")->CooltimeMultiplied(); }, 0.6f, 1.2f},
        SetCase{"AttackMoveSpeedMultiplierIncreaser",
                R"({"kind": "AttackMoveSpeedMultiplierIncreaser", "target": "punch",
                    "moveSpeedMultiplierIncreaseValue": 0.25})",
                [](const UpgradeAssets& a) { return a.methods.at("punch")->MoveSpeedMultiplier01(); }, 1.25f, 1.0f},
        SetCase{"PlayerReceiveDamageMultiplier",
                R"({"kind": "PlayerReceiveDamageMultiplier", "reducedMultiplyValue": 0.7})",
                [](const UpgradeAssets&) { return Actor::ReceiveDamageMultiplierForPlayer(); }, 0.7f, 1.0f},
        SetCase{"MoveSpeedIncrease", R"({"kind": "MoveSpeedIncrease", "_increaseValue": 0.2})",
                [](const UpgradeAssets&) { return MarimoActor::moveSpeedMultiplier; }, 1.2f, 1.0f}),
    [](const ::testing::TestParamInfo<SetCase>& info) { return std::string(info.param.name); });

TEST(AbilityEffectTest, TwoEffectsOnOneValueLastActivatedWinsAndTakingOneBackSetsNeutral) {
    TestWorld world;
    UpgradeAssets assets;
    auto small = Effect(R"({"kind": "AttackIncreaser", "target": "brawler", "increaseValue": 0.2})", assets);
    auto large = Effect(R"({"kind": "AttackIncreaser", "target": "brawler", "increaseValue": 0.5})", assets);
    ActorBasicData& brawler = *assets.kinds.at("brawler");
    // The larger effect goes first so that the order is what decides: the result is 1.2, neither
    // the larger 1.5 nor a sum of 1.7.
    large->OnActive();
    small->OnActive();
    EXPECT_FLOAT_EQ(brawler.AttackMultiplier(), 1.2f);
    EXPECT_EQ(brawler.AttackMultiplied(), 12);
    // The larger one is still owned, yet taking the smaller back leaves the neutral value.
    small->OnDeactive();
    EXPECT_FLOAT_EQ(brawler.AttackMultiplier(), 1.0f);
}

TEST(AbilityEffectTest, HealEverybodyHealsPlayerActorsRoundedUpAndCappedAtFull) {
    TestWorld world;
    UpgradeAssets assets;
    testing::ActorSetup player;
    player.team = Team::Player;
    // Health starts at 7, so 30 percent is not a whole number and the rounding shows.
    player.kind = testing::Kind(7, 1);
    testing::ActorSetup enemy;
    enemy.kind = testing::Kind(7, 1);
    auto& hurt = testing::BuildActor(world, "hurt", player);
    auto& full = testing::BuildActor(world, "full", player);
    auto& foe = testing::BuildActor(world, "foe", enemy);
    hurt.Health()->SetCurrent(1);
    foe.Health()->SetCurrent(1);
    int fullChanges = 0;
    // Subscribed after the setup, so the count holds only what the heal causes.
    full.Health()->OnChangedCurrent.Subscribe([&](int, int) { ++fullChanges; });

    auto heal = Effect(R"({"kind": "HealEverybody", "_healPercent": 0.3})", assets);
    heal->OnActive();  // 0.3 x 7 = 2.1, rounded up to 3
    EXPECT_EQ(hurt.Health()->Current(), 4);
    EXPECT_EQ(full.Health()->Current(), 7);
    // An actor at full health still gets one change event, although its value stays at 7.
    // Listeners can't take the event as proof of a difference.
    EXPECT_EQ(fullChanges, 1);
    EXPECT_EQ(foe.Health()->Current(), 1);
    heal->OnActive();  // heals again every time
    // The second heal brings 4 to 7, and the third would reach 10 without the cap.
    heal->OnActive();
    EXPECT_EQ(hurt.Health()->Current(), 7);
}

TEST(AbilityEffectTest, ANewWorldTakesBackTheDamageFactor) {
    {
        // The inner scope ends this world before the next begins. The factor is static, so without
        // a reset it would carry over from one test into another.
        TestWorld world;
        Actor::SetReceiveDamageMultiplierForPlayer(0.5f);
    }
    TestWorld next;
    EXPECT_FLOAT_EQ(Actor::ReceiveDamageMultiplierForPlayer(), 1.0f);
}

// Broken effect assets name the file, the path and the fault.
struct BrokenCase {
    const char* name;
    const char* json;
    const char* message;
};

class AbilityBrokenEffectTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(AbilityBrokenEffectTest, IsRefusedWithFileAndPath) {
    TestWorld world;
    UpgradeAssets assets;
    const BrokenCase& c = GetParam();
    // Compared as a substring, since the message for an unknown kind goes on to list further kinds
    // that the case leaves out.
    EXPECT_THAT(testing::ThrownMessage<DataError>([&] { Effect(c.json, assets); }), ::testing::HasSubstr(c.message));
}

// The same field, "target", is looked up among unit kinds or attack methods depending on the
// effect, so the two cases expect different wording. Unknown fields are refused too, which catches
// misspelt names that would otherwise go unnoticed.
INSTANTIATE_TEST_SUITE_P(
    Ability, AbilityBrokenEffectTest,
    ::testing::Values(
        BrokenCase{"UnknownKind", R"({"kind": "Teleport"})",
                   "effect.json: $.kind: unknown effect kind \"Teleport\" (known: AttackBuffTotem, AttackIncreaser, "},
        BrokenCase{"MissingKind", R"({"increaseValue": 1})", "effect.json: $.kind: missing field"},
        BrokenCase{"UnknownUnitKind", R"({"kind": "AttackIncreaser", "target": "dragon", "increaseValue": 1})",
                   "effect.json: $.target: no unit kind named \"dragon\""},
        BrokenCase{"UnknownAttackMethod",
                   R"({"kind": "AttackSpeedIncreaser", "target": "kick", "multiplierIncreaseValue": 0.5})",
                   "effect.json: $.target: no attack method named \"kick\""},
        BrokenCase{"UnknownField", R"({"kind": "DummyAbility", "power": 3})", "effect.json: $.power: unknown field"},
        BrokenCase{"WrongType", R"({"kind": "HealEverybody", "_healPercent": "half"})",
                   "effect.json: $._healPercent: expected a number, got string"},
        BrokenCase{"NegativeFactor", R"({"kind": "PlayerReceiveDamageMultiplier", "reducedMultiplyValue": -1})",
                   "effect.json: $.reducedMultiplyValue: must be 0 or more"}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace marimo
