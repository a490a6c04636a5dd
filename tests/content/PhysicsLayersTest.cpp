/*
 * Checks which physics layers may touch, and how bad layer data is refused. The first test applies
 * the shipped data to the engine's collision table and asks that table about pairs of names; the
 * second only reads edited JSON and looks at the error text.
 */
#include <gtest/gtest.h>

#include "content/PhysicsLayers.h"
#include "content/ShippedLayers.h"
#include "content/SquadTemplates.h"
#include "platform/assets/DataFile.h"
#include "platform/physics/Physics2D.h"
#include "platform/testing/TestWorld.h"
#include "support/TextEdit.h"
#include "support/ThrownMessage.h"

namespace marimo {
namespace {

// The table records the pairs to ignore, hence the negation.
bool Meet(const std::string& a, const std::string& b) {
    return !Physics2D::GetIgnoreLayerCollision(Physics2D::NameToLayer(a), Physics2D::NameToLayer(b));
}

TEST(PhysicsLayersTest, OnlyShotsAndHitboxesItemsAndVolumesMeet) {
    TestWorld world;
    const PhysicsLayersData d = testing::ApplyShippedLayers();
    // This layer's name comes from the squad templates and not from a field of the data, so the
    // test also ties the two spellings together.
    const std::string volume = SquadTemplates::VOLUME_LAYER;
    EXPECT_TRUE(Meet(d.shot, d.hitbox));
    EXPECT_TRUE(Meet(d.item, volume));
    EXPECT_TRUE(Meet(volume, volume));
    EXPECT_FALSE(Meet(d.item, d.hitbox)) << "coins never touch enemies";
    EXPECT_FALSE(Meet(d.shot, volume)) << "shots never touch marimos";
    EXPECT_FALSE(Meet(d.shot, d.shot));
    EXPECT_FALSE(Meet("Default", volume));
}

TEST(PhysicsLayersTest, APairNamingNoLayerIsRefusedAtItsPath) {
    const std::string good = R"({"physicsLayers": {"shot": "Shot", "hitbox": "Hitbox", "item": "Item",
        "meet": [["Shot", "Hitbox"], ["Item", "Interactor"]]}})";
    // The result is dropped; all that matters is whether reading throws.
    auto read = [](const std::string& text) {
        PhysicsLayersData::Read(DataFile::Parse(text, "physics_layers.json").Root().Child("physicsLayers"));
    };
    EXPECT_NO_THROW(read(good));
    struct Case {
        const char* from;
        const char* to;
        const char* where;
    };
    // Indices in the paths count from 0, so meet[1][1] is the second name of the second pair. In
    // the last case the message must contain the misspelled "meets" itself; naming the absent
    // "meet" would not match.
    const Case cases[] = {
        {"[\"Item\", \"Interactor\"]", "[\"Item\", \"Hitbx\"]",
         "$.physicsLayers.meet[1][1]: no layer named \"Hitbx\""},
        {"[\"Shot\", \"Hitbox\"]", "[\"Shot\"]", "$.physicsLayers.meet[0]: expected a pair"},
        {"\"item\": \"Item\"", "\"item\": \"\"", "$.physicsLayers.item"},
        {"\"meet\"", "\"meets\"", "meets"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        const std::string message =
            testing::ThrownMessage([&] { read(testing::ReplacedOnce(good, c.from, c.to)); });
        EXPECT_NE(message.find("physics_layers.json"), std::string::npos) << message;
        EXPECT_NE(message.find(c.where), std::string::npos) << message;
    }
}

}  // namespace
}  // namespace marimo
