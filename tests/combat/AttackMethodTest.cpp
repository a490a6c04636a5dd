/*
 * Checks how an attack method turns a strike into damage, a projectile or a warning, and how its
 * data file is read. The fixture tests set up a striker and a target in a test world, call Attack,
 * and read the result from the target's health, from objects found by name and from the captured
 * log. The data tests send JSON through the catalog reader and look at the values it yields or at
 * the file and path in the error. A strike finds its prefabs by template name, so SetUp registers
 * those names before a test sets them on the method.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <stdexcept>
#include <string>

#include "audio/AudioObject.h"
#include "combat/AttackMethod.h"
#include "combat/Attackable.h"
#include "combat/CombatFixture.h"
#include "combat/Damage.h"
#include "combat/Projectile.h"
#include "platform/assets/AssetLoader.h"
#include "platform/assets/DataError.h"
#include "platform/assets/DataFile.h"
#include "platform/assets/LoadContext.h"
#include "support/CatalogRead.h"

namespace marimo::testing {
namespace {

// A projectile that never moves, so the test can look at what it was handed.
class ParkedShot : public Projectile {};

class AttackMethodTest : public CombatTest {
protected:
    // Each template makes an object whose name differs from the template's own, such as "Parked"
    // making "parked shot". A test that finds the object by name therefore knows that the template
    // was really run.
    void SetUp() override {
        world.RegisterTemplate("Parked", [](World& w) -> GameObject& {
            GameObject& o = w.CreateObject("parked shot");
            o.AddComponent<ParkedShot>();
            return o;
        });
        world.RegisterTemplate("Flash", [](World& w) -> GameObject& { return w.CreateObject("strike flash"); });
        // This object carries no Projectile component, so Attack has nothing to hand its damage
        // to.
        world.RegisterTemplate("NotAShot", [](World& w) -> GameObject& { return w.CreateObject("not a shot"); });
    }
    // Starts with no prefab set, so a strike lands directly until a test names a projectile.
    AttackMethod method;
    LogCapture log;
};

// The last two numbers given to MakeActor are health and strike power: 10 health less a power of 4
// leaves 6, with no frame stepped in between.
TEST_F(AttackMethodTest, DirectStrikeHurtsAtOnce) {
    auto& self = MakeActor("self", Team::Player, {}, 10, 4);
    auto& target = MakeActor("target", Team::Enemy, {2, 0, 0}, 10);
    method.Attack(&self, &target);
    EXPECT_EQ(target.Health()->Current(), 6);
}

TEST_F(AttackMethodTest, StrikeOnADestroyedTargetOnlyWarns) {
    auto& self = MakeActor("self", Team::Player, {}, 10, 4);
    auto& target = MakeActor("target", Team::Enemy);
    // The reference is taken while the target lives, and the frame after Destroy lets the removal
    // finish. Attack thus gets a reference whose object has gone, not one that was empty from the
    // start.
    Ref<Actor> gone = &target;
    world.Destroy(&target.gameObject());
    world.StepFrames(1);
    // With a visual set, finding no "strike flash" afterwards shows that a lost target stops the
    // strike before the visual is made.
    method.gerenicPrefab = {"Flash"};
    method.Attack(&self, gone);
    // Comparing the whole list also fails the test if a second warning is logged.
    EXPECT_EQ(log.warnings, std::vector<std::string>{"Target Null"});
    EXPECT_EQ(world.FindObject("strike flash"), nullptr);
}

TEST_F(AttackMethodTest, StrikeWithoutStrikerWarnsSelfNull) {
    auto& target = MakeActor("target", Team::Enemy, {}, 10);
    method.Attack(nullptr, &target);
    EXPECT_EQ(log.warnings, std::vector<std::string>{"Self Null"});
    EXPECT_EQ(target.Health()->Current(), 10);
}

// Striker and target stand at different places, so the position checks can tell an object made at
// the striker from one made at the target.
TEST_F(AttackMethodTest, ProjectileAndVisualAreMadeAtTheStrikerAndCarryTheHit) {
    auto& self = MakeActor("self", Team::Player, {1, 2, 0}, 10, 4);
    auto& target = MakeActor("target", Team::Enemy, {5, 5, 0}, 10);
    method.projectilePrefab = {"Parked"};
    method.gerenicPrefab = {"Flash"};
    method.Attack(&self, &target);
    // With a projectile set, the damage travels with the shot. This one never moves, so the target
    // keeps its 10 health.
    EXPECT_EQ(target.Health()->Current(), 10);
    GameObject* shot = world.FindObject("parked shot");
    GameObject* flash = world.FindObject("strike flash");
    ASSERT_TRUE(shot && flash);
    EXPECT_EQ(shot->transform().Position(), glm::vec3(1, 2, 0));
    EXPECT_EQ(flash->transform().Position(), glm::vec3(1, 2, 0));
    // Without a parent, the shot does not get carried along when the striker moves.
    EXPECT_EQ(shot->transform().Parent(), nullptr);
    auto damage = shot->GetComponent<ParkedShot>()->Damage();
    ASSERT_TRUE(damage);
    EXPECT_EQ(damage->Value(), 4);
    EXPECT_EQ(damage->Target(), &target);
}

// The template name resolves, but the object it makes cannot carry the damage. That is a mistake
// in the setup, so it throws, where a missing target only warns.
TEST_F(AttackMethodTest, ProjectileTemplateWithoutProjectileIsATemplateError) {
    auto& self = MakeActor("self", Team::Player);
    auto& target = MakeActor("target", Team::Enemy);
    method.name = "broken";
    method.projectilePrefab = {"NotAShot"};
    EXPECT_THROW(method.Attack(&self, &target), std::logic_error);
}

// The cooltime multiplier is a factor, 1.2 * 0.5 = 0.6, while the move speed increase is added,
// 0.8 + 0.1 = 0.9. Multiplying in the second case would give 0.08.
TEST_F(AttackMethodTest, MultipliersApplyToTheDerivedValues) {
    method.cooltime = 1.2f;
    method.SetCooltimeMultiplier(0.5f);
    EXPECT_FLOAT_EQ(method.CooltimeMultiplied(), 0.6f);
    method._moveSpeedMultiplier01 = 0.8f;
    method.SetMoveSpeedMultiplierIncrease(0.1f);
    EXPECT_FLOAT_EQ(method.MoveSpeedMultiplier01(), 0.9f);
}

TEST_F(AttackMethodTest, AttackableStrikesWithItsMethod) {
    auto& self = MakeActor("self", Team::Player, {}, 10, 3);
    auto& target = MakeActor("target", Team::Enemy, {}, 10);
    auto& attackable = self.gameObject().AddComponent<Attackable>();
    attackable.method = std::make_shared<AttackMethod>();
    attackable.Attack(&self, &target);
    EXPECT_EQ(target.Health()->Current(), 7);
    // Without a method the component has nothing to strike with, and Attack throws instead of
    // passing over the call.
    attackable.method.reset();
    EXPECT_THROW(attackable.Attack(&self, &target), std::logic_error);
}

// --- data ---------------------------------------------------------------------------------

TEST(AttackMethodData, ShippedFileLoadsEveryMethod) {
    auto methods = ReadCatalogFile<AttackMethod>(AssetLoader::DefaultRoot(), "attack_methods.json");
    ASSERT_FALSE(methods.empty());
    auto fireball = std::find_if(methods.begin(), methods.end(), [](auto& m) { return m->name == "marimo_fire_fireball"; });
    // A fatal check, because the lines below dereference the iterator.
    ASSERT_NE(fireball, methods.end());
    EXPECT_TRUE((*fireball)->ProjectilePrefab().IsSet());
    // A factor of 1 and an increase of 0 are the neutral values: they leave the derived cooltime
    // and move speed as the file gives them.
    EXPECT_EQ((*fireball)->CooltimeMultiplier(), 1.0f);
    EXPECT_EQ((*fireball)->MoveSpeedMultiplierIncrease(), 0.0f);
}

TEST(AttackMethodData, DefaultApproachFactorIsOne) {
    auto file = DataFile::Parse(R"({"attackMethods": {"jab": {"cooltime": 1, "postDelay": 0}}})", "methods.json");
    auto methods = ReadCatalogRoot<AttackMethod>(file.Root(), "attack_methods.json");
    ASSERT_EQ(methods.size(), 1u);
    EXPECT_EQ(methods[0]->_moveSpeedMultiplier01, 1.0f);
    EXPECT_FALSE(methods[0]->ProjectilePrefab().IsSet());
}

// The game loads its data with a world, before its templates are all made: an unknown
// projectile name stops start-up with file and path rather than failing at the first strike.
TEST(AttackMethodData, AnUnknownProjectileStopsStartUpBeforeTheFirstScene) {
    TestWorld world;
    world.RegisterScene("Play", [](World&) {});
    auto file = DataFile::Parse(
        R"({"attackMethods": {"jab": {"cooltime": 1, "postDelay": 0, "projectilePrefab": "StraightShoot"}}})",
        "attack_methods.json");
    // The unknown name does not fail here. It is kept for RunLoadChecks, so a template may still
    // be registered after the data is read.
    auto methods = ReadCatalogRoot<AttackMethod>(file.Root(), "attack_methods.json");
    ASSERT_EQ(methods.size(), 1u);
    // Registered after the read, and spelt differently from the "StraightShoot" in the data, so
    // the name stays unknown.
    world.RegisterTemplate("StraightShot", [](World& w) -> GameObject& { return w.CreateObject("shot"); });
    try {
        world.RunLoadChecks();
        FAIL() << "no error";
    } catch (const DataError& e) {
        EXPECT_EQ(e.File(), "attack_methods.json");
        EXPECT_EQ(e.Where(), "$.attackMethods.jab.projectilePrefab");
    }
}

// One faulty file: the JSON text, and the path at which the error must point.
struct BrokenCase {
    std::string name;
    std::string text;
    std::string where;
};
// Readable test names instead of the bytes of the case.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class BrokenMethodFile : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenMethodFile, ErrorNamesFileAndPath) {
    LoadContext refs;
    // Only "Shot" counts as a known template, and the next line answers every sound name with
    // null, so any "sfx" in a case is dangling.
    refs.templateExists = [](const std::string& n) { return n == "Shot"; };
    refs.Provide<AudioObject>([](const std::string&) { return std::shared_ptr<AudioObject>(); });
    try {
        // This name differs from the catalog name passed to the reader below, which shows that the
        // error reports the file that was parsed.
        auto file = DataFile::Parse(GetParam().text, "methods.json");
        ReadCatalogRoot<AttackMethod>(file.Root(), "attack_methods.json", refs);
        FAIL() << "no error";
    } catch (const DataError& e) {
        EXPECT_EQ(e.File(), "methods.json");
        EXPECT_EQ(e.Where(), GetParam().where) << e.what();
    }
}

// Apart from the section cases, each case spoils one thing in a "jab" entry. A missing field is
// reported at the path where it would stand, an unknown one under its own misspelt key. The
// approach factor is bounded on both sides: -5 is refused, and so is 1e30, although a float can
// hold it.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenMethodFile,
    ::testing::Values(
        BrokenCase{"WrongType", R"({"attackMethods": {"jab": {"cooltime": "fast", "postDelay": 0}}})",
                   "$.attackMethods.jab.cooltime"},
        BrokenCase{"Missing", R"({"attackMethods": {"jab": {"cooltime": 1}}})", "$.attackMethods.jab.postDelay"},
        BrokenCase{"Negative", R"({"attackMethods": {"jab": {"cooltime": -1, "postDelay": 0}}})",
                   "$.attackMethods.jab.cooltime"},
        BrokenCase{"UnknownField", R"({"attackMethods": {"jab": {"cooltime": 1, "postDelay": 0, "coltime": 2}}})",
                   "$.attackMethods.jab.coltime"},
        BrokenCase{"DanglingTemplate",
                   R"({"attackMethods": {"jab": {"cooltime": 1, "postDelay": 0, "projectilePrefab": "Shoot"}}})",
                   "$.attackMethods.jab.projectilePrefab"},
        BrokenCase{"DanglingSound", R"({"attackMethods": {"jab": {"cooltime": 1, "postDelay": 0, "sfx": "pow"}}})",
                   "$.attackMethods.jab.sfx"},
        BrokenCase{"NoList", R"({})", "$.attackMethods"},
        // A misspelt section is named where it stands, with the name it should have.
        BrokenCase{"StraySection", R"({"methods": {}})", "$.methods"},
        BrokenCase{"StrayTopLevelField", R"({"attackMethods": {}, "attackMethod": {}})", "$.attackMethod"},
        BrokenCase{"NegativeApproachFactor",
                   R"({"attackMethods": {"jab": {"cooltime": 1, "postDelay": 0, "_moveSpeedMultiplier01": -5}}})",
                   "$.attackMethods.jab._moveSpeedMultiplier01"},
        BrokenCase{"HugeApproachFactor",
                   R"({"attackMethods": {"jab": {"cooltime": 1, "postDelay": 0, "_moveSpeedMultiplier01": 1e30}}})",
                   "$.attackMethods.jab._moveSpeedMultiplier01"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace marimo::testing
