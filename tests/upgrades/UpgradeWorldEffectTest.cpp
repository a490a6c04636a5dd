// The effects that create objects or reach units: new marimos, the placed totem, the time stop,
// and the attack-speed ability reaching marimos made after it.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "combat/Attackable.h"
#include "combat/AttackBuffTotem.h"
#include "combat/CombatFixture.h"
#include "combat/CountingCue.h"
#include "combat/Damage.h"
#include "combat/EnemyFinder.h"
#include "combat/GaugeValue.h"
#include "combat/Range.h"
#include "enemies/EnemiesFixture.h"
#include "platform/core/Time.h"
#include "squad/MarimoActor.h"
#include "upgrades/abilities/AttackBuffTotem.h"
#include "upgrades/abilities/AttackSpeedIncreaser.h"
#include "upgrades/abilities/MarimoGenerate.h"
#include "upgrades/blessings/BuffAll.h"
#include "upgrades/blessings/HealAll.h"
#include "upgrades/blessings/MarimoGenerate.h"
#include "upgrades/blessings/TimeStop.h"
#include "UpgradeFixture.h"

namespace marimo {
namespace {

// Leaves the unit kind at the setup's default, so a test that depends on exact attack values has
// to set kind itself, as the totem test does.
testing::ActorSetup PlayerAt(glm::vec3 position) {
    testing::ActorSetup setup;
    setup.team = Team::Player;
    setup.position = position;
    return setup;
}

// Counts the objects the stand-in templates make, with where and how they were placed.
struct Made {
    // Goes up inside the template, while position and rotation keep these defaults until Collect
    // reads them from the finished object.
    int count = 0;
    glm::vec3 position{0.0f};
    glm::quat rotation{1, 0, 0, 0};
};

// The template keeps a reference to made, so made has to outlive every creation under this name.
// The name is captured by copy and may be a temporary.
void RegisterTilted(World& world, const std::string& name, Made& made) {
    world.RegisterTemplate(name, [&made, name](World& w) -> GameObject& {
        GameObject& object = w.CreateObject(name);
        // A template with a rotation of its own: the effects must place it unrotated.
        object.transform().SetRotation(glm::angleAxis(1.0f, glm::vec3(0, 0, 1)));
        ++made.count;
        return object;
    });
}

// Looks the object up by name, so the tests call it while just one object of that name exists. A
// failed ASSERT_NE returns from this helper only: the test goes on, with made still holding its
// old pose.
void Collect(World& world, const std::string& name, Made& made) {
    GameObject* object = world.FindObject(name);
    ASSERT_NE(object, nullptr);
    made.position = object->transform().Position();
    made.rotation = object->transform().Rotation();
}

// The average of (2, 0, 0) and (0, 4, 0) is (1, 2, 0). Had the enemy at the origin been counted,
// it would be about (0.67, 1.33, 0), so the exact comparison also proves the team filter.
TEST(UpgradeWorldEffectTest, BothMarimoGeneratorsMakeOneMarimoAndOneParticleUnrotatedAtTheSquadsAverage) {
    TestWorld world;
    testing::BuildActor(world, "a", PlayerAt({2, 0, 0}));
    testing::BuildActor(world, "b", PlayerAt({0, 4, 0}));
    testing::BuildActor(world, "foe", testing::ActorSetup{});  // an enemy at the origin: not counted
    Made marimo, particle;
    RegisterTilted(world, "Sprout", marimo);
    RegisterTilted(world, "Puff", particle);

    abilities::MarimoGenerate ability("ability");
    ability._actorPrefab = Template{"Sprout"};
    ability._particlePrefab = Template{"Puff"};
    blessings::MarimoGenerate blessing("blessing");
    blessing._actorPrefab = Template{"Sprout"};
    blessing._particlePrefab = Template{"Puff"};

    ability.OnActive();
    EXPECT_EQ(marimo.count, 1);
    EXPECT_EQ(particle.count, 1);
    Collect(world, "Sprout", marimo);
    EXPECT_EQ(marimo.position, glm::vec3(1, 2, 0));
    EXPECT_EQ(marimo.rotation, glm::quat(1, 0, 0, 0));
    Collect(world, "Puff", particle);
    EXPECT_EQ(particle.position, glm::vec3(1, 2, 0));

    // One object of each name exists from the first use; the blessing and the second OnActive add
    // one each, which gives 3.
    blessing.DoAction();  // acts again every time
    ability.OnActive();
    EXPECT_EQ(marimo.count, 3);
    EXPECT_EQ(particle.count, 3);
}

TEST(UpgradeWorldEffectTest, ThePlacedTotemRaisesTheAttackOfMarimosInItsRange) {
    testing::UpgradeScreen s;
    AbilityLibrary library = testing::ParseAbilities(testing::OFFER_JSON, s.assets.Refs());
    // Has to run before OnActive, which creates the totem from the template registered here. Range
    // 3 and buff 0.25 come from the placedTotem entry of OFFER_JSON.
    UpgradeTemplates::RegisterEffectTemplates(s.world, library);
    testing::ActorSetup near = PlayerAt({1, 0, 0});
    near.kind = testing::Kind(10, 10);
    testing::ActorSetup far = PlayerAt({9, 0, 0});
    far.kind = testing::Kind(10, 10);
    Actor& a = testing::BuildActor(s.world, "near", near);
    Actor& b = testing::BuildActor(s.world, "far", far);

    abilities::AttackBuffTotem totem("totem");
    totem.totemPrefab = Template{UpgradeTemplates::BUFF_TOTEM};
    totem.OnActive();
    ASSERT_NE(AttackBuffTotem::Current(), nullptr);
    EXPECT_EQ(AttackBuffTotem::Current()->transform().Position(), glm::vec3(5, 0, 0));
    EXPECT_FLOAT_EQ(AttackBuffTotem::Current()->BuffPercent01(), 0.25f);
    EXPECT_FLOAT_EQ(AttackBuffTotem::Current()->Range()->range, 3.0f);
    // The average is (5, 0, 0): "near" at 4 and "far" at 4 are both outside a radius of 3.
    EXPECT_EQ(a.GetDefaultDamage(&b)->Value(), 10);
    // Now 1 away from the totem and inside its radius of 3: 10 * 1.25 = 12.5, expected as 13. The
    // world is not stepped in between, so the buff has to follow the current position each time
    // the damage is asked for.
    a.transform().SetPosition({6, 0, 0});
    EXPECT_EQ(a.GetDefaultDamage(&b)->Value(), 13);
}

// Base classes are constructed in the order listed and before members, so the settings folder is
// in place before the world is made and goes away after it.
struct UpgradeBlessingSound : testing::OwnSettingsFolder, ::testing::Test {
    TestWorld world;
};

// No unit is built here, so each effect must play its sound even with nobody to heal, buff or
// halt.
TEST_F(UpgradeBlessingSound, EveryBlessingEffectPlaysItsSoundOncePerUse) {
    Made made;
    RegisterTilted(world, "Sprout", made);
    auto summon = std::make_shared<blessings::MarimoGenerate>("summon");
    summon->_actorPrefab = Template{"Sprout"};
    auto stop = std::make_shared<TimeStop>("stop");
    stop->duration = 1.0f;
    std::vector<std::shared_ptr<BlessMethodBase>> effects = {std::make_shared<BuffAll>("buff"),
                                                             std::make_shared<HealAll>("heal"), summon, stop};
    for (const auto& effect : effects) {
        // A new cue for every effect starts its count at zero, so a sound played twice cannot hide
        // behind a silent effect.
        testing::CountingCue cue("blessing");
        effect->sfx = cue.cue;
        effect->DoAction();
        EXPECT_EQ(cue.Plays(), 1) << effect->KindName();
    }
}

// A marimo that strikes an enemy in range with the shared punch, as in a fight.
struct UpgradeFight : testing::EnemiesTest {
    testing::UpgradeAssets assets;
    std::shared_ptr<AttackMethod> punch = assets.methods.at("punch");  // cool-down 1.2 s
    EnemyFinder* finder = nullptr;
    EnemyActor* foe = nullptr;
    int strikes = 0;

