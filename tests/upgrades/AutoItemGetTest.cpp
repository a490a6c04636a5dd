/*
 * Checks that the effect turns the items' static pickup switch on and off, and that a new world
 * resets it.
 */
#include <gtest/gtest.h>

#include "enemies/Item.h"
#include "platform/testing/TestWorld.h"
#include "upgrades/abilities/AutoItemGet.h"

namespace marimo {
namespace {

TEST(AutoItemGetTest, ActivatingSwitchesPickupOnAndTakingBackSwitchesItOff) {
    TestWorld world;
    AutoItemGet effect("AutoItemGet");
    EXPECT_FALSE(Item::AutoPickup());
    effect.OnActive();
    // Activated twice, undone once: the switch is a flag, not a count.
    effect.OnActive();
    EXPECT_TRUE(Item::AutoPickup());
    effect.OnDeactive();
    EXPECT_FALSE(Item::AutoPickup());
}

TEST(AutoItemGetTest, ANewWorldStartsWithPickupOff) {
    {
        TestWorld world;
        Item::SetAutoPickup(true);
    }
    TestWorld next;
    EXPECT_FALSE(Item::AutoPickup());
}

}  // namespace
}  // namespace marimo
