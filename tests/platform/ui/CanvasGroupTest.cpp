/*
 * Checks how groups on nested UI elements combine: opacity multiplies down the chain, while the
 * input and hit switches block what lies below a group that is off. Every case builds its own
 * Nest, so no settings carry over, then changes a group or the hierarchy and questions the element
 * at the bottom. The answers come from static CanvasGroup queries on a Transform, and for input
 * also from real taps on a slider and a button.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UITestSupport.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"

namespace marimo {
namespace {

using uitest::Px;
using uitest::UIWorld;

// Outer panel > inner panel > element, each with a group.
struct Nest {
    // The ui member is initialised before this body runs, so its root exists to build on. Only the
    // two panels get a group; the element has none until a case adds one, so its answers come from
    // its ancestors.
    Nest() {
        RectTransform& o = UIFactory::CreateStretched(ui.Root(), "Outer");
        RectTransform& i = UIFactory::CreateStretched(o.transform(), "Inner");
        element = &UIFactory::CreateElement(i.transform(), "Element", {0, 0}, {800, 80});
        outer = &o.gameObject().AddComponent<CanvasGroup>();
        inner = &i.gameObject().AddComponent<CanvasGroup>();
    }
    UIWorld ui;
    CanvasGroup* outer = nullptr;
    CanvasGroup* inner = nullptr;
    RectTransform* element = nullptr;
};

// With both groups counting, 0.5 * 0.4 gives 0.2. A group that ignores its parents still counts
// itself, hence 0.4, and a disabled one is passed over, which leaves the outer 0.5.
TEST(CanvasGroupTest, OpacityMultipliesDownTheHierarchy) {
    struct Case {
        const char* name;
        float outer, inner;
        bool innerIgnoresParents, innerEnabled;
        float expected;
    } cases[] = {
        {"nested", 0.5f, 0.4f, false, true, 0.2f},
        {"stops at a group that ignores its parents", 0.5f, 0.4f, true, true, 0.4f},
        {"a disabled group counts for nothing", 0.5f, 0.4f, false, false, 0.5f},
        {"clamped above one", 3.0f, 1.0f, false, true, 1.0f},
        {"clamped below zero", -1.0f, 1.0f, false, true, 0.0f},
        {"NaN is invisible", NAN, 1.0f, false, true, 0.0f},
    };
    for (const Case& c : cases) {
        Nest n;
        n.outer->SetAlpha(c.outer);
        n.inner->SetAlpha(c.inner);
        n.inner->SetIgnoreParentGroups(c.innerIgnoresParents);
        n.inner->SetEnabled(c.innerEnabled);
        EXPECT_NEAR(CanvasGroup::GroupAlpha(n.element->transform()), c.expected, 1e-6f) << c.name;
    }
}

TEST(CanvasGroupTest, InputSwitchStopsButtonsAndSlidersBelowIt) {
    struct Case {
        const char* name;
        bool outerInteractable, innerIgnoresParents;
        bool takesInput;
    } cases[] = {
        {"on", true, false, true},
        {"off above", false, false, false},
        {"off above a group that ignores its parents", false, true, true},
    };
    for (const Case& c : cases) {
        Nest n;
        n.outer->SetInteractable(c.outerInteractable);
        n.inner->SetIgnoreParentGroups(c.innerIgnoresParents);
        Slider& slider = UIFactory::CreateSlider(n.element->transform(), "Slider", {0, 0}, {800, 80});
        Button& button = UIFactory::CreateButton(n.element->transform(), "Button", "", {0, 300}, {200, 100});
        int clicks = 0;
        button.onClick.Subscribe([&] { ++clicks; });

        n.ui.Tap(Px(0, 0));  // half way along the slider
        // The button covers heights 250 to 350 and the slider -40 to 40, so each tap can reach
        // just one of them.
        n.ui.Tap(Px(0, 300));
        EXPECT_EQ(slider.IsInteractable(), c.takesInput) << c.name;
        // The slider is 800 wide and centred on 0, so the tap lands at 400 / 800 = 0.5; a value
        // still at 0 shows the tap was ignored.
        EXPECT_FLOAT_EQ(slider.Value(), c.takesInput ? 0.5f : 0.0f) << c.name;
        EXPECT_EQ(clicks, c.takesInput ? 1 : 0) << c.name;
    }
}

// The input and hit switches are found by matching the live groups against each level up the
// chain; each way a group comes, goes or changes its place must show in the next answer.
TEST(CanvasGroupTest, SwitchesFollowGroupsAsTheyComeGoAndMove) {
    struct Case {
        const char* name;
        void (*change)(Nest& n, RectTransform& elsewhere);
        bool allowed;  // both switches, set alike
    } cases[] = {
        {"as built", [](Nest&, RectTransform&) {}, false},
        {"the switched-off group is disabled", [](Nest& n, RectTransform&) { n.outer->SetEnabled(false); }, true},
        {"disabled while its object is inactive",
         [](Nest& n, RectTransform&) {
             // Reactivating the object must not bring back a group that was disabled in the
             // meantime.
             n.outer->gameObject().SetActive(false);
             n.outer->SetEnabled(false);
             n.outer->gameObject().SetActive(true);
         },
         true},
        {"the switched-off group is destroyed", [](Nest& n, RectTransform&) { Destroy(n.outer); }, true},
        {"its object is destroyed with the element moved out first",
         [](Nest& n, RectTransform& elsewhere) {
             // Destroying an object takes its children along, so the element has to leave first or
             // the check would question a transform that is gone.
             n.element->transform().SetParent(&elsewhere.transform(), false);
             Destroy(&n.outer->gameObject());
         },
         true},
        {"the element moves out from under it",
         [](Nest& n, RectTransform& elsewhere) { n.element->transform().SetParent(&elsewhere.transform(), false); }, true},
        {"the element moves under it again",
         [](Nest& n, RectTransform& elsewhere) {
             // Two moves with no question in between: the element ends up below the switched-off
             // outer group again, so the answer is still no.
             n.element->transform().SetParent(&elsewhere.transform(), false);
             n.element->transform().SetParent(&n.inner->transform(), false);
         },
         false},
        {"a group between ignores its parents", [](Nest& n, RectTransform&) { n.inner->SetIgnoreParentGroups(true); }, true},
        {"the element's own group ignores its parents",
         [](Nest& n, RectTransform&) { n.element->gameObject().AddComponent<CanvasGroup>().SetIgnoreParentGroups(true); },
         true},
        {"a second, switched-off group on the same object",
         [](Nest& n, RectTransform&) {
             // Turning the outer group back on leaves the second group as the sole reason for a
             // no. The first group on the inner panel still allows both, and must not hide the one
             // beside it.
             n.outer->SetInteractable(true);
             n.outer->SetBlocksRaycasts(true);
             CanvasGroup& second = n.inner->gameObject().AddComponent<CanvasGroup>();
             second.SetInteractable(false);
             second.SetBlocksRaycasts(false);
         },
         false},
        {"a switched-off group on an object never active",
         [](Nest& n, RectTransform& elsewhere) {
             n.outer->SetInteractable(true);
             n.outer->SetBlocksRaycasts(true);
             // Inactive before the group is added, so the group never sees an active object, yet
             // it must count for the element below it.
             elsewhere.gameObject().SetActive(false);
             CanvasGroup& idle = elsewhere.gameObject().AddComponent<CanvasGroup>();
             idle.SetInteractable(false);
             idle.SetBlocksRaycasts(false);
             n.element->transform().SetParent(&elsewhere.transform(), false);
         },
         false},
    };
    for (const Case& c : cases) {
        Nest n;
        RectTransform& elsewhere = UIFactory::CreateStretched(n.ui.Root(), "Elsewhere");
        n.outer->SetInteractable(false);
        n.outer->SetBlocksRaycasts(false);
        const Transform& element = n.element->transform();
        // Asking before the change gives a remembered answer the chance to go stale, and proves
        // that the case starts out blocked.
        ASSERT_FALSE(CanvasGroup::GroupsAllowInteraction(element)) << c.name;
        c.change(n, elsewhere);
        n.ui.world.StepFrames(1);
        EXPECT_EQ(CanvasGroup::GroupsAllowInteraction(element), c.allowed) << c.name;
        EXPECT_EQ(CanvasGroup::GroupsAllowRaycasts(element), c.allowed) << c.name;
    }
}

}  // namespace
}  // namespace marimo
