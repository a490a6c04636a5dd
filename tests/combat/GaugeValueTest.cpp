#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "combat/GaugeValue.h"
#include "platform/testing/TestWorld.h"

namespace marimo {
namespace {

class GaugeValueTest : public ::testing::Test {
protected:
    TestWorld world;
    GaugeValue& gauge = world.CreateObject("gauge").AddComponent<GaugeValue>();
};

struct InitCase {
    int original;
    int current;
    int expected;
};

class GaugeInitialize : public GaugeValueTest, public ::testing::WithParamInterface<InitCase> {};

TEST_P(GaugeInitialize, SetsMaximumThenClampedCurrent) {
    const auto c = GetParam();
    gauge.Initialize(c.original, c.current);
    EXPECT_EQ(gauge.Original(), c.original);
    EXPECT_EQ(gauge.Current(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, GaugeInitialize,
                         ::testing::Values(InitCase{100, 0, 100}, InitCase{100, 150, 100}, InitCase{100, 30, 30},
                                           InitCase{100, -5, 0}, InitCase{0, 0, 0}));

TEST_F(GaugeValueTest, SettingCurrentClampsAndAlwaysRaisesCurrentThenMaximum) {
    gauge.Initialize(10, 0);
    std::vector<std::pair<int, int>> events;
    gauge.OnChangedCurrent.Subscribe([&](int current, int maximum) { events.emplace_back(current, maximum); });
    gauge.SetCurrent(-3);
    gauge.SetCurrent(0);
    gauge.SetCurrent(25);
    EXPECT_EQ(gauge.Current(), 10);
    EXPECT_EQ(events, (std::vector<std::pair<int, int>>{{0, 10}, {0, 10}, {10, 10}}));
}

TEST_F(GaugeValueTest, LoweringTheMaximumLeavesCurrentUntilItIsNextSet) {
    gauge.Initialize(10, 8);
    std::vector<std::pair<int, int>> events;
    gauge.OnChangedOriginal.Subscribe([&](int current, int maximum) { events.emplace_back(current, maximum); });
    gauge.SetOriginal(5);
    EXPECT_EQ(gauge.Current(), 8);
    EXPECT_EQ(events, (std::vector<std::pair<int, int>>{{8, 5}}));
    gauge.SetCurrent(gauge.Current());
    EXPECT_EQ(gauge.Current(), 5);
}

TEST_F(GaugeValueTest, InitializeRaisesMaximumBeforeCurrent) {
    std::vector<const char*> order;
    gauge.OnChangedOriginal.Subscribe([&](int, int) { order.push_back("original"); });
    gauge.OnChangedCurrent.Subscribe([&](int, int) { order.push_back("current"); });
    gauge.Initialize(4, 0);
    EXPECT_EQ(order, (std::vector<const char*>{"original", "current"}));
}

TEST_F(GaugeValueTest, WidgetObjectGoesWithTheGauge) {
    world.RegisterTemplate("GaugeWidget", [](World& w) -> GameObject& { return w.CreateObject("gauge widget"); });
    gauge.uiGaugePrefab = {"GaugeWidget"};
    gauge.Initialize(10, 0);
    Ref<GameObject> widget = world.FindObject("gauge widget");
    ASSERT_TRUE(widget);
    world.Destroy(&gauge.gameObject());
    world.StepFrames(1);
    EXPECT_FALSE(widget);
}

}  // namespace
}  // namespace marimo
