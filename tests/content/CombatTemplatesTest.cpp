/*
 * Turns projectile JSON into live objects and checks what comes out. CombatTemplates::Read parses
 * the entries, taking sounds from a LoadContext that must already hold the shipped cues, and
 * Register then makes each entry a template under its own key, ready to instantiate. Bad data is
 * caught at two stages: Read itself throws for a wrong field, kind, sprite, sound or projectile
 * reference, while particle template names wait for the world's RunLoadChecks. One test goes
 * further and flies a homing shot into a target.
 */
#include <gtest/gtest.h>

#include "audio/SoundCueLibrary.h"
#include "combat/CombatFixture.h"
#include "combat/Damage.h"
#include "combat/GaugeValue.h"
#include "combat/HomingFireballAttack.h"
#include "combat/HomingProjectile.h"
#include "combat/ProjectileObject.h"
#include "combat/ProjectileVisualizer.h"
#include "content/CombatTemplates.h"
#include "content/EffectTemplates.h"
#include "content/ShippedLayers.h"
#include "platform/assets/AssetLoader.h"
#include "platform/assets/DataError.h"
#include "platform/assets/DataFile.h"
#include "platform/assets/LoadContext.h"
#include "platform/render/RenderSystem.h"
#include "platform/testing/TestWorld.h"
#include "support/CatalogRead.h"
#include "support/ThrownMessage.h"

namespace marimo {
namespace {

TEST(CombatTemplatesTest, TheShippedProjectilesCarryTheirProjectile) {
    TestWorld world;
    RenderSystem::Install(world, 540, 960);
    auto root = AssetLoader::DefaultRoot();
    LoadContext cues;
    // The cues have to be in the context before Read runs, since a sound name is resolved during
    // the read: the "kaboom" case further down throws from Read alone.
    ReadCatalogFile<SoundCueLibrary>(root, "sound_cues.json", LoadContext(root)).ProvideTo(cues);
    auto list = CombatTemplates::Read(DataFile::Load(root + "/data/projectiles.json").Root().Child("projectiles"), cues);
    CombatTemplates::Register(world, list, testing::ApplyShippedLayers());
    EXPECT_NE(world.Instantiate("StraightShotLauncher").GetComponent<ProjectileVisualizer>(), nullptr);
    EXPECT_NE(world.Instantiate("StraightShot").GetComponent<ProjectileObject>(), nullptr);
    EXPECT_NE(world.Instantiate("HomingShot").GetComponent<HomingProjectile>(), nullptr);
    EXPECT_NE(world.Instantiate("HomingFireball").GetComponent<HomingProjectile>(), nullptr);
}

// Each kind's component starts with what its entry says, the fireball with its flight and its burn.
TEST(CombatTemplatesTest, EachKindsComponentTakesItsEntryWhole) {
    TestWorld world;
    RenderSystem::Install(world, 540, 960);
    const std::string root = AssetLoader::DefaultRoot();
    LoadContext cues;
    ReadCatalogFile<SoundCueLibrary>(root, "sound_cues.json", LoadContext(root)).ProvideTo(cues);
    // "L" names "S", which stands after it, so a launcher's projectile may be defined later in the
    // same section. The numbers differ within an entry, so two swapped fields show up, and the
    // compared ones are exact in binary (0.25, 0.125, 0.75), which lets EXPECT_EQ be used on
    // floats. "Spark" and "Boom" are not registered here; that passes because this test does not
    // run the load checks.
    auto list = CombatTemplates::Read(DataFile::Parse(R"({
        "L": {"kind": "Launcher", "sprite": "shot", "scale": 1, "lift": 0, "sortingOrder": 0, "projectile": "S",
              "delay": 0.25, "appearDuration": 0.125},
        "S": {"kind": "Straight", "sprite": "shot", "scale": 1, "lift": 0, "sortingOrder": 0, "speed": 7,
              "lifeTime": 1.5, "tickRecycleInterval": 0.75, "radius": 0.3, "hitParticle": "Spark"},
        "F": {"kind": "Fireball", "sprite": "fireball", "scale": 1, "lift": 0, "sortingOrder": 0, "speed": 6,
              "arcHeight": 2, "blastRadius": 1.5, "damageCount": 4, "tickInterval": 0.5,
              "explosionSfx": "explosion", "explosionParticle": "Boom"}})", "p.json").Root(), cues);
    CombatTemplates::Register(world, list, testing::ApplyShippedLayers());

    const auto* launcher = world.Instantiate("L").GetComponent<ProjectileVisualizer>();
    ASSERT_NE(launcher, nullptr);
    // The launcher keeps its projectile as a reference by template name, so the name is what can
    // be compared before anything is fired.
    EXPECT_EQ(launcher->_projectile.name, "S");
    EXPECT_EQ(launcher->_delay, 0.25f);
    EXPECT_EQ(launcher->_appearDuration, 0.125f);

    const auto* shot = world.Instantiate("S").GetComponent<ProjectileObject>();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->_speed, 7.0f);
    EXPECT_EQ(shot->_lifeTime, 1.5f);
    EXPECT_EQ(shot->_tickRecycleInterval, 0.75f);
    // The entry's hitParticle ends up in the field for the particle shown when the shot is
    // destroyed.
    EXPECT_EQ(shot->_onDestroyParticlePrefab.name, "Spark");

