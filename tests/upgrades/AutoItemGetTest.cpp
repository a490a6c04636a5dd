/*
 * Exercises a pickup switch that is static, so it belongs to no single effect object, and that is
 * off again in a new TestWorld.
 */
#include <gtest/gtest.h>

#include "platform/testing/TestWorld.h"
#include "upgrades/abilities/AutoItemGet.h"

namespace marimo {
namespace {

TEST(AutoItemGetTest, ActivatingSwitchesPickupOnAndTakingBackSwitchesItOff) {
    TestWorld world;
    AutoItemGet effect("AutoItemGet");
    EXPECT_FALSE(AutoItemGet::Enable());
    effect.OnActive();
    // The second activation shows the switch is a flag and not a count: one deactivation still
    // clears it.
    effect.OnActive();
    EXPECT_TRUE(AutoItemGet::Enable());
    effect.OnDeactive();
    EXPECT_FALSE(AutoItemGet::Enable());
}

TEST(AutoItemGetTest, ANewWorldStartsWithPickupOff) {
    {
        TestWorld world;
        AutoItemGet::SetEnable(true);
    }
    TestWorld next;
    EXPECT_FALSE(AutoItemGet::Enable());
}

}  // namespace
}  // namespace marimo
