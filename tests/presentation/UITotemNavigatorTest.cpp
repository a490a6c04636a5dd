/*
 * UITotemNavigator follows a world target on the screen layer and stops at the edge of a shrunk
 * area, where its arrow shows the way to the target. Each frame converts the target to a layer
 * point, clamps it into the area and keeps the length cut off as Distance(). That distance drives
 * the opacity and scale curves, while the arrow takes its direction from the screen centre.
 * SetTarget has to run first, as it places the element under the current manager.
 */
#include "presentation/UITotemNavigator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "AnchoringFixture.h"
#include "platform/core/Log.h"
#include "platform/ui/CanvasGroup.h"

namespace marimo {
namespace {

using anchoringtest::AnchoringWorld;
using anchoringtest::kUnit;

// The icon is a child of the arrow, so it would turn along with it unless the navigator cancels
// that turn. The scale of 3 on the element is there to show that SetTarget resets it to 1.
struct NavigatorWorld : AnchoringWorld {
    NavigatorWorld() {
        base = &world.CreateObject("TotemBase");
        RectTransform& rt = UIFactory::CreateElement(layer->transform(), "Navigator", {0, 0}, {100, 100});
        rt.transform().SetLocalScale({3, 3, 3});
        nav = &rt.gameObject().AddComponent<UITotemNavigator>();
        group = &rt.gameObject().AddComponent<CanvasGroup>();
        arrow = &UIFactory::CreateElement(rt.transform(), "Arrow").gameObject();
        icon = &UIFactory::CreateElement(arrow->transform(), "Icon").gameObject();
        scaled = &UIFactory::CreateElement(rt.transform(), "Scaled").gameObject();
        nav->_opacityHandleTarget = group;
        // Opacity grows from 0.2 at distance 0 to 1 at 500, while the scale shrinks from 1 to 0.5
        // at 1000.
        nav->_opacityByDistance = Curve::Linear(0, 0.2f, 500, 1.0f);
        nav->_scaleByDistance = Curve::Linear(0, 1.0f, 1000, 0.5f);
        nav->_dynamicRotateGroup = {arrow};
        nav->_fixedRotateGroup = {icon};
        nav->_scaleBase = scaled;
        // The full area is -540 to 540 by -960 to 960. The minimum margins give -540 + 50 = -490
        // and -960 + 60 = -900, the maximum ones 540 - 70 = 470 and 960 - 80 = 880.
        nav->_borderSizeMin = {50, 60};
        nav->_borderSizeMax = {70, 80};
        // Shrunk area: x in [-490, 470], y in [-900, 880].
    }
    glm::vec2 Position() const { return glm::vec2(nav->transform().LocalPosition()); }
    // The turned up axis of the arrow: {0, 1} means it is not turned.
    glm::vec2 ArrowUp() const { return glm::vec2(arrow->transform().LocalRotation() * glm::vec3(0, 1, 0)); }

