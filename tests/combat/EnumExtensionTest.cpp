/*
 * Checks that teams map to their opposites and to and from their names, and that a value outside
 * the enum raises an error.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "combat/EnumExtension.h"

namespace marimo {
namespace {

TEST(EnumExtensionTest, InverseSwapsTheSides) {
    EXPECT_EQ(EnumExtension::Inverse(Team::Player), Team::Enemy);
    EXPECT_EQ(EnumExtension::Inverse(Team::Enemy), Team::Player);
}

TEST(EnumExtensionTest, InverseOfAnUnknownValueNamesTeam) {
    try {
        EnumExtension::Inverse(static_cast<Team>(7));
        // Reached only if nothing was thrown.
        FAIL() << "no error";
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("team"), std::string::npos) << e.what();
    }
}

TEST(EnumExtensionTest, TeamNamesRoundTrip) {
    // Reading accepts the lower-case name, while writing gives the capitalized one.
    EXPECT_EQ(EnumUtil<Team>::Convert("enemy"), Team::Enemy);
    EXPECT_EQ(EnumUtil<Team>::ToString(Team::Player), "Player");
}

}  // namespace
}  // namespace marimo