    const auto* fire = world.Instantiate("F").GetComponent<HomingFireballAttack>();
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->_speed, 6.0f);
    // arcHeight 2 becomes a curve over flight progress from 0 to 1: it reads 2 at 0.5 and is back
    // at 0 on arrival, so the arc adds no height at the target.
    EXPECT_FLOAT_EQ(fire->_heightPerProgress01.Evaluate(0.5f), 2.0f) << "the arc peaks at arcHeight halfway";
    EXPECT_FLOAT_EQ(fire->_heightPerProgress01.Evaluate(1.0f), 0.0f);
    EXPECT_EQ(fire->_damageCount, 4);
    EXPECT_EQ(fire->_tickInterval, 0.5f);
    // Compared with what the context itself returns for "explosion", so the fireball must share
    // the library's cue and not hold one of its own.
    EXPECT_EQ(fire->_explosionSfx, cues.Find<AudioObject>("explosion"));
    EXPECT_EQ(fire->_explosionParticlePrefab.name, "Boom");
    ASSERT_NE(fire->range.Get(), nullptr);
}

// A particle template a shot names is checked like every template name in data: a misspelt one
// stops the load at its place instead of failing when the first shot lands.
TEST(CombatTemplatesTest, AParticleTemplateNoneRegisteredIsRefusedAtTheLoadChecks) {
    LoadContext cues;
    ReadCatalogFile<SoundCueLibrary>(AssetLoader::DefaultRoot(), "sound_cues.json",
                                     LoadContext(AssetLoader::DefaultRoot()))
        .ProvideTo(cues);
    // The full message is compared: the file name given to Parse, the JSON path of the field, then
    // the unknown name. Changing the wording of the check means changing these strings.
    const struct {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"S": {"kind": "Straight", "sprite": "shot", "scale": 1, "lift": 0, "sortingOrder": 0, "speed": 1,
             "lifeTime": 1, "tickRecycleInterval": 1, "radius": 1, "hitParticle": "Sparkk"}})",
         "p.json: $.S.hitParticle: no template named \"Sparkk\""},
        {R"({"F": {"kind": "Fireball", "sprite": "fireball", "scale": 1, "lift": 0, "sortingOrder": 0, "speed": 1,
             "arcHeight": 0, "blastRadius": 1, "damageCount": 1, "tickInterval": 1, "explosionParticle": "Boom"}})",
         "p.json: $.F.explosionParticle: no template named \"Boom\""},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh world, so a name noted by one case cannot show up in the next.
        // Read is not handed the world, yet this world's checks report the name, so keep the
        // order: world, Read, RunLoadChecks. The returned list is dropped, as the check needs no
        // Register.
        TestWorld world;
        CombatTemplates::Read(DataFile::Parse(c.json, "p.json").Root(), cues);
        EXPECT_EQ(testing::ThrownMessage<DataError>([&] { world.RunLoadChecks(); }), c.message);
    }
    // A registered one passes.
    TestWorld world;
    // This reuses the fireball entry refused above, so the registered "Boom" is the one difference
    // between failing and passing.
    world.RegisterTemplate("Boom", [](World& w) -> GameObject& { return w.CreateObject("Boom"); });
    CombatTemplates::Read(DataFile::Parse(cases[1].json, "p.json").Root(), cues);
    EXPECT_NO_THROW(world.RunLoadChecks());
}

