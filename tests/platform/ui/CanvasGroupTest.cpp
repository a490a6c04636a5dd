/*
 * Checks how nested groups combine, using a fresh outer panel, inner panel and element for each
 * case. One test sets opacity and flags on the two groups and reads the combined result at the
 * element. The other switches input off on the outer group, taps a slider and a button placed
 * under the element, and looks at what reacted. In both, a group that ignores its parents cuts off
 * whatever is set above it.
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
    Nest() {
        RectTransform& o = UIFactory::CreateStretched(ui.Root(), "Outer");
        RectTransform& i = UIFactory::CreateStretched(o.transform(), "Inner");
        element = &UIFactory::CreateElement(i.transform(), "Element", {0, 0}, {800, 80});
        outer = &o.gameObject().AddComponent<CanvasGroup>();
        inner = &i.gameObject().AddComponent<CanvasGroup>();
    }
    // The three pointers below refer to objects living in this world, so they are valid only as
    // long as the Nest.
    UIWorld ui;
    CanvasGroup* outer = nullptr;
    CanvasGroup* inner = nullptr;
    RectTransform* element = nullptr;
};

// Nested is 0.5 * 0.4 = 0.2. Ignoring parents leaves the inner 0.4 alone, and disabling the inner
// group leaves the outer 0.5.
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
        // The button spans y 250 to 350 and the slider -40 to 40, so each tap can hit only one of
        // them.
        Button& button = UIFactory::CreateButton(n.element->transform(), "Button", "", {0, 300}, {200, 100});
        int clicks = 0;
        button.onClick.Subscribe([&] { ++clicks; });

        // x = 0 is 400 units into a slider 800 wide, hence 0.5; a slider that takes no input stays
        // at 0.
        n.ui.Tap(Px(0, 0));  // half way along the slider
        n.ui.Tap(Px(0, 300));
        EXPECT_EQ(slider.IsInteractable(), c.takesInput) << c.name;
        EXPECT_FLOAT_EQ(slider.Value(), c.takesInput ? 0.5f : 0.0f) << c.name;
        EXPECT_EQ(clicks, c.takesInput ? 1 : 0) << c.name;
    }
}

}  // namespace
}  // namespace marimo
