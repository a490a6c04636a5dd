/*
 * Checks how an element's rectangle follows from its anchors, pivot, offset and parent, and how it
 * maps to screen pixels and back. The layer is 1080 x 1920 units with its origin in the centre and
 * y pointing up, while screen pixels count y downwards, so expected values flip sign between the
 * two. The last test covers the remembered screen-to-local conversion: it converts once, changes
 * one thing the result depends on, and compares the next conversion with one worked out step by
 * step.
 */
#include "platform/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "UITestSupport.h"
#include "platform/core/GameObject.h"

namespace marimo {
namespace {

using uitest::UIWorld;

// The tolerance of a thousandth of a unit absorbs float rounding from matrices and rotations.
void ExpectVec(glm::vec2 actual, glm::vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

TEST(RectTransformTest, CanvasIsTheReferenceRectangleAroundItsCentre) {
    UIWorld ui;
    UIRect r = ui.canvas->Rect().Rect();
    EXPECT_EQ(r, (UIRect{-540.0f, -960.0f, 1080.0f, 1920.0f}));
}

// The size is the anchor span times the parent's size plus sizeDelta; the pivot sits at the anchor
// point plus anchoredPosition. For the top-left case the anchor is (-540, 960), the offset moves
// the pivot to (-520, 940), and taking off pivot * size = (0, 120) gives the lower left (-520,
// 820). With spread anchors the pivot picks the point between them: the left half has x = -540 +
// 0.25 * 1080 = -270, less half of 540.
TEST(RectTransformTest, AnchorsAndPivotsPlaceTheRectangleInItsParent) {
    struct Case {
        const char* name;
        glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        glm::vec2 size, lowerLeft;  // expected, in layer units
    } cases[] = {
        {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {200, 100}, {-100, -50}},
        {"centre offset", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {30, -40}, {200, 100}, {200, 100}, {-70, -90}},
        {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {20, -20}, {300, 120}, {300, 120}, {-520, 820}},
        {"bottom-right pivot", {1, 0}, {1, 0}, {1, 0}, {0, 0}, {100, 50}, {100, 50}, {440, -960}},
        {"full stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {1080, 1920}, {-540, -960}},
        {"stretch with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -100}, {1040, 1820}, {-520, -910}},
        {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 150}, {1080, 150}, {-540, 810}},
        {"left half, pivot bottom", {0, 0}, {0.5f, 1}, {0.5f, 0}, {0, 10}, {0, -20}, {540, 1900}, {-540, -950}},
    };
    for (const Case& c : cases) {
        UIWorld ui;
        RectTransform& rt = UIFactory::CreateElement(ui.Root(), c.name);
        rt.SetAnchors(c.anchorMin, c.anchorMax);
        rt.SetPivot(c.pivot);
        rt.SetSizeDelta(c.sizeDelta);
        rt.SetAnchoredPosition(c.anchoredPosition);
        ExpectVec(rt.Size(), c.size, c.name);
        ExpectVec(rt.CanvasCorners()[0], c.lowerLeft, c.name);
        ExpectVec(rt.CanvasCorners()[2], c.lowerLeft + c.size, c.name);
        ExpectVec(rt.AnchoredPosition(), c.anchoredPosition, c.name);
    }
}

TEST(RectTransformTest, StretchedChildrenFollowTheirParentAndKeepAnchoredPositions) {
    UIWorld ui;
    RectTransform& panel = UIFactory::CreateElement(ui.Root(), "Panel", {0, 0}, {400, 200});
    RectTransform& fill = UIFactory::CreateStretched(panel.transform(), "Fill");
    RectTransform& corner = UIFactory::CreateElement(panel.transform(), "Corner", {}, {10, 10});
    corner.SetAnchors({1, 1}, {1, 1});
    corner.SetAnchoredPosition({-5, -5});
    // A grandchild, to show that a new size passes down through more than one level.
    RectTransform& inner = UIFactory::CreateStretched(fill.transform(), "Inner");

    panel.SetSizeDelta({600, 300});
    ExpectVec(fill.Size(), {600, 300}, "fill");
    ExpectVec(inner.Size(), {600, 300}, "inner");
    ExpectVec(corner.AnchoredPosition(), {-5, -5}, "corner keeps its offset");
    // The anchor is now at (300, 150); the offset puts the centre at (295, 145), and half the size
    // of 10 brings the corner back to (300, 150).
    ExpectVec(corner.CanvasCorners()[2], {300, 150}, "corner sits at the new top-right");

    panel.SetPivot({0, 0});  // the panel moves, its children move with it
    // The panel's lower-left corner now sits on its anchor, the layer's centre; with the central
    // pivot it was at (-300, -150).
    ExpectVec(fill.CanvasCorners()[0], {0, 0}, "fill after pivot change");
}

TEST(RectTransformTest, ScreenCornersFollowTheLetterboxedViewport) {
    UIWorld ui;
    // A 540 x 960 picture inside a wider output, 100 pixels from its left edge.
    Screen::SetHeadlessScreen({100, 0, 540, 960});
    RectTransform& rt = UIFactory::CreateElement(ui.Root(), "Box", {0, 0}, {216, 192});
    // Half a pixel per unit makes the box 108 x 96 pixels, so its corners lie 54 and 48 from the
    // picture's centre at (370, 480).
    auto px = rt.ScreenCorners();
    ExpectVec(px[0], {100 + 270 - 54, 480 + 48}, "lower-left");
    ExpectVec(px[2], {100 + 270 + 54, 480 - 48}, "upper-right");
    EXPECT_FLOAT_EQ(ui.canvas->PixelsPerUnit().x, 0.5f);
}

TEST(RectTransformTest, ScreenPointsMapIntoRotatedAndScaledElements) {
    UIWorld ui;
    RectTransform& rt = UIFactory::CreateElement(ui.Root(), "Arrow", {100, 200}, {50, 200});
    rt.transform().SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    rt.transform().SetLocalScale({2, 2, 1});
    glm::vec2 local;
    // The element's local +y now points to layer -x, two units per local unit.
    ASSERT_TRUE(rt.ScreenPointToLocalPoint(uitest::Px(100 - 80, 200), local));
    ExpectVec(local, {0, 40}, "inside along the rotated long side");
    // 180 layer units are 90 local ones, inside the half length of 100; without the turn the point
    // would miss the narrow side.
    EXPECT_TRUE(rt.ContainsScreenPoint(uitest::Px(100 - 180, 200)));
    // 60 layer units up are 30 local units along x, beyond the half width of 25; without turn and
    // scale the point would be inside.
    EXPECT_FALSE(rt.ContainsScreenPoint(uitest::Px(100 + 0, 200 + 60)));
}

TEST(RectTransformTest, ElementOutsideAnyCanvasOrWithNoScreenAreaReportsFailure) {
    UIWorld ui;
    GameObject& loose = ui.world.CreateObject("Loose");
    RectTransform& rt = loose.AddComponent<RectTransform>();
    // Filled with nines so that the zeros expected below prove the failed call wrote its output.
    glm::vec2 local{9, 9};
    EXPECT_FALSE(rt.ScreenPointToLocalPoint({10, 10}, local));
    ExpectVec(local, {0, 0}, "a failed conversion yields zero");

    RectTransform& inCanvas = UIFactory::CreateElement(ui.Root(), "Box");
    Screen::SetHeadlessScreen({0, 0, 0, 0});
    EXPECT_FALSE(inCanvas.ScreenPointToLocalPoint({10, 10}, local));
    Screen::SetHeadlessScreen({0, 0, 1080, 1920});
    // The screen is usable again, so the zero scale alone, which leaves the element's matrix
    // without an inverse, can cause this failure.
    inCanvas.transform().SetLocalScale({0, 1, 1});
    EXPECT_FALSE(inCanvas.ScreenPointToLocalPoint({540, 960}, local));
}

// A screen point's conversion remembers the layer, its rectangle and the placements it used;
// each change of those must show in the next conversion. Checked against the element's
// layer matrix and the layer's own conversion, which are worked out afresh every time.
TEST(RectTransformTest, TheRememberedConversionFollowsEveryChangeItWasMadeFrom) {
    // The panel is off centre and the other parent has half scale, so moving the box between them
    // changes its conversion.
    struct Scene {
        UIWorld ui;
        RectTransform* panel;
        RectTransform* other;
        RectTransform* box;
        Scene() {
            panel = &UIFactory::CreateElement(ui.Root(), "Panel", {100, -50}, {400, 400});
            other = &UIFactory::CreateElement(ui.Root(), "Other", {-200, 300}, {200, 200});
            other->transform().SetLocalScale({0.5f, 0.5f, 1});
            box = &UIFactory::CreateElement(panel->transform(), "Box", {20, 30}, {100, 60});
        }
    };
    struct Case {
        const char* name;
        void (*change)(Scene& s);
        bool converts = true;
    } cases[] = {
        {"the element moves", [](Scene& s) { s.box->SetAnchoredPosition({-40, 10}); }},
        {"the element turns",
         [](Scene& s) { s.box->transform().SetLocalRotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 0, 1))); }},
        {"its parent scales", [](Scene& s) { s.panel->transform().SetLocalScale({2, 1.5f, 1}); }},
        {"the element scales", [](Scene& s) { s.box->transform().SetLocalScale({0.5f, 2, 1}); }},
        {"it moves to another parent", [](Scene& s) { s.box->transform().SetParent(&s.other->transform(), false); }},
        {"the layer's rectangle changes", [](Scene& s) { s.ui.canvas->Rect().SetSizeDelta({720, 1280}); }},
        {"the screen changes size", [](Scene&) { Screen::SetHeadlessScreen({0, 0, 540, 960}); }},
        {"the screen moves in the output", [](Scene&) { Screen::SetHeadlessScreen({0, 40, 1080, 1920}); }},
        {"its parent becomes a layer of its own",
         [](Scene& s) {
             // Already the layer's size, so only the new layer itself changes the conversion.
             s.panel->SetSizeDelta({Canvas::REFERENCE_WIDTH, Canvas::REFERENCE_HEIGHT});
             glm::vec2 remembered;
             // Converting again after the resize makes the remembered state include it; otherwise
             // the new size could force a refresh and hide a missed change of layer.
             s.box->ScreenPointToLocalPoint({700, 800}, remembered);
             s.panel->gameObject().AddComponent<Canvas>();
         }},
        {"its layer goes", [](Scene& s) { Destroy(s.ui.canvas); }, false},
        {"its parent flattens to nothing", [](Scene& s) { s.panel->transform().SetLocalScale({0, 1, 1}); }, false},
    };
    // Away from the screen's centre, at (160, 160) in layer units, so that scaling about the
    // centre moves the result too.
    const glm::vec2 screen{700, 800};
    for (const Case& c : cases) {
        Scene s;
        glm::vec2 before, local;
        ASSERT_TRUE(s.box->ScreenPointToLocalPoint(screen, before)) << c.name;  // remembered now
        c.change(s);
        s.ui.world.StepFrames(1);
        const bool converted = s.box->ScreenPointToLocalPoint(screen, local);
        ASSERT_EQ(converted, c.converts) << c.name;
        if (!c.converts) {
            ExpectVec(local, {0, 0}, c.name);
            continue;
        }
        // If the change left the result where it was, an outdated conversion would pass the
        // comparison below unnoticed.
        EXPECT_GT(glm::distance(local, before), 1e-3f) << c.name << ": the case changes nothing";
        // Looked up after the change, because a case can put the box on a different layer.
        Canvas* layer = s.box->RootCanvas();
        ASSERT_NE(layer, nullptr) << c.name;
        glm::vec2 onLayer;
        ASSERT_TRUE(layer->ScreenToCanvas(screen, onLayer)) << c.name;
        // The w of 1 makes the matrix's translation apply, as it must for a point.
        const glm::vec2 expected = glm::vec2(glm::inverse(s.box->LocalToCanvasMatrix()) * glm::vec4(onLayer, 0, 1));
        ExpectVec(local, expected, c.name);
    }
    // The screen is set through a static call and some cases alter it, so the full size is put
    // back.
    Screen::SetHeadlessScreen({0, 0, 1080, 1920});
}

}  // namespace
}  // namespace marimo
