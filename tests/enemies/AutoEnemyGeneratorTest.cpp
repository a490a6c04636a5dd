/*
 * Covers enemy spawning in three layers: the generator running in a stepped world, the area that
 * picks a point for it, and the loading of its settings. A spawn point must lie in the battlefield
 * and in a ring around the cursor; points are drawn until one fits, so the number of draws is
 * tested too. Minions come after a repeating wait that depends on the level, while elites start
 * once their level is reached. The data tests expect bad JSON to be refused with a message that
 * locates the mistake.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "combat/EnemyFinder.h"
#include "enemies/AutoEnemyGenerator.h"
#include "enemies/EnemiesFixture.h"
#include "enemies/SpawnArea.h"
#include "enemies/SpawnerData.h"
#include "platform/assets/AssetLoader.h"
#include "platform/assets/DataFile.h"
#include "platform/assets/LoadContext.h"
#include "platform/core/RandomSource.h"
#include "squad/PlayerCursor.h"
#include "support/CatalogRead.h"

namespace marimo::testing {
namespace {

// The shipped battlefield's size, 92 x 66 around the origin.
const SpawnArea::Field kField = SpawnArea::Field::Around({0, 0}, {92, 66});

class AutoEnemyGeneratorTest : public EnemiesTest {
protected:
    // Game time at which each template was made, by template name.
    std::map<std::string, std::vector<double>> made;
    std::vector<glm::vec3> places;
    PlayerCursor* cursor = nullptr;

    AutoEnemyGeneratorTest() {
        for (const char* name : {"Minion", "Elite1", "Elite2", "Elite3"}) {
            // The templates make bare objects without an EnemyActor, so spawning them does not
            // raise EnemyActor::Count. That lets one test make 300 without meeting the limit of
            // 40.
            world.RegisterTemplate(name, [this, name](World& w) -> GameObject& {
                made[name].push_back(Time::GameTime());
                return w.CreateObject(name);
            });
        }
        World::ConstructionScope scope(world);
        GameObject& o = world.CreateObject("Cursor");
        o.AddComponent<Range>().range = 10.0f;
        o.AddComponent<EnemyFinder>();
        cursor = &o.AddComponent<PlayerCursor>();
        cursor->boundHalfSize = {500.0f, 500.0f};
    }

    // outRange is the ring's inner radius and inRange its outer one, so a point fits when outRange
    // < d < inRange. The default wait of 100 s keeps minions out of tests that run for a few
    // seconds.
    AutoEnemyGenerator& Generator(float out = 10.0f, float in = 20.0f, Curve interval = Curve::Constant(100.0f)) {
        return world.CreateObject("Spawner").AddComponentWith<AutoEnemyGenerator>([&](AutoEnemyGenerator& g) {
            g.outRange = out;
            g.inRange = in;
            g.minion = {"Minion"};
            g.eliteMob1 = {"Elite1"};
            g.eliteMob2 = {"Elite2"};
            g.eliteMob3 = {"Elite3"};
            g.intervalPerLevel = interval;
            g.field = kField;
        });
    }

    // operator[] adds an empty list for a name not yet made, so the answer is then 0.
    size_t Made(const std::string& name) { return made[name].size(); }
};

TEST_F(AutoEnemyGeneratorTest, NothingIsMadeWhileMoreThanFortyEnemiesAreEnabled) {
    AutoEnemyGenerator& g = Generator();
    for (int i = 0; i < 40; ++i) Enemy("e" + std::to_string(i), {.agent = false});
    ASSERT_EQ(EnemyActor::Count(), 40);
    EXPECT_NE(g.Generate({"Minion"}), nullptr);
    Enemy("41st", {.agent = false});
    ASSERT_EQ(EnemyActor::Count(), 41);
    EXPECT_EQ(g.Generate({"Minion"}), nullptr);
    EXPECT_EQ(Made("Minion"), 1u);
}

TEST_F(AutoEnemyGeneratorTest, SpawnPointsLieInTheRingAroundTheCursorInsideTheFieldAtDepthZero) {
    cursor->transform().SetPosition({40, 0, 0});
    AutoEnemyGenerator& g = Generator(10.0f, 20.0f);
    world.StepFrames(1);
    for (int i = 0; i < 300; ++i) {
        GameObject* o = g.Generate({"Minion"});
        ASSERT_NE(o, nullptr);
        const glm::vec3 p = o->transform().Position();
        const float d = glm::length(glm::vec2(p) - glm::vec2(40, 0));
        // The ring spans x from 40 - 20 = 20 to 60, but the field ends at 92 / 2 = 46, which cuts
        // off the right part.
        EXPECT_GE(p.x, 20.0f);
        EXPECT_LE(p.x, 46.0f);
        EXPECT_LE(std::abs(p.y), 33.0f);
        EXPECT_GT(d, 10.0f);
        EXPECT_LT(d, 20.0f);
        EXPECT_EQ(p.z, 0.0f);
    }
}

TEST_F(AutoEnemyGeneratorTest, ASpawnWithNoFittingPointIsSkippedWithOneWarningAndTheRoutinesGoOn) {
    // The cursor is never this far out in play; here no point of the field can fit.
    cursor->transform().SetPosition({200, 0, 0});
    AutoEnemyGenerator& g = Generator(10.0f, 20.0f, Curve::Constant(1.0f));
    LogCapture log;
    EXPECT_EQ(g.Generate({"Minion"}), nullptr);
    ASSERT_EQ(log.warnings.size(), 1u);
    EXPECT_NE(log.warnings[0].find("10 < d < 20"), std::string::npos) << log.warnings[0];
    EXPECT_NE(log.warnings[0].find("(200, 0)"), std::string::npos) << log.warnings[0];
    // Turns come at about 1, 2 and 3 s, so 3.1 s adds three warnings to the first. With the cursor
    // back at the centre, the turn at about 4 s makes one minion.
    world.StepSeconds(3.1f);
    EXPECT_EQ(log.warnings.size(), 4u);  // three more minion turns, each skipped on its own
    cursor->transform().SetPosition({0, 0, 0});
    world.StepSeconds(1.0f);
    EXPECT_EQ(Made("Minion"), 1u);
}

TEST_F(AutoEnemyGeneratorTest, ElitesStartAtTheirLevelsAndThenComeAtTheirIntervals) {
    LevelManager& level = Level();
    AutoEnemyGenerator& g = Generator();
    g.eliteMobLevelFrom1 = 3;
    g.eliteMobLevelFrom2 = 3;
    g.eliteMobLevelFrom3 = 5;
    g.eliteMobInterval1 = 2.0f;
    g.eliteMobInterval2 = 3.0f;
    world.StepFrames(1);
    level.GetGold();
    level.GetGold();
    EXPECT_EQ(Made("Elite1") + Made("Elite2"), 0u);
    // No frame is stepped before the checks, so reaching the level must itself make the first
    // elite of both kinds.
    level.GetGold();  // level 3
    EXPECT_EQ(Made("Elite1"), 1u);
    EXPECT_EQ(Made("Elite2"), 1u);
    world.StepSeconds(6.05f);
    EXPECT_EQ(Made("Elite1"), 4u);  // 0, 2, 4, 6
    EXPECT_EQ(Made("Elite2"), 3u);  // 0, 3, 6
    EXPECT_EQ(Made("Elite3"), 0u);
    level.GetGold();
    level.GetGold();  // level 5
    EXPECT_EQ(Made("Elite3"), 1u);
}

TEST_F(AutoEnemyGeneratorTest, MinionsComeAFrameAndAnIntervalAfterTheStartAndALevelChangeCountsFromTheNextWait) {
    LevelManager& level = Level();
    Generator(10.0f, 20.0f, Curve({{0.0f, 4.0f}, {1.0f, 2.0f}}));
    world.StepFrames(1);  // first frame: the routine starts
    const double start = Time::GameTime();
    world.StepSeconds(4.0f - 0.05f);
    EXPECT_EQ(Made("Minion"), 0u);
    world.StepSeconds(0.1f);
    ASSERT_EQ(Made("Minion"), 1u);
    // One frame passes before the first wait begins, so the first minion is due 1 / 60 + 4 s after
    // `start`, about 4.017 s: after the check at 3.95 and before the one at 4.05.
    EXPECT_NEAR(made["Minion"][0] - start, 1.0 / 60.0 + 4.0, 1.5 / 60.0);
    world.StepSeconds(1.0f);
    level.GetGold();  // level 1 in the middle of the second 4 s wait
    world.StepSeconds(3.1f);
    ASSERT_EQ(Made("Minion"), 2u);
    // A wait's length is fixed when it begins: the level rises about 1 s into this one, yet it
    // still lasts 4 s. The next wait is the first to last 2 s.
    EXPECT_NEAR(made["Minion"][1] - made["Minion"][0], 4.0, 2.0 / 60.0);
    world.StepSeconds(2.1f);
    ASSERT_EQ(Made("Minion"), 3u);
    EXPECT_NEAR(made["Minion"][2] - made["Minion"][1], 2.0, 2.0 / 60.0);
}

TEST(SpawnAreaTest, ExpectedDrawsFollowTheRingsShareOfTheFieldAndBoundTheDraws) {
    const double field = 92.0 * 66.0;
    const double ring = std::numbers::pi * (20.0 * 20.0 - 10.0 * 10.0);
    SpawnArea area(10.0f, 20.0f, kField);
    // A uniform draw from the field fits with chance ring / field, so the mean number of draws is
    // the inverse: 6072 / 942.5, about 6.44. At a corner three quarters of the ring lie outside,
    // which makes it four times as many, about 25.8.
    EXPECT_NEAR(area.ExpectedDraws({0, 0}), field / ring, 0.01);
    EXPECT_NEAR(area.ExpectedDraws({46, 33}), field / (ring / 4.0), 0.05);  // a quarter at the corner
    EXPECT_NEAR(area.WorstExpectedDraws(), area.ExpectedDraws({46, 33}), 1e-9);
    // After n draws with fit chance p, the chance that none fitted is about exp(-n * p). With n =
    // ln(1e6) / p that is one in a million, here about 25.8 * 13.8 = 356 draws.
    EXPECT_EQ(area.DrawBound(), static_cast<int>(std::ceil(area.WorstExpectedDraws() * std::log(1e6))));
    RandomSource random(3);
    double draws = 0;
    for (int i = 0; i < 2000; ++i) {
        SpawnArea::Draw d = area.DrawPoint({0, 0}, random);
        ASSERT_TRUE(d.point);
        draws += d.draws;
    }
    // The fixed seed makes the mean repeatable; 0.6 is over four standard errors for 2000 samples.
    EXPECT_NEAR(draws / 2000.0, field / ring, 0.6);
}

TEST(SpawnAreaTest, ARingJustShortOfTheCornersStillServesWithinTheDrawCap) {
    // 56.61 is the distance from the field's centre to its corners.
    SpawnArea thin(56.0f, 60.0f, kField);
    EXPECT_FALSE(thin.Problem());
    // From the centre, points beyond 56 exist only in slivers about 0.61 deep at the four corners,
    // hence the many draws. An inner radius of 56.7 passes the corners and leaves nothing to hit.
    EXPECT_GT(thin.WorstExpectedDraws(), 1000.0);
    EXPECT_LE(thin.DrawBound(), SpawnArea::MAX_DRAWS);
    ASSERT_TRUE(SpawnArea(56.7f, 60.0f, kField).Problem());
    EXPECT_NE(SpawnArea(56.7f, 60.0f, kField).Problem()->find("56.61"), std::string::npos);
}

struct RingCase {
    const char* name;
    std::string in, out;
    const char* says;
};

TEST(SpawnerDataTest, ARingThatCannotServeIsRefusedNamingItsValues) {
    const RingCase cases[] = {
        {"inner equals outer", "15", "15", "inRange (the outer radius) must be greater"},
        {"inner above outer", "10", "20", "must be greater"},
        {"outside the field around its centre", "70", "60", "wholly outside the battlefield"},
        {"negative", "10", "-1", "must not be negative"},
    };
    for (const RingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = R"({"spawner": {"inRange": )" + c.in + R"(, "outRange": )" + c.out +
                                 R"(, "minion": "M", "eliteMob1": "A", "eliteMob2": "B", "eliteMob3": "C",
            "eliteMobLevelFrom1": 3, "eliteMobLevelFrom2": 3, "eliteMobLevelFrom3": 3,
            "eliteMobInterval1": 8, "eliteMobInterval2": 8, "eliteMobInterval3": 8,
            "intervalPerLevel": [{"time": 0, "value": 2}]}})";
        LoadContext withField;
        // Needed for the case with radii 60 and 70: that ring is well formed in itself and fails
        // because 60 exceeds the 56.61 to the field's corners.
        withField.Set(kField);
        try {
            ReadCatalogRoot<SpawnerData>(DataFile::Parse(text, "spawner.json").Root(), "spawner.json",
                                         withField);
            ADD_FAILURE() << "accepted";
        } catch (const DataError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("spawner.json"), std::string::npos) << what;
            EXPECT_NE(what.find("$.spawner"), std::string::npos) << what;
            EXPECT_NE(what.find("outRange " + c.out), std::string::npos) << what;
            EXPECT_NE(what.find("inRange " + c.in), std::string::npos) << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << what;
        }
    }
}

TEST(SpawnerDataTest, BadFieldsAreRefusedAtTheirPath) {
    // A missing field has no node of its own, so its parent's path is named. The misspelt one both
    // adds an unknown key and drops a required one; the unknown key must be named.
    const BadCase cases[] = {
        {"zero interval", "\"eliteMobInterval2\": 8", "\"eliteMobInterval2\": 0", "$.spawner.eliteMobInterval2"},
        {"negative level", "\"eliteMobLevelFrom3\": 3", "\"eliteMobLevelFrom3\": -1", "$.spawner.eliteMobLevelFrom3"},
        {"zero minion interval", "{\"time\": 0, \"value\": 2}", "{\"time\": 0, \"value\": 0}",
         "$.spawner.intervalPerLevel[0].value"},
        {"unknown template", "\"minion\": \"M\"", "\"minion\": \"Nope\"", "$.spawner.minion"},
        {"missing field", "\"eliteMob3\": \"C\",", "", "$.spawner"},
        {"misspelt field", "\"eliteMob3\"", "\"eliteMobb3\"", "eliteMobb3"},
    };
    const std::string good = R"({"spawner": {"inRange": 20, "outRange": 10, "minion": "M", "eliteMob1": "A",
        "eliteMob2": "B", "eliteMob3": "C", "eliteMobLevelFrom1": 3, "eliteMobLevelFrom2": 3, "eliteMobLevelFrom3": 3,
        "eliteMobInterval1": 8, "eliteMobInterval2": 8, "eliteMobInterval3": 8,
        "intervalPerLevel": [{"time": 0, "value": 2}]}})";
    LoadContext refs;
    refs.templateExists = [](const std::string& name) { return name != "Nope"; };
    // The unedited text has to load first; otherwise a refusal below might not come from the one
    // edit.
    EXPECT_NO_THROW(
        ReadCatalogRoot<SpawnerData>(DataFile::Parse(good, "spawner.json").Root(), "spawner.json", refs));
    ExpectEachRefused(good, "spawner.json", cases, [&](const DataNode& root) {
        ReadCatalogRoot<SpawnerData>(root, "spawner.json", refs);
    });
}

TEST(SpawnerDataTest, TheShippedSpawnerLoads) {
    // Reads the real data file, so a change to its ring or to the minion template's name shows up
    // here.
    SpawnerData data = ReadCatalogFile<SpawnerData>(AssetLoader::DefaultRoot(), "spawner.json");
    EXPECT_GT(data.inRange, data.outRange);
    EXPECT_EQ(data.minion.name, "EnemyMinion");
}

}  // namespace
}  // namespace marimo::testing