    void SetUp() override {
        GameObject& cursor = world.CreateObject("cursor");
        auto& findRange = cursor.AddComponentWith<Range>([](Range& r) { r.range = 50.0f; });
        finder = &cursor.AddComponentWith<EnemyFinder>([&](EnemyFinder& f) { f.enemyFindRange = &findRange; });
        finder->SetActiveFind(true);
        testing::EnemySetup enemy;
        enemy.position = {1, 0, 0};
        enemy.agent = false;
        // Strikes are counted from changes of this enemy's health, so it has to outlast every
        // strike in a test.
        enemy.kind = std::make_shared<ActorBasicData>("dummy", 100000, 0, 0.0f);
        foe = &Enemy("foe", enemy);
        foe->Health()->OnChangedCurrent.Subscribe([this](int, int) { ++strikes; });
        strikes = -1;  // the gauge's own first set
    }

    // The gauge, range and attack are added first because the later initializers take their
    // addresses. The method is the shared punch itself, the same object the speed ability targets.
    MarimoActor& Marimo() {
        World::ConstructionScope scope(world);
        GameObject& object = world.CreateObject("marimo");
        auto& gauge = object.AddComponent<GaugeValue>();
        auto& reach = object.AddComponentWith<Range>([](Range& r) { r.range = 3.0f; });
        auto& attack = object.AddComponentWith<Attackable>([&](Attackable& a) {
            a.method = punch;
            a.range = &reach;
        });
        auto& marimo = object.AddComponentWith<MarimoActor>([&](MarimoActor& m) {
            m.basicData = std::make_shared<ActorBasicData>("marimo", 10, 1, 1.0f);
            m.team = Team::Player;
            m.health = &gauge;
            m.attackable = &attack;
        });
        marimo.SetEnemyFinder(finder);
        return marimo;
    }

