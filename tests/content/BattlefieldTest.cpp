/*
 * Tests reading a battlefield from JSON and building it into a world with obstacles and a
 * navigation mesh. Data passes from the parsed text through BattlefieldData::Read, which refuses
 * bad values with a message that names the file and the field, and then into Battlefield::Build.
 * Once built, the tests ask the navigation system for paths to see what the obstacles did. The
 * render system is installed before each build.
 */
#include "content/Battlefield.h"

#include <gtest/gtest.h>

#include "platform/assets/AssetLoader.h"
#include "platform/assets/DataFile.h"
#include "platform/nav/NavSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/testing/TestWorld.h"
#include "support/ThrownMessage.h"

namespace marimo {
namespace {

// Both arguments are raw JSON text, so a test can pass values that must be refused. The other
// fields are fixed, which leaves the argument as the cause of a refusal.
std::string Field(const std::string& obstacles, const std::string& size = "[20, 12]") {
    return R"({"center": [0, 0], "size": )" + size +
           R"(, "groundSprite": "ground_grass", "groundTileSize": 4.0,
      "groundSortingOrder": -100, "backgroundColor": [0.3, 0.5, 0.3, 1.0],
      "nav": {"cellSize": 0.2, "agentRadius": 0.3, "maxAgents": 64, "maxAgentRadius": 1.0},
      "obstacles": )" + obstacles + R"(, "decorations": [{"sprite": "deco_flower", "position": [-8, 5], "scale": 0.6}]})";
}

TEST(BattlefieldTest, ObstaclesAreWalkedAround) {
    TestWorld world;
    RenderSystem::Install(world, 540, 960);
    auto data = BattlefieldData::Read(
        DataFile::Parse(Field(R"([{"sprite": "deco_rock", "position": [5, 0], "scale": 1.5, "footprintRadius": 1.5}])"),
                        "battlefield.json")
            .Root());
    auto built = Battlefield::Build(world, data);
    ASSERT_EQ(built.obstacles.size(), 1u);
    NavSystem* nav = NavSystem::Find(world);
    ASSERT_TRUE(nav && nav->HasMesh());
    auto straight = nav->PathLength({5, -4}, {5, -3});
    auto around = nav->PathLength({2, 0}, {8, 0});
    ASSERT_TRUE(straight && around);
    // The straight way is 6 units, right through the rock. Even hugging the footprint of 1.5 takes
    // about 6.8, so 6.5 separates the two with some room for the grid.
    EXPECT_GT(*around, 6.5f) << "the walk bends around the rock's footprint";
    auto inside = nav->NearestPoint({5, 0});
    ASSERT_TRUE(inside);
    // Half a cell of 0.2 below the footprint radius, since the mesh only approximates the circle.
    EXPECT_GT(glm::length(*inside - glm::vec2(5, 0)), 1.4f) << "no walkable ground under the rock";
}

TEST(BattlefieldTest, BadPropsAreRefusedWithTheirPath) {
    struct Case {
        std::string obstacles;
        const char* path;
    } cases[] = {
        {R"([{"sprite": "deco_rock", "position": [50, 0], "scale": 1, "footprintRadius": 1}])", "obstacles[0].position"},
        {R"([{"sprite": "deco_rock", "position": [1, 1], "scale": 1, "footprintRadius": 1}])", "obstacles[0].position"},
        {R"([{"sprite": "deco_rock", "position": [6, 0], "scale": -1, "footprintRadius": 1}])", "obstacles[0].scale"},
        {R"([{"sprite": "deco_rock", "position": [6, 0], "scale": 1}])", "footprintRadius"},
        {R"([{"sprite": "deco_rock", "position": [6, 0], "scale": 1, "footprintRadius": 1, "z": 2}])", "z"},
    };
    // The first rock lies outside the 20 by 12 field. The second is inside it but only about 1.4
    // from the centre, and its position is refused as well, while the later cases at (6, 0) fail
    // for other reasons: a negative scale, a missing key and an unknown key.
    for (const auto& c : cases) {
        std::string msg =
            testing::ThrownMessage([&] { BattlefieldData::Read(DataFile::Parse(Field(c.obstacles), "battlefield.json").Root()); });
        EXPECT_NE(msg.find("battlefield.json"), std::string::npos) << msg;
        EXPECT_NE(msg.find(c.path), std::string::npos) << c.path << ": " << msg;
    }
    // A width of 0 is refused even with no obstacles to place.
    std::string msg = testing::ThrownMessage(
        [&] { BattlefieldData::Read(DataFile::Parse(Field("[]", "[0, 12]"), "battlefield.json").Root()); });
    EXPECT_NE(msg.find("size"), std::string::npos) << msg;
}

TEST(BattlefieldTest, TheShippedFieldLoadsAndBuilds) {
    TestWorld world;
    RenderSystem::Install(world, 540, 960);
    auto file = DataFile::Load(AssetLoader::DefaultRoot() + "/data/battlefield.json");
    // The shipped file nests the description under a key, while the text made by Field is the
    // description itself.
    auto data = BattlefieldData::Read(file.Root().Child("battlefield"));
    // The size is compared exactly, so a change to the shipped field has to be made here too.
    EXPECT_EQ(data.size, glm::vec2(92, 66));
    Battlefield::Build(world, data);
    // The goal lies inside the half size of 46 by 33, close to a corner, so the walk crosses much
    // of the field from its centre.
    EXPECT_TRUE(NavSystem::Find(world)->PathLength({0, 0}, {40, 28}).has_value());
}

}  // namespace
}  // namespace marimo