    GameObject* base = nullptr;
    UITotemNavigator* nav = nullptr;
    CanvasGroup* group = nullptr;
    GameObject* arrow = nullptr;
    GameObject* icon = nullptr;
    GameObject* scaled = nullptr;
};

void ExpectVec(glm::vec2 a, glm::vec2 b, float tol, const char* what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
}

TEST(UITotemNavigatorTest, SetTargetMovesItUnderTheManagerAtScaleOne) {
    NavigatorWorld n;
    n.nav->SetTarget(n.base);
    EXPECT_EQ(n.nav->transform().Parent(), &n.manager->transform());
    EXPECT_EQ(n.nav->transform().LocalScale(), glm::vec3(1.0f));
    // The area is given as its lower corner and its size, without the margins, which are applied
    // only when clamping.
    EXPECT_EQ(n.nav->MovableArea(), (UIRect{-540, -960, 1080, 1920}));
}

TEST(UITotemNavigatorTest, ClampsIntoTheShrunkAreaAndPointsFromTheCentre) {
    struct Case {
        const char* name;
        glm::vec3 world;
        glm::vec2 position;
        // The length between the target's layer point and the clamped one, 0 when nothing is cut
        // off. Straight above, 1920 is cut to 880, which leaves 1040.
        float distance;
    } cases[] = {
        {"inside", {1, 1, 0}, {kUnit, kUnit}, 0},
        {"straight above", {0, 10, 0}, {0, 880}, 10 * kUnit - 880},
        {"beyond the top-right corner", {5, 10, 0}, {470, 880}, glm::length(glm::vec2(5 * kUnit - 470, 10 * kUnit - 880))},
        {"left, below", {-4, -6, 0}, {-490, -900}, glm::length(glm::vec2(4 * kUnit - 490, 6 * kUnit - 900))},
    };
    for (const Case& c : cases) {
        NavigatorWorld n;
        n.base->transform().SetPosition(c.world);
        n.nav->SetTarget(n.base);
        n.world.StepFrames(1);
        ExpectVec(n.Position(), c.position, 1e-2f, c.name);
        EXPECT_NEAR(n.nav->Distance(), c.distance, 1e-2f) << c.name;
        // Both curves hold their end values beyond the last key. For the left, below row, 768 -
        // 490 = 278 and 1152 - 900 = 252 give a distance of about 375, so alpha is about 0.8 and
        // the scale about 0.81.
        EXPECT_NEAR(n.group->Alpha(), std::min(1.0f, 0.2f + 0.8f * c.distance / 500), 1e-4f) << c.name;
        float s = c.distance >= 1000 ? 0.5f : 1.0f - 0.5f * c.distance / 1000;
        EXPECT_NEAR(n.scaled->transform().LocalScale().x, s, 1e-4f) << c.name;
        // Measured from the screen centre and not from the clamped position. In the corner row
        // these differ: the centre gives (960, 1920), the clamped point (490, 1040).
        glm::vec2 toBase = glm::normalize(glm::vec2(c.world) * kUnit);
        ExpectVec(n.ArrowUp(), toBase, 1e-4f, c.name);
        EXPECT_NEAR(n.arrow->transform().LocalRotation().x, 0.0f, 1e-6f) << "turns about the depth axis only";
        glm::quat iconWorld = n.icon->transform().Rotation();
        // A w of 1 or -1 is no rotation at all, so the arrow's turn has been fully undone in world
        // space.
        EXPECT_NEAR(std::abs(iconWorld.w), 1.0f, 1e-5f) << c.name << ": the fixed part stays upright";
    }
}

TEST(UITotemNavigatorTest, StraightAboveArrowPointsStraightUp) {
    NavigatorWorld n;
    n.base->transform().SetPosition({0, 30, 0});
    n.nav->SetTarget(n.base);
    n.world.StepFrames(1);
    ExpectVec(n.ArrowUp(), {0, 1}, 1e-6f, "up");
    EXPECT_NEAR(n.Position().x, 0.0f, 1e-4f);
}

TEST(UITotemNavigatorTest, BaseAtTheScreenCentreKeepsTheArrowAsItWas) {
    NavigatorWorld n;
    // The arrow is first turned to the right, so that keeping its direction differs from resetting
    // it.
    n.base->transform().SetPosition({3, 0, 0});
    n.nav->SetTarget(n.base);
    n.world.StepFrames(1);
    glm::vec2 before = n.ArrowUp();
    // The direction from the centre now has no length, and normalising it would give NaN.
    n.base->transform().SetPosition({0, 0, 0});
    n.world.StepFrames(1);
    glm::vec2 after = n.ArrowUp();
    EXPECT_FALSE(std::isnan(after.x) || std::isnan(after.y));
    ExpectVec(after, before, 1e-6f, "unchanged");
}

TEST(UITotemNavigatorTest, MarginsWiderThanTheAreaMeetInTheMiddle) {
    NavigatorWorld n;
    // The limits cross: the left one is -540 + 700 = 160 and the right one 540 - 700 = -160. Their
    // middle, 0, is used although the target lies at 384.
    n.nav->_borderSizeMin = {700, 0};
    n.nav->_borderSizeMax = {700, 0};
    n.base->transform().SetPosition({2, 0, 0});
    n.nav->SetTarget(n.base);
    n.world.StepFrames(1);
    EXPECT_NEAR(n.Position().x, 0.0f, 1e-4f);
}

TEST(UITotemNavigatorTest, WithoutAManagerItSaysSoOnceAndStays) {
    NavigatorWorld n;
    n.nav->SetTarget(n.base);
    // The manager goes only after SetTarget has used it, so the loss is met by the frame update,
    // which reports it once over three frames.
    n.manager->SetEnabled(false);
    glm::vec2 before = n.Position();
    int errors = Log::Count(LogType::Error);
    n.world.StepFrames(3);
    EXPECT_EQ(Log::Count(LogType::Error), errors + 1);
    ExpectVec(n.Position(), before, 0, "unmoved");
}

TEST(UITotemNavigatorTest, DestroyedOrMissingTargetDoesNothing) {
    NavigatorWorld n;
    n.world.StepFrames(1);  // no target yet
    // The element changes parent in SetTarget and not by itself in a frame.
    EXPECT_EQ(n.nav->transform().Parent(), &n.layer->transform());
    n.base->transform().SetPosition({0, 20, 0});
    n.nav->SetTarget(n.base);
    n.world.StepFrames(1);
    // The target is well off screen here, so this is a clamped position, and it has to survive the
    // target's destruction.
    glm::vec2 at = n.Position();
    Destroy(n.base);
    n.world.StepFrames(2);
    ExpectVec(n.Position(), at, 0, "stays");
}

}  // namespace
}  // namespace marimo