    // Resets the counter first, so strikes from a settling period are left out of the result.
    int StrikesIn(float seconds) {
        strikes = 0;
        world.StepSeconds(seconds);
        return strikes;
    }
};

// A value of 0.5 turns the 1.2 s cool-down into 0.6 s, so 6 s hold about 10 strikes; dividing by
// 1.5 would give 0.8 s and only 7 or 8. The tolerance of 1 covers where the window starts within a
// cool-down.
TEST_F(UpgradeFight, AttackSpeedHalfHalvesTheCooldownOfMarimosMadeAfterIt) {
    AttackSpeedIncreaser faster("faster");
    faster.target = punch;
    faster.multiplierIncreaseValue = 0.5f;
    faster.OnActive();
    Marimo();
    world.StepSeconds(1.0f);  // settle into the fight
    EXPECT_NEAR(StrikesIn(6.0f), 10, 1);  // every 0.6 s
    // The same marimo is measured again, so ending the ability must also reach units that already
    // exist.
    faster.OnDeactive();
    world.StepSeconds(1.0f);
    EXPECT_NEAR(StrikesIn(6.0f), 5, 1);  // every 1.2 s
}

// The first stop runs from 0 to 5 s and the second from 3 to 8 s. The checks at 5.5 s and 8.5 s
// fall just after each end, so a first stop that released the enemies on its own would fail the
// earlier one.
TEST_F(UpgradeFight, OverlappingTimeStopsHoldTheEnemiesUntilTheLastOneEnds) {
    testing::EnemySetup setup;
    setup.position = {5, 0, 0};
    setup.agent = false;
    EnemyActor& walker = Enemy("walker", setup);
    TimeStop stop("stop");
    stop.duration = 5.0f;
    stop.DoAction();
    // Checked without stepping the world: the halt has to take effect within DoAction.
    EXPECT_FLOAT_EQ(walker.MoveSpeedScale01, 0.0f);
    world.StepSeconds(1.0f);
    testing::EnemySetup lateSetup;
    lateSetup.position = {7, 0, 0};
    lateSetup.agent = false;
    EnemyActor& late = Enemy("late", lateSetup);
    world.StepSeconds(2.0f);
    stop.DoAction();  // a second use while the first still runs
    world.StepSeconds(2.5f);  // the first stop is over
    EXPECT_FLOAT_EQ(walker.MoveSpeedScale01, 0.0f);
    EXPECT_FLOAT_EQ(late.MoveSpeedScale01, 0.0f) << "made during the first stop, halted by the second";
    world.StepSeconds(3.0f);
    EXPECT_FLOAT_EQ(walker.MoveSpeedScale01, 1.0f);
    EXPECT_FLOAT_EQ(late.MoveSpeedScale01, 1.0f);
}

TEST_F(UpgradeFight, ATimeStopWaitsWhileTheGameIsPausedAndSparesEnemiesMadeDuringIt) {
    testing::EnemySetup setup;
    setup.position = {5, 0, 0};
    setup.agent = false;
    EnemyActor& walker = Enemy("walker", setup);
    TimeStop stop("stop");
    stop.duration = 1.0f;
    stop.DoAction();
    EnemyActor& late = Enemy("late", setup);
    EXPECT_FLOAT_EQ(late.MoveSpeedScale01, 1.0f);
    Time::SetTimeScale(0.0f);
    // Three times the stop's duration passes here, so a countdown that ignored the time scale
    // would already have released the walker.
    world.StepSeconds(3.0f);
    EXPECT_FLOAT_EQ(walker.MoveSpeedScale01, 0.0f);
    // The time scale is static state, not part of the world. EXPECT checks do not leave the test,
    // so this reset is reached even when the one above fails.
    Time::SetTimeScale(1.0f);
    // None of the 1 s was used up during the pause, so the full duration has to pass, plus a
    // margin of 0.1 s.
    world.StepSeconds(1.1f);
    EXPECT_FLOAT_EQ(walker.MoveSpeedScale01, 1.0f);
}

}  // namespace
}  // namespace marimo
