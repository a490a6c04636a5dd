/*
 * Runs one cursor object, with its range, finder and switch, through a key press and a tap, and
 * checks when the finder is on. The input steps build on each other, since each check starts from
 * the state the last input left, so their order matters.
 */
#include "squad/FinderSwitch.h"

#include <gtest/gtest.h>

#include "combat/EnemyFinder.h"
#include "combat/Range.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/testing/TestWorld.h"
#include "platform/ui/TapArea.h"
#include "squad/PlayerCursor.h"
#include "squad/TapAreaController.h"

namespace marimo {
namespace {

TEST(FinderSwitchTest, SteeringKeepsTheFinderOffAndEndingItSwitchesItOn) {
    TestWorld world;
    InputSystem::Install(world);
    auto& go = world.CreateObject("cursor");
    auto& range = go.AddComponent<Range>();
    range.range = 5.0f;
    auto& finder = go.AddComponentWith<EnemyFinder>([&](EnemyFinder& f) { f.enemyFindRange = &range; });
    auto& cursor = go.AddComponent<PlayerCursor>();
    auto& pad = world.CreateObject("pad");
    pad.AddComponent<TapArea>();
    auto& tap = pad.AddComponent<TapAreaController>();
    go.AddComponentWith<FinderSwitch>([&](FinderSwitch& s) {
        s.cursor = &cursor;
        s.tapArea = &tap;
    });
    cursor.EnemyFinderInactive();  // the finder starts off
    world.StepFrames(2);
    EXPECT_FALSE(finder.ActiveFind()) << "no steering yet: the squad waits in camp";

    Input::InjectKey(Key::Right, true);
    // The finder was already off, so this stretch shows that a held key does not switch it on; the
    // release below has to bring the change.
    world.StepFrames(2);
    EXPECT_FALSE(finder.ActiveFind());
    Input::InjectKey(Key::Right, false);
    world.StepFrames(2);
    EXPECT_TRUE(finder.ActiveFind()) << "releasing the keys sends the squad to fight";

    // The handlers are called directly, so no pointer position is involved.
    tap.OnPressed();
    world.StepFrames(1);
    EXPECT_FALSE(finder.ActiveFind()) << "a finger down regroups the squad";
    tap.OnReleased();
    world.StepFrames(1);
    EXPECT_TRUE(finder.ActiveFind());
}

}  // namespace
}  // namespace marimo
