/*
 * Tests the scene-wide managers on their own, without bases or gold pieces: level, gold, score,
 * energy and squad capacity. Most tests build a fresh TestWorld, fill in fields through
 * AddComponentWith, step the first frame where the manager does its start work there, and then
 * compare its value, its events or its text. All the managers share one rule for Current, which a
 * single template function checks for each type.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/CombatFixture.h"
#include "combat/CountingCue.h"
#include "economy/EnergyManager.h"
#include "economy/GoldManager.h"
#include "economy/LevelManager.h"
#include "economy/MarimoCapacity.h"
#include "economy/ScoreManager.h"
#include "flow/AnalyticsManager.h"
#include "platform/core/Curve.h"
#include "platform/core/World.h"
#include "platform/testing/TestWorld.h"
#include "platform/ui/Text.h"
#include "presentation/CounterText.h"

namespace marimo {
namespace {

// Places value i at time i, so the key's position is the level being left and its value the pickup
// total needed. An empty list gives a curve without keys.
Curve Objectives(std::vector<float> values) {
    std::vector<Keyframe> keys;
    for (size_t i = 0; i < values.size(); ++i) keys.push_back({static_cast<float>(i), values[i]});
    return Curve(keys);
}

// One row of the table: the keys, the number of pickups, and the level, point count and events
// expected after them.
struct LevelCase {
    const char* name;
    std::vector<float> keys;
    int pickups;
    int level;
    int point;
    std::vector<int> raised;  // OnChangeLevel after the first frame
};

TEST(LevelManagerTest, PickupsRaiseTheLevelAtRunningTotals) {
    const LevelCase cases[] = {
        {"4th pickup stays at 0", {5, 12, 20}, 4, 0, 4, {}},
        {"5th pickup reaches 1", {5, 12, 20}, 5, 1, 5, {1}},
        {"12th pickup reaches 2", {5, 12, 20}, 12, 2, 12, {1, 2}},
        {"20th pickup reaches the top", {5, 12, 20}, 20, 3, 20, {1, 2, 3}},
        {"the 21st pickup changes nothing", {5, 12, 20}, 21, 3, 20, {1, 2, 3}},
        {"pickups past the top are not counted", {5, 12, 20}, 30, 3, 20, {1, 2, 3}},
        {"4.2 rounds up to 5", {4.2f}, 4, 0, 4, {}},
        {"4.2 is met at 5", {4.2f}, 5, 1, 5, {1}},
        // A threshold already behind the count still takes one step per pickup.
        {"one step per pickup", {3, 1, 1}, 5, 3, 5, {1, 2, 3}},
        {"no keys: nothing counts", {}, 3, 0, 0, {}},
    };
    // A new world for each row keeps a level manager from one row from being Current in the next.
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        auto& level = world.CreateObject("Level").AddComponentWith<LevelManager>(
            [&](LevelManager& m) { m.goldObjectives = Objectives(c.keys); });
        // The first frame itself raises the starting level 0. Subscribing after it keeps that
        // event out of raised.
        world.StepFrames(1);
        std::vector<int> raised;
        level.OnChangeLevel.Subscribe([&](int l) { raised.push_back(l); });
        // With keys {3, 1, 1}, pickup 3 reaches level 1. Pickups 4 and 5 are already past the next
        // two thresholds of 1, yet each raises the level by one only, which gives {1, 2, 3}.
        for (int i = 0; i < c.pickups; ++i) level.GetGold();
        EXPECT_EQ(level.Level0(), c.level);
        // Point stops with the level: at the top key of 20, the 21st and 30th pickups leave it at
        // 20, and without keys it stays at 0.
        EXPECT_EQ(level.Point(), c.point);
        EXPECT_EQ(raised, c.raised);
    }
}

TEST(LevelManagerTest, FirstFrameRaisesTheLevelForEarlierListenersAndPlaysTheMusic) {
    testing::OwnSettingsFolder folder;
    TestWorld world;
    testing::CountingCue music("bgm");
    auto& level = world.CreateObject("Level").AddComponentWith<LevelManager>([&](LevelManager& m) {
        m.goldObjectives = Objectives({5});
        m.bgm = music.cue;
    });
    std::vector<int> early;
    // Subscribed before the first frame, so this listener hears level 0; the late one, added after
    // that frame, hears nothing.
    level.OnChangeLevel.Subscribe([&](int l) { early.push_back(l); });
    world.StepFrames(1);
    std::vector<int> late;
    level.OnChangeLevel.Subscribe([&](int l) { late.push_back(l); });
    // Two more frames show that the starting event and the music happen once and not on each
    // frame.
    world.StepFrames(2);
    EXPECT_EQ(early, std::vector<int>{0});
    EXPECT_TRUE(late.empty());
    EXPECT_EQ(music.Plays(), 1);
}

// The rule every scene-wide manager follows: the newest enabled one is Current, and disabling
// any one empties Current, even one that was not Current.
template <class T>
void CheckSingleInstanceRule() {
    TestWorld world;
    EXPECT_EQ(T::Current(), nullptr);
    auto& first = world.CreateObject("first").AddComponent<T>();
    EXPECT_EQ(T::Current(), &first);
    auto& second = world.CreateObject("second").AddComponent<T>();
    EXPECT_EQ(T::Current(), &second);
    // The second manager stays enabled but doesn't become Current again by itself. Only another
    // enable fills Current, as the next step shows.
    first.SetEnabled(false);
    EXPECT_EQ(T::Current(), nullptr) << "emptied by a disable of the one that was not current";
    first.SetEnabled(true);
    EXPECT_EQ(T::Current(), &first);
    world.Destroy(&first.gameObject());
    // The destruction needs a frame to take effect. Current is then empty although the second
    // manager is still enabled.
    world.StepFrames(1);
    EXPECT_EQ(T::Current(), nullptr);
}

TEST(ManagerSingleInstanceTest, EnablingSetsCurrentAndAnyDisableEmptiesIt) {
    CheckSingleInstanceRule<LevelManager>();
    CheckSingleInstanceRule<GoldManager>();
    CheckSingleInstanceRule<ScoreManager>();
    CheckSingleInstanceRule<EnergyManager>();
    CheckSingleInstanceRule<MarimoCapacity>();
}

// Both managers are still Current when the inner world ends. Current is reached through the type
// and not through a world, so it must be emptied along with the world or the next one would start
// with dangling pointers.
TEST(ManagerSingleInstanceTest, ANewWorldStartsWithoutManagers) {
    {
        TestWorld world;
        world.CreateObject("gold").AddComponent<GoldManager>();
        world.CreateObject("level").AddComponent<LevelManager>();
        ASSERT_NE(GoldManager::Current(), nullptr);
    }
    TestWorld world;
    EXPECT_EQ(GoldManager::Current(), nullptr);
    EXPECT_EQ(LevelManager::Current(), nullptr);
}

TEST(GoldManagerTest, EveryWriteStoresAndRaisesTheNewValue) {
    TestWorld world;
    auto& gold = world.CreateObject("Gold").AddComponent<GoldManager>();
    std::vector<int> raised;
    gold.OnChangeGold.Subscribe([&](int g) { raised.push_back(g); });
    EXPECT_EQ(gold.Gold(), 0);
    gold.SetGold(gold.Gold() + 1);
    gold.SetGold(gold.Gold() + 1);
    // Writing the same value still raises the event, which is why 2 appears twice below; listeners
    // can't take an event as proof of a change.
    gold.SetGold(gold.Gold());
    gold.SetGold(-3);  // not clamped: callers test before they subtract
    EXPECT_EQ(gold.Gold(), -3);
    EXPECT_EQ(raised, (std::vector<int>{1, 2, 2, -3}));
}

// Holds the world without running a frame, so a test can act before the manager's first frame.
struct ScoreFixture {
    TestWorld world;
    Text* text = nullptr;
    ScoreManager* score = nullptr;
    ScoreFixture() {
        GameObject& go = world.CreateObject("Score");
        text = &go.AddComponent<Text>();
        score = &go.AddComponentWith<ScoreManager>([&](ScoreManager& s) { s.text = text; });
    }
};

TEST(ScoreManagerTest, FirstFrameStartsAtZeroAndWritesShowThePlainNumber) {
    ScoreFixture f;
    f.score->SetScore(55);  // before the first frame: the run starts over from 0
    f.world.StepFrames(1);
    EXPECT_EQ(f.score->Score(), 0);
    EXPECT_EQ(f.text->GetText(), "SCORE 0");
    f.score->SetScore(1234567);
    EXPECT_EQ(f.text->GetText(), "SCORE 1234567") << "no thousands separators";
}

TEST(ScoreManagerTest, AnItemAKillAndATotemMake120) {
    ScoreFixture f;
    f.world.StepFrames(1);
    // SetScore replaces the score, so an award has to read the current value and add to it.
    auto award = [&](int points) { f.score->SetScore(f.score->Score() + points); };
    award(10);   // a claimed item
    award(10);   // a killed enemy
    award(100);  // a landed totem
    EXPECT_EQ(f.score->Score(), 120);
    EXPECT_EQ(f.text->GetText(), "SCORE 120");
}

TEST(EnergyManagerTest, StartsAtTheDefaultAndShowsTheValueEachFrame) {
    TestWorld world;
    GameObject& go = world.CreateObject("Energy");
    auto& text = go.AddComponent<Text>();
    auto& energy = go.AddComponentWith<EnergyManager>([&](EnergyManager& e) {
        e._text = &text;
        e.defaultEnergy = 3;
        e.energyPerTotem = 2;
    });
    EXPECT_EQ(energy.Energy(), 3) << "set on creation";
    world.StepFrames(1);
    EXPECT_EQ(text.GetText(), "3");
    // Each totem adds energyPerTotem: 3 + 2 + 2 = 7, and spending 10 leaves -3, which is neither
    // clamped nor refused.
    energy.IncreaseMaxEnergyByTotem();
    energy.IncreaseMaxEnergyByTotem();
    energy.SetEnergy(energy.Energy() - 10);  // spending below zero is the caller's test
    // The text is refreshed by the frame, so it is compared only after a step.
    world.StepFrames(1);
    EXPECT_EQ(energy.Energy(), -3);
    EXPECT_EQ(text.GetText(), "-3");
}

class MarimoCapacityTest : public ::testing::Test {
protected:
    MarimoCapacityTest() {
        // The counters must exist before the capacity component, whose setup lambda stores their
        // pointers.
        normal = MakeCounter("Counter");
        red = MakeCounter("CounterRed");
        capacity = &world.CreateObject("Capacity").AddComponentWith<MarimoCapacity>([&](MarimoCapacity& c) {
            c._counterText = normal;
            c._counterTextRed = red;
        });
        AnalyticsManager::Logged().Subscribe([this](const std::string& e) { events.push_back(e); });
    }
    CounterText* MakeCounter(const std::string& name) {
        GameObject& go = world.CreateObject(name);
        go.AddComponent<Text>();
        return &go.AddComponent<CounterText>();
    }
    void AddActors(int count, Team team) {
        for (int i = 0; i < count; ++i) {
            testing::ActorSetup setup;
            setup.team = team;
            testing::BuildActor(world, "unit", setup);
        }
    }

    TestWorld world;
    CounterText* normal = nullptr;
    CounterText* red = nullptr;
    MarimoCapacity* capacity = nullptr;
    std::vector<std::string> events;
};

TEST_F(MarimoCapacityTest, TotemsRaiseTheCapacityAndAreCountedForAnalytics) {
    // No test value is set for the capacity, so the 4 is the component's own default. Each totem
    // adds one, and the number in the event name is the count of totems so far, not the capacity.
    world.StepFrames(1);
    EXPECT_EQ(capacity->Capacity(), 4);
    capacity->OnCreateTotem();
    capacity->OnCreateTotem();
    EXPECT_EQ(capacity->Capacity(), 6);
    EXPECT_EQ(events, (std::vector<std::string>{"e_totem_1", "e_totem_2"}));
}

TEST_F(MarimoCapacityTest, TheRedCounterShowsAtExactlyFull) {
    world.StepFrames(1);
    capacity->OnCreateTotem();
    capacity->OnCreateTotem();
    // Two totems make the capacity 4 + 2 = 6, so 5 units are one short of full. The 3 enemies
    // would bring the total to 8 and turn the counter red if they were counted.
    AddActors(5, Team::Player);
    AddActors(3, Team::Enemy);  // only the squad counts
    // The frames let the new actors be counted and the counters switched before anything is read.
    world.StepFrames(2);
    EXPECT_EQ(capacity->CurrentCount(), 5);
    EXPECT_TRUE(normal->gameObject().ActiveSelf());
    EXPECT_FALSE(red->gameObject().ActiveSelf());
    EXPECT_EQ(normal->CurrentCount(), 5);
    EXPECT_EQ(normal->MaxCount(), 6);

    // The sixth unit makes 6 of 6. Red starts at full and not past it, and exactly one of the two
    // counters is shown at a time.
    AddActors(1, Team::Player);
    world.StepFrames(2);
    EXPECT_FALSE(normal->gameObject().ActiveSelf());
    EXPECT_TRUE(red->gameObject().ActiveSelf());
    EXPECT_EQ(red->CurrentCount(), 6);
    EXPECT_EQ(red->MaxCount(), 6);
    EXPECT_EQ(red->GetComponent<Text>()->GetText(), CounterText::Compose(6, 6, 40.0f));

    AddActors(1, Team::Player);  // over full stays red
    world.StepFrames(2);
    EXPECT_TRUE(red->gameObject().ActiveSelf());
    EXPECT_EQ(red->CurrentCount(), 7);
}

}  // namespace
}  // namespace marimo
