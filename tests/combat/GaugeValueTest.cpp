/*
 * Pins down how a gauge keeps its current value between 0 and a maximum, which events a change
 * raises, and how a widget made from a template mirrors the ratio of the two. The fixture holds a
 * fresh world and one gauge object. Tests set the prefab or anchor before they call Initialize,
 * because that call sets both values and brings the widget into the world. Widget tests register a
 * template under a name, put the same name in the prefab reference and then inspect the objects
 * the world holds.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <utility>
#include <vector>

#include "combat/GaugeValue.h"
#include "platform/testing/TestWorld.h"
#include "platform/ui/Image.h"
#include "presentation/Gauge.h"
#include "presentation/UISpaceCoordinator.h"

namespace marimo {
namespace {

class GaugeValueTest : public ::testing::Test {
protected:
    TestWorld world;
    // Must stay below the world, since members are built in declaration order and this initializer
    // already uses it.
    GaugeValue& gauge = world.CreateObject("gauge").AddComponent<GaugeValue>();
};

struct InitCase {
    int original;
    int current;
    int expected;
};
// Readable test names instead of the bytes of the case.
void PrintTo(const InitCase& c, std::ostream* os) { *os << c.current << " of " << c.original; }

class GaugeInitialize : public GaugeValueTest, public ::testing::WithParamInterface<InitCase> {};

TEST_P(GaugeInitialize, SetsMaximumThenClampedCurrent) {
    const auto c = GetParam();
    gauge.Initialize(c.original, c.current);
    EXPECT_EQ(gauge.Original(), c.original);
    EXPECT_EQ(gauge.Current(), c.expected);
}

// A current of 0 means "start full", so 0 of 100 gives 100. Other values are clamped: 150 is cut
// to 100, 30 stays and -5 rises to 0. With a maximum of 0, full and empty are both 0.
INSTANTIATE_TEST_SUITE_P(Cases, GaugeInitialize,
                         ::testing::Values(InitCase{100, 0, 100}, InitCase{100, 150, 100}, InitCase{100, 30, 30},
                                           InitCase{100, -5, 0}, InitCase{0, 0, 0}));

TEST_F(GaugeValueTest, SettingCurrentClampsAndAlwaysRaisesCurrentThenMaximum) {
    gauge.Initialize(10, 0);
    std::vector<std::pair<int, int>> events;
    // Subscribed after Initialize, so the list holds only the events of the three sets below.
    gauge.OnChangedCurrent.Subscribe([&](int current, int maximum) { events.emplace_back(current, maximum); });
    gauge.SetCurrent(-3);
    gauge.SetCurrent(0);
    gauge.SetCurrent(25);
    EXPECT_EQ(gauge.Current(), 10);
    // Three sets give three events: -3 is clamped to 0, setting 0 again still raises one, and 25
    // is cut to 10. Handlers receive the clamped value. Here an explicit 0 stays 0, unlike the 0
    // passed to Initialize.
    EXPECT_EQ(events, (std::vector<std::pair<int, int>>{{0, 10}, {0, 10}, {10, 10}}));
}

TEST_F(GaugeValueTest, LoweringTheMaximumLeavesCurrentUntilItIsNextSet) {
    gauge.Initialize(10, 8);
    std::vector<std::pair<int, int>> events;
    gauge.OnChangedOriginal.Subscribe([&](int current, int maximum) { events.emplace_back(current, maximum); });
    gauge.SetOriginal(5);
    EXPECT_EQ(gauge.Current(), 8);
    // The event carries 8 of 5, so a handler of this event has to cope with a current above its
    // maximum.
    EXPECT_EQ(events, (std::vector<std::pair<int, int>>{{8, 5}}));
    // Setting the value to itself is enough to run the clamp, which cuts 8 to 5.
    gauge.SetCurrent(gauge.Current());
    EXPECT_EQ(gauge.Current(), 5);
}

TEST_F(GaugeValueTest, InitializeRaisesMaximumBeforeCurrent) {
    std::vector<const char*> order;
    // Both handlers are in place before Initialize, because the order under test is the one in
    // which that single call raises them.
    gauge.OnChangedOriginal.Subscribe([&](int, int) { order.push_back("original"); });
    gauge.OnChangedCurrent.Subscribe([&](int, int) { order.push_back("current"); });
    gauge.Initialize(4, 0);
    EXPECT_EQ(order, (std::vector<const char*>{"original", "current"}));
}

TEST_F(GaugeValueTest, WidgetObjectGoesWithTheGauge) {
    world.RegisterTemplate("GaugeWidget", [](World& w) -> GameObject& { return w.CreateObject("gauge widget"); });
    gauge.uiGaugePrefab = {"GaugeWidget"};
    gauge.Initialize(10, 0);
    // A Ref turns false once its object is destroyed, where a plain pointer would dangle.
    Ref<GameObject> widget = world.FindObject("gauge widget");
    ASSERT_TRUE(widget);
    world.Destroy(&gauge.gameObject());
    // The check waits for one frame, so the widget need not vanish inside Destroy itself.
    world.StepFrames(1);
    EXPECT_FALSE(widget);
}

// A widget template: a root carrying the anchoring, with the gauge and its fill on a child.
void RegisterWidget(World& world) {
    world.RegisterTemplate("HealthWidget", [](World& w) -> GameObject& {
        GameObject& root = w.CreateObject("health widget");
        root.AddComponent<UISpaceCoordinator>();
        GameObject& bar = w.CreateObject("bar", &root.transform());
        auto& gauge = bar.AddComponent<Gauge>();
        gauge.image = &bar.AddComponent<Image>();
        return root;
    });
}

TEST_F(GaugeValueTest, WidgetShowsEveryChangeOfEitherValue) {
    RegisterWidget(world);
    gauge.uiGaugePrefab = {"HealthWidget"};
    gauge.Initialize(10, 4);
    Gauge* widget = gauge.GaugeInstance();
    ASSERT_NE(widget, nullptr);
    // The template puts the gauge on a child, so the instance has to be found below the root and
    // not on the root alone.
    EXPECT_EQ(widget->gameObject().Name(), "bar");
    EXPECT_EQ(widget->transform().Parent()->Parent(), nullptr);  // made at the top level
    Image& fill = *widget->image;
    struct Step {
        bool setMaximum;
        int value;
        float fill;
    };
    // Each step starts from the state the last one left: 8 / 10 = 0.8, then 8 / 16 = 0.5, then 20
    // is cut to 16 for 1.0, then -3 becomes 0. The last step makes the maximum 0 and expects an
    // empty bar, not the result of 0 / 0.
    const Step steps[] = {{false, 8, 0.8f}, {true, 16, 0.5f}, {false, 20, 1.0f}, {false, -3, 0.0f}, {true, 0, 0.0f}};
    // The first fill, 4 / 10, has to be there straight after Initialize, with no further change.
    EXPECT_FLOAT_EQ(fill.FillAmount(), 0.4f);
    for (const Step& step : steps) {
        if (step.setMaximum) {
            gauge.SetOriginal(step.value);
        } else {
            gauge.SetCurrent(step.value);
        }
        EXPECT_FLOAT_EQ(fill.FillAmount(), step.fill) << (step.setMaximum ? "maximum " : "current ") << step.value;
    }
}

struct AnchorCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    bool anchorSet;
};
// Readable test names instead of the bytes of the case.
void PrintTo(const AnchorCase& c, std::ostream* os) { *os << c.name; }

class WidgetAnchor : public GaugeValueTest, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(WidgetAnchor, FollowsTheAnchorOrElseTheGaugesOwnObject) {
    RegisterWidget(world);
    // A child of the gauge's object, so that the anchor and the fallback are two different objects
    // and cannot be mistaken for each other.
    GameObject& head = world.CreateObject("head", &gauge.transform());
    if (GetParam().anchorSet) gauge.uiTargetTransform = &head;
    gauge.uiGaugePrefab = {"HealthWidget"};
    gauge.Initialize(5, 0);
    GameObject* widget = world.FindObject("health widget");
    ASSERT_NE(widget, nullptr);
    // The coordinator sits on the template's root, which is why the widget is looked up by the
    // root's name and not through the gauge.
    auto* coordinator = widget->GetComponent<UISpaceCoordinator>();
    ASSERT_NE(coordinator, nullptr);
    EXPECT_EQ(coordinator->target.Get(), GetParam().anchorSet ? &head : &gauge.gameObject());
}

INSTANTIATE_TEST_SUITE_P(Cases, WidgetAnchor,
                         ::testing::Values(AnchorCase{"AnchorSet", true}, AnchorCase{"NoAnchor", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GaugeValueTest, HandedOverWidgetGoesWithTheGaugeToo) {
    auto& widget = world.CreateObject("handed over").AddComponent<Gauge>();
    // No prefab and no Initialize here: a widget that already exists is passed in, and from then
    // on it shares the gauge's fate like one the gauge made.
    gauge.SetGaugeInstance(&widget);
    EXPECT_EQ(gauge.GaugeInstance(), &widget);
    // Taken before the destruction, as the reference to the widget is no longer valid afterwards.
    Ref<GameObject> widgetObject = &widget.gameObject();
    world.Destroy(&gauge.gameObject());
    world.StepFrames(1);
    EXPECT_FALSE(widgetObject);
}

}  // namespace
}  // namespace marimo