// Runs a shot from template to impact: the template supplies speed and arc, and the damage handed
// over after instantiation ties it to its target.
TEST(CombatTemplatesTest, AHomingShotReachesItsTargetAndHurtsIt) {
    TestWorld world;
    RenderSystem::Install(world, 540, 960);
    LoadContext cues;
    ReadCatalogFile<SoundCueLibrary>(AssetLoader::DefaultRoot(), "sound_cues.json",
                                     LoadContext(AssetLoader::DefaultRoot()))
        .ProvideTo(cues);
    auto list = CombatTemplates::Read(DataFile::Parse(R"({"Shot": {"kind": "Homing", "sprite": "homing_shot",
        "scale": 1, "lift": 0.5, "sortingOrder": 0, "speed": 10, "arcHeight": 1}})", "p.json").Root(), cues);
    CombatTemplates::Register(world, list, testing::ApplyShippedLayers());
    testing::ActorSetup player;
    player.team = Team::Player;
    auto& shooter = testing::BuildActor(world, "shooter", player);
    testing::ActorSetup enemy;
    enemy.position = {4, 0, 0};
    auto& target = testing::BuildActor(world, "target", enemy);
    // Both actors get a frame in the world before the shot is made and the damage is worked out
    // from them.
    world.StepFrames(1);
    GameObject& shot = world.Instantiate("Shot", nullptr, shooter.transform().Position());
    // The damage is made by the shooter for this target. Nothing else in the test connects the
    // shot with the target, so without this call it would have no one to hurt.
    shot.GetComponent<HomingProjectile>()->SetDamage(shooter.GetDefaultDamage(&target));
    const int before = target.Health()->Current();
    // From the origin to x = 4 at speed 10 takes about 0.4 seconds, so one second leaves room for
    // the arc and the frame steps. A slower shot or a farther target needs a longer wait.
    world.StepSeconds(1.0f);
    EXPECT_LT(target.Health()->Current(), before);
}

TEST(CombatTemplatesTest, BadProjectilesNameThePath) {
    LoadContext cues;
    ReadCatalogFile<SoundCueLibrary>(AssetLoader::DefaultRoot(), "sound_cues.json",
                                     LoadContext(AssetLoader::DefaultRoot()))
        .ProvideTo(cues);
    // Each path is a fragment looked for inside the message, so the wording around it may change.
    // The cases cover a projectile missing from the section, an unknown sound, an unknown kind, a
    // negative speed and an unknown sprite; the last also pins its wording.
    struct Case {
        const char* json;
        const char* path;
    } cases[] = {
        {R"({"L": {"kind": "Launcher", "sprite": "shot", "scale": 1, "lift": 0, "sortingOrder": 0, "projectile": "Gone",
             "delay": 0, "appearDuration": 0}})", "L.projectile"},
        {R"({"F": {"kind": "Fireball", "sprite": "fireball", "scale": 1, "lift": 0, "sortingOrder": 0, "speed": 1, "arcHeight": 0,
             "blastRadius": 1, "damageCount": 1, "tickInterval": 1, "explosionSfx": "kaboom"}})", "F.explosionSfx"},
        {R"({"S": {"kind": "Laser", "sprite": "s", "scale": 1, "lift": 0, "sortingOrder": 0}})", "S.kind"},
        {R"({"S": {"kind": "Straight", "sprite": "shot", "scale": 1, "lift": 0, "sortingOrder": 0, "speed": -1,
             "lifeTime": 1, "tickRecycleInterval": 1, "radius": 1}})", "S.speed"},
        {R"({"S": {"kind": "Straight", "sprite": "shoot", "scale": 1, "lift": 0, "sortingOrder": 0, "speed": 1,
             "lifeTime": 1, "tickRecycleInterval": 1, "radius": 1}})", "S.sprite: no sprite named \"shoot\""},
    };
    for (const auto& c : cases) {
        // Read alone has to throw here: there is no world, no Register and no load check, so these
        // mistakes surface before any template exists.
        std::string msg = testing::ThrownMessage([&] { CombatTemplates::Read(DataFile::Parse(c.json, "p.json").Root(), cues); });
        EXPECT_NE(msg.find("p.json"), std::string::npos) << msg;
        EXPECT_NE(msg.find(c.path), std::string::npos) << c.path << ": " << msg;
    }
}

}  // namespace
}  // namespace marimo
