/*
 * Loads the shipped enemy, item and spawner data, turns it into world templates and checks that
 * the objects built from them carry the loaded values and work in play. References between data
 * sets are resolved through one shared LoadContext, which the fixture fills with sounds, unit
 * kinds, attack methods and a lookup of world templates. That makes order matter: effects and
 * items are registered as templates before enemy data naming them is read. Other tests feed in
 * altered data and expect a refusal that names the place, or leave the references out and expect
 * registration to fail.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/SoundCueLibrary.h"
#include "combat/ActorBasicData.h"
#include "combat/AttackMethod.h"
#include "combat/CountingCue.h"
#include "combat/FeedbackController.h"
#include "content/EffectTemplates.h"
#include "content/EnemyTemplates.h"
#include "content/ShippedLayers.h"
#include "enemies/AutoEnemyGenerator.h"
#include "enemies/EnemiesFixture.h"
#include "enemies/EnemyKindData.h"
#include "enemies/Item.h"
#include "enemies/ItemDropper.h"
#include "enemies/ItemKindData.h"
#include "enemies/SpawnerData.h"
#include "platform/assets/AssetLoader.h"
#include "platform/assets/DataFile.h"
#include "platform/assets/LoadContext.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "support/CatalogRead.h"

namespace marimo::testing {
namespace {

// Members are initialised in the order they are declared, after the base classes. The systems
// therefore find the world ready, and `root` must stay ahead of the catalogs that are read from
// it.
class EnemyDataTest : public OwnSettingsFolder, public EnemiesTest {
protected:
    PhysicsSystem& physics = PhysicsSystem::Install(world);
    AudioSystem& audio = AudioSystem::InstallLoopback(world);
    RenderSystem& render = RenderSystem::Install(world, 540, 960);  // the death puff's sprites
    std::string root = AssetLoader::DefaultRoot();
    // The cues get a context of their own made from the root folder; `refs` is still empty at this
    // point and is filled in the constructor body.
    SoundCueLibrary cues = ReadCatalogFile<SoundCueLibrary>(root, "sound_cues.json", LoadContext(root));
    std::vector<std::shared_ptr<ActorBasicData>> kinds =
        ReadCatalogFile<ActorBasicData>(root, "actor_basic_data.json");
    std::vector<std::shared_ptr<AttackMethod>> methods =
        ReadCatalogFile<AttackMethod>(root, "attack_methods.json");
    LoadContext refs;
    PhysicsLayersData layers = ApplyShippedLayers();

    EnemyDataTest() {
        // The death puff every kind names.
        EffectTemplates::Register(
            world,
            EffectTemplates::Read(DataFile::Load(root + "/data/effects.json").Root().Child("effects")));
        cues.ProvideTo(refs);
        refs.ProvideAll(kinds);
        refs.ProvideAll(methods);
        // The lookup asks the world at the time of the call, so templates registered after this
        // constructor are found too. The captured `this` ties `refs` to the life of the fixture.
        refs.templateExists = [this](const std::string& name) { return world.HasTemplate(name); };
    }
};

TEST_F(EnemyDataTest, TheShippedKindsLoadInOrderAndBuildWorkingEnemies) {
    // Items come first because an enemy's drop names an item template, and reading the enemies
    // checks that the name exists.
    EnemyTemplates::RegisterItems(world, ReadCatalogFile<ItemKindData>(root, "items.json", refs), layers);
    std::vector<EnemyKindData> enemies = ReadCatalogFile<EnemyKindData>(root, "enemies.json", refs);
    ASSERT_EQ(enemies.size(), 4u);
    EnemyTemplates::RegisterEnemies(world, enemies, layers);
    EnemyTemplates::RegisterSpawner(world, ReadCatalogFile<SpawnerData>(root, "spawner.json", refs),
                                    SpawnArea::Field::Around({0, 0}, {92, 66}));

    for (const EnemyKindData& kind : enemies) {
        SCOPED_TRACE(kind.name);
        GameObject& o = world.Instantiate(kind.name, nullptr, glm::vec3(2, 0, 0));
        auto* enemy = o.GetComponent<EnemyActor>();
        ASSERT_NE(enemy, nullptr);
        EXPECT_EQ(enemy->Team(), Team::Enemy);
        EXPECT_EQ(enemy->Health()->Current(), kind.actor.basicData->Hp());
        // Each value of the kind reaches the component it is for.
        EXPECT_EQ(enemy->BasicData(), kind.actor.basicData.get());
        EXPECT_EQ(enemy->stunDuration, kind.actor.stunDuration);
        EXPECT_EQ(enemy->Priority(), kind.actor._priority);
        EXPECT_EQ(enemy->_lifeCycleUpdateInterval, kind.actor._lifeCycleUpdateInterval);
        EXPECT_EQ(enemy->_overMovingDistance, kind.actor._overMovingDistance);
        EXPECT_NE(enemy->Agent(), nullptr);
        // An assertion and not an expectation, since the next line reads through this pointer.
        ASSERT_NE(o.GetComponent<EnemyAutoAttacker>()->AttackRange(), nullptr);
        EXPECT_EQ(o.GetComponent<EnemyAutoAttacker>()->AttackRange()->range, kind.attackRange.range);
        EXPECT_EQ(enemy->itemDropper->dropCount, kind.drop.dropCount);
        // Whole without any looks: what shots hit, and the puff its death leaves.
        ASSERT_NE(enemy->onDieFeedback.Get(), nullptr);
        EXPECT_EQ(enemy->onDieFeedback->_particlePrefab.name, kind.death._particlePrefab.name);
        GameObject* hitbox = nullptr;
        // The hitbox is a child object found by name; if no child has that name the pointer stays
        // null and the assertion below stops the test.
        for (Transform* child : o.transform().Children())
            if (child->gameObject().Name() == EnemyTemplates::HITBOX) hitbox = &child->gameObject();
        ASSERT_NE(hitbox, nullptr);
        auto* circle = hitbox->GetComponent<CircleCollider2D>();
        ASSERT_NE(circle, nullptr);
        EXPECT_TRUE(circle->isTrigger());
        EXPECT_FLOAT_EQ(circle->radius(), kind.hitRadius);
        EXPECT_EQ(circle->layerName(), layers.hitbox);
        Destroy(&o);
    }
    // Lets the destroyed enemies leave the world before the kill is played through.
    world.StepFrames(1);

    // The minion's kill, end to end: its drop makes coins that the claim turns into gold.
    Score();
    GoldManager& gold = Gold();
    GameObject& minion = world.Instantiate("EnemyMinion", nullptr, glm::vec3(1, 1, 0));
    Actor& player = MakeActor("player", Team::Player, {5, 5, 0});
    world.StepFrames(1);
    // 1000 is meant to exceed the minion's health in a single hit, so that death and drop follow
    // within the next frame.
    Hit(player, *minion.GetComponent<EnemyActor>(), 1000);
    world.StepFrames(1);
    std::vector<Item*> coins = FindObjectsOfType<Item>();
    // The first entry of the file has to be the minion, because its drop count is what the coins
    // and the gold are compared with.
    ASSERT_EQ(coins.size(), static_cast<size_t>(enemies[0].drop.dropCount));
    // Coins get their sprite once they have lived through a frame, so the look is checked after
    // this step.
    world.StepFrames(1);
    EXPECT_NE(coins[0]->_spriteRenderer->GetSprite(), nullptr);
    // Claims directly, without a touch. Each coin is worth 1 gold, which is why the total equals
    // the drop count.
    for (Item* coin : coins) coin->Claim();
    EXPECT_EQ(gold.Gold(), enemies[0].drop.dropCount);

    GameObject& spawner = world.Instantiate(EnemyTemplates::SPAWNER);
    EXPECT_EQ(spawner.GetComponent<AutoEnemyGenerator>()->minion.name, "EnemyMinion");
}

TEST_F(EnemyDataTest, BrokenEnemyAndItemKindsAreRefusedAtTheirPath) {
    // The unaltered enemy text names GoldCoin, so that template must exist or even the good text
    // would be refused.
    EnemyTemplates::RegisterItems(world, ReadCatalogFile<ItemKindData>(root, "items.json", refs), layers);
    // A complete, valid kind. The cases below replace a piece of this text, so their search
    // strings must match it to the letter, spaces included.
    const std::string enemy = R"({"enemies": {"E": {"basicData": "enemy_minion", "stunDuration": 0.2, "_priority": 0,
        "_lifeCycleUpdateInterval": 0.2, "_overMovingDistance": 1, "_moveSpeedMultiplierPerDistance": [{"time": 0, "value": 1}],
        "agentRadius": 0.3, "hitRadius": 0.4, "deathParticle": "EnemyPoof",
        "attack": {"_method": "enemy_bite", "_attackPredelay": 0.3, "range": 0.9},
        "drop": {"itemPrefab": "GoldCoin", "dropCount": 2, "spreadForce": 1.5}}}})";
    const std::string item = R"({"items": {"C": {"_sprites": ["coin_1"], "_randomRotationRange": 20, "claimPredelay": 0.4,
        "colliderRadius": 0.3, "linearDamping": 4, "_lifetime": 20, "_fadeDuration": 3, "_pullRange": 1.5, "_pullSpeed": 2, "feedback": {"sfx": "pickup"}}}})";
    // The unaltered texts must load. Otherwise a refusal further down could come from the base
    // text and not from the change under test.
    EXPECT_NO_THROW(
        ReadCatalogRoot<EnemyKindData>(DataFile::Parse(enemy, "enemies.json").Root(), "enemies.json", refs));
    EXPECT_NO_THROW(
        ReadCatalogRoot<ItemKindData>(DataFile::Parse(item, "items.json").Root(), "items.json", refs));
    // Each case holds a label, the text to find, its replacement and the path the error has to
    // mention. For example, turning a drop count of 2 into -2 must be reported at
    // $.enemies.E.drop.dropCount.
    const BadCase enemyCases[] = {
        {"unknown unit kind", "\"enemy_minion\"", "\"enemy_mini\"", "$.enemies.E.basicData"},
        {"unknown attack", "\"enemy_bite\"", "\"bite\"", "$.enemies.E.attack._method"},
        {"unknown item template", "\"GoldCoin\"", "\"Coin\"", "$.enemies.E.drop.itemPrefab"},
        {"negative drop count", "\"dropCount\": 2", "\"dropCount\": -2", "$.enemies.E.drop.dropCount"},
        {"zero re-target interval", "\"_lifeCycleUpdateInterval\": 0.2", "\"_lifeCycleUpdateInterval\": 0",
         "$.enemies.E._lifeCycleUpdateInterval"},
        {"empty speed curve", "[{\"time\": 0, \"value\": 1}]", "[]", "$.enemies.E._moveSpeedMultiplierPerDistance"},
        {"text for a number", "\"range\": 0.9", "\"range\": \"far\"", "$.enemies.E.attack.range"},
        {"misspelt field", "\"_priority\"", "\"priority\"", "priority"},
        {"unknown death effect", "\"EnemyPoof\"", "\"Poof\"", "$.enemies.E.deathParticle"},
        {"no hitbox", "\"hitRadius\": 0.4", "\"hitRadius\": 0", "$.enemies.E.hitRadius"},
    };
    // The `root` parameter is the altered document and hides the fixture's folder path of the same
    // name.
    ExpectEachRefused(enemy, "enemies.json", enemyCases, [&](const DataNode& root) {
        ReadCatalogRoot<EnemyKindData>(root, "enemies.json", refs);
    });
    // A removed field is reported at its parent, $.items.C, since it has no path of its own. The
    // removed text includes the comma so that the rest stays valid JSON. The fade of 30 is refused
    // because it exceeds the lifetime of 20.
    const BadCase itemCases[] = {
        {"no sprites", "[\"coin_1\"]", "[]", "$.items.C._sprites"},
        {"unknown sound", "\"pickup\"", "\"pick\"", "$.items.C.feedback.sfx"},
        {"negative delay", "\"claimPredelay\": 0.4", "\"claimPredelay\": -1", "$.items.C.claimPredelay"},
        {"missing damping", "\"linearDamping\": 4,", "", "$.items.C"},
        {"fade longer than the life", "\"_fadeDuration\": 3", "\"_fadeDuration\": 30", "$.items.C._fadeDuration"},
        {"negative life", "\"_lifetime\": 20", "\"_lifetime\": -1", "$.items.C._lifetime"},
        {"missing life", "\"_lifetime\": 20,", "", "$.items.C"},
        {"negative pull", "\"_pullSpeed\": 2", "\"_pullSpeed\": -2", "$.items.C._pullSpeed"},
        {"pull from afar", "\"_pullRange\": 1.5", "\"_pullRange\": 99", "$.items.C._pullRange"},
    };
    ExpectEachRefused(item, "items.json", itemCases,
                      [&](const DataNode& root) { ReadCatalogRoot<ItemKindData>(root, "items.json", refs); });
}

TEST_F(EnemyDataTest, KindsWithoutTheirUnitKindRegisterNothing) {
    // Read without `refs`, the file still loads, but its names are not resolved to unit kinds.
    std::vector<EnemyKindData> enemies = ReadCatalogFile<EnemyKindData>(root, "enemies.json");
    EXPECT_THROW(EnemyTemplates::RegisterEnemies(world, enemies, layers), std::invalid_argument);
    // The exception must come before the minion's template is stored, so a failed call does not
    // leave it behind.
    EXPECT_FALSE(world.HasTemplate("EnemyMinion"));
}

}  // namespace
}  // namespace marimo::testing
