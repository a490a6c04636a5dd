/*
 * Checks how a finder on a cursor object lists enemies in range and picks the nearest. Switching
 * it on only asks for a list; the next frame builds it, sorted by distance and priority, and
 * NearestEnemy then searches that list from a given point. Switching it off drops the current list
 * but leaves the recent one until ClearRecent. The tests therefore depend on the order of
 * switching, stepping and reading.
 */
#include <gtest/gtest.h>

#include "combat/EnemyFinder.h"
#include "combat/Range.h"
#include "combat/CombatFixture.h"

namespace marimo::testing {
namespace {

class EnemyFinderTest : public CombatTest {
protected:
    EnemyFinder& finder = MakeFinder(10.0f);

    EnemyFinder& MakeFinder(float radius) {
        GameObject& node = world.CreateObject("cursor");
        // The range is added before the finder because the finder's callback stores its address.
        auto& range = node.AddComponentWith<Range>([&](Range& r) { r.range = radius; });
        return node.AddComponentWith<EnemyFinder>([&](EnemyFinder& f) { f.enemyFindRange = &range; });
    }
    Actor& Enemy(const std::string& name, glm::vec3 at, int priority = 0) {
        ActorSetup setup;
        setup.position = at;
        setup.priority = priority;
        return MakeActor(name, setup);
    }
    void SwitchOnAndList() {
        finder.SetActiveFind(true);
        world.StepFrames(1);
    }
};

// With priority 1, the enemy at distance 5 counts as 5 - 100 = -95 and so comes before the one at
// distance 3. NearestEnemy measures plain distance from its point and uses the list order only for
// ties: from (3, 1), near is 1 away and far is 5.
TEST_F(EnemyFinderTest, PriorityCountsAsAHundredUnitsCloser) {
    Actor& near = Enemy("near", {3, 0, 0});
    Actor& far = Enemy("far", {0, 5, 0}, 1);
    SwitchOnAndList();
    ASSERT_TRUE(finder.NearEnemies());
    ASSERT_EQ(finder.NearEnemies()->size(), 2u);
    EXPECT_EQ((*finder.NearEnemies())[0].Get(), &far);
    EXPECT_EQ((*finder.NearEnemies())[1].Get(), &near);
    EXPECT_EQ(finder.GetNearestEnemyActor(), &far);

    // (3, 5) is 5 from both: the tie goes to the list's first, the farther one with priority.
    EXPECT_EQ(finder.NearestEnemy({3, 5, 0}), &far);
    EXPECT_EQ(finder.NearestEnemy({3, 1, 0}), &near);
}

TEST_F(EnemyFinderTest, ListsOnlyEnemiesInsideTheRange) {
    Actor& inside = Enemy("inside", {9, 0, 0});
    // Exactly on the radius of 10 is already outside; only smaller distances count.
    Enemy("outside", {10, 0, 0}, 50);  // priority never widens the search
    MakeActor("marimo", Team::Player, {1, 0, 0});
    SwitchOnAndList();
    ASSERT_EQ(finder.NearEnemies()->size(), 1u);
    EXPECT_EQ((*finder.NearEnemies())[0].Get(), &inside);
    EXPECT_EQ(finder.GetInRangeEnemyActors(), std::vector<Actor*>{&inside});
}

TEST_F(EnemyFinderTest, OffAtCreationAndListsOnlyAfterTheFrame) {
    // The enemy is in range from the start, so only the switch can explain the absent list.
    Enemy("e", {1, 0, 0});
    world.StepFrames(2);
    EXPECT_FALSE(finder.ActiveFind());
    EXPECT_FALSE(finder.NearEnemies());
    finder.SetActiveFind(true);
    EXPECT_FALSE(finder.NearEnemies());
    EXPECT_EQ(finder.NearestEnemy({0, 0, 0}), nullptr);
    world.StepFrames(1);
    EXPECT_TRUE(finder.NearEnemies());
}

TEST_F(EnemyFinderTest, SwitchingOffDropsTheListAtOnceAndKeepsTheRecentOne) {
    Actor& e = Enemy("e", {1, 0, 0});
    SwitchOnAndList();
    auto handedOut = finder.NearEnemies();
    finder.SetActiveFind(false);
    EXPECT_FALSE(finder.NearEnemies());
    EXPECT_EQ(finder.NearestEnemy({0, 0, 0}), nullptr);
    ASSERT_TRUE(finder.NearEnemiesRecent());
    EXPECT_EQ((*finder.NearEnemiesRecent())[0].Get(), &e);
    // A list handed out earlier is never changed.
    EXPECT_EQ(handedOut->size(), 1u);
    // Further frames must not bring the list back while the finder is off.
    world.StepFrames(3);
    EXPECT_FALSE(finder.NearEnemies());
    finder.ClearRecent();
    EXPECT_FALSE(finder.NearEnemiesRecent());
}

TEST_F(EnemyFinderTest, LastEnemyDestroyedLeavesNothingAndTheRecentListStays) {
    Actor& e = Enemy("e", {1, 0, 0});
    SwitchOnAndList();
    world.Destroy(&e.gameObject());
    world.StepFrames(1);  // still listed in its last frame, freed at the end of it
    EXPECT_EQ(finder.NearestEnemy({0, 0, 0}), nullptr);
    world.StepFrames(1);
    // A running finder with no enemies has an empty list, unlike a stopped one, which has none.
    // The empty list does not replace the recent one, which still has its one entry.
    ASSERT_TRUE(finder.NearEnemies());
    EXPECT_TRUE(finder.NearEnemies()->empty());
    ASSERT_TRUE(finder.NearEnemiesRecent());
    EXPECT_EQ(finder.NearEnemiesRecent()->size(), 1u);
}

TEST_F(EnemyFinderTest, DeadButNotYetRemovedEnemyCanStillBeReturned) {
    Actor& e = Enemy("e", {1, 0, 0});
    SwitchOnAndList();
    // No frame follows, so the dead actor is still in the world. The finder does not filter by
    // health, and callers have to check for death themselves.
    e.Die();
    EXPECT_EQ(finder.NearestEnemy({0, 0, 0}), &e);
}

}  // namespace
}  // namespace marimo::testing
