/*
 * Checks how screen elements are tied to world objects. Each frame a UISpaceCoordinator asks the
 * current UISpaceManager where its target lies in layer units, adds its offset, and places its
 * element under the manager's root. The manager converts through a world camera and a
 * CanvasSpaceHelper and needs both. Which manager is current is static state that follows enabling
 * and disabling, so it can be null and followers must cope with that.
 */
#include "presentation/UISpaceCoordinator.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "AnchoringFixture.h"
#include "platform/core/Log.h"

namespace marimo {
namespace {

using anchoringtest::AnchoringWorld;
using anchoringtest::kUnit;

// The unit at (1, 1) lies at (192, 192) in the layer, and the offset lifts the gauge to y = 252.
// The offset is in layer units and is not multiplied by the gauge's own scale of 2.
TEST(UISpaceCoordinatorTest, FollowsItsTargetUnderTheManager) {
    AnchoringWorld a;
    GameObject& unit = a.world.CreateObject("Marimo");
    unit.transform().SetPosition({1, 1, 0});
    RectTransform& gauge = UIFactory::CreateElement(a.layer->transform(), "HealthGauge", {400, 400}, {120, 20});
    gauge.transform().SetLocalScale({2, 2, 1});
    UISpaceCoordinator& follower = gauge.gameObject().AddComponent<UISpaceCoordinator>();
    follower.uiOffset = {0, 60};
    follower.SetTarget(&unit);

    a.world.StepFrames(1);
    EXPECT_EQ(gauge.transform().Parent(), &a.manager->transform());
    EXPECT_EQ(gauge.transform().LocalScale(), glm::vec3(2, 2, 1)) << "moved without keeping its world placement";
    glm::vec3 p = gauge.transform().LocalPosition();
    EXPECT_NEAR(p.x, kUnit, 1e-2f);
    EXPECT_NEAR(p.y, kUnit + 60, 1e-2f);
    EXPECT_EQ(p.z, 0.0f);

    // The x becomes -2 * 192 = -384; the change in depth has no effect on it.
    unit.transform().SetPosition({-2, 0, 5});
    a.world.StepFrames(1);
    EXPECT_NEAR(gauge.transform().LocalPosition().x, -2 * kUnit, 1e-2f);

    // A destroyed target leaves the gauge where it was.
    Destroy(&unit);
    a.world.StepFrames(2);
    EXPECT_NEAR(gauge.transform().LocalPosition().x, -2 * kUnit, 1e-2f);
}

// A base's label keeps out of the HUD's rows: between the bands, it follows; beyond, it stops at
// the band's edge.
TEST(UISpaceCoordinatorTest, ALabelWithBandsStaysBetweenThem) {
    AnchoringWorld a;
    GameObject& base = a.world.CreateObject("Base");
    RectTransform& label = UIFactory::CreateElement(a.layer->transform(), "Label", {}, {260, 150});
    UISpaceCoordinator& follower = label.gameObject().AddComponent<UISpaceCoordinator>();
    follower.SetTarget(&base);
    follower.topBand = 330;
    follower.bottomBand = 340;
    follower.uiOffset = {0, 380};
    // The label is 150 high, so its centre may rise to 960 - 330 - 75 = 555. Whether it is held
    // depends on where the target is, not the label. A target at 534, below the band's edge at
    // 630, would put the label at 914, so it is held at 555. A target at 726 is past the edge, and
    // the label goes to 1106 unheld.
    const float top = 960 - 330 - 75;  // the label's highest centre
    const float view = (960 - 330) / kUnit;  // world height of the band's edge
    struct Case {
        float worldY;
        float shownY;
    } cases[] = {
        {0, 380},                                // in view, the label free
        {view - 0.5f, top},                      // near the top band: held under it
        {view + 0.5f, (view + 0.5f) * kUnit + 380},  // under the HUD or beyond: left alone
        {-100, -100 * kUnit + 380},              // far below the screen: its arrow shows the way
    };
    a.world.StepFrames(1);
    for (const Case& c : cases) {
        base.transform().SetPosition({0, c.worldY, 0});
        a.world.StepFrames(1);
        EXPECT_NEAR(label.transform().LocalPosition().y, c.shownY, 1e-2f) << c.worldY;
    }
}

// Covers the two missing halves in turn: a target without a current manager, then a manager
// without a target. In the first the gauge isn't even moved to another parent. Positions are
// compared exactly because nothing should have written to them.
TEST(UISpaceCoordinatorTest, WithoutAManagerOrTargetItStaysPut) {
    AnchoringWorld a;
    a.manager->SetEnabled(false);
    EXPECT_EQ(UISpaceManager::Current(), nullptr);
    GameObject& unit = a.world.CreateObject("Marimo");
    RectTransform& gauge = UIFactory::CreateElement(a.layer->transform(), "Gauge", {300, 300}, {10, 10});
    auto& follower = gauge.gameObject().AddComponent<UISpaceCoordinator>();
    follower.SetTarget(&unit);
    a.world.StepFrames(2);
    EXPECT_EQ(gauge.transform().Parent(), &a.layer->transform());
    EXPECT_EQ(gauge.transform().LocalPosition(), glm::vec3(300, 300, 0));

    a.manager->SetEnabled(true);
    RectTransform& idle = UIFactory::CreateElement(a.layer->transform(), "Idle", {50, 50}, {10, 10});
    idle.gameObject().AddComponent<UISpaceCoordinator>();
    a.world.StepFrames(2);
    EXPECT_EQ(idle.transform().LocalPosition(), glm::vec3(50, 50, 0));
}

TEST(UISpaceManagerTest, CurrentFollowsEnablingAndConversionNeedsItsParts) {
    AnchoringWorld a;
    EXPECT_EQ(UISpaceManager::Current(), a.manager);
    a.manager->SetEnabled(false);
    EXPECT_EQ(UISpaceManager::Current(), nullptr);
    a.manager->SetEnabled(true);
    EXPECT_EQ(UISpaceManager::Current(), a.manager);

    glm::vec2 p = a.manager->ToUISpace({0.5f, -1, 0});
    EXPECT_NEAR(p.x, 0.5f * kUnit, 1e-2f);
    EXPECT_NEAR(p.y, -kUnit, 1e-2f);

    a.manager->canvasSpaceHelper = nullptr;
    EXPECT_THROW(a.manager->ToUISpace({0, 0, 0}), std::logic_error);
    // The helper is put back first, so the second throw can only come from the missing camera.
    a.manager->canvasSpaceHelper = a.helper;
    a.manager->worldCamera = nullptr;
    EXPECT_THROW(a.manager->ToUISpace({0, 0, 0}), std::logic_error);
}

// Enabling a manager makes it current, and disabling one clears the current manager even if that
// was another. After that, nothing is current until some manager is enabled again, so callers have
// to handle null.
TEST(UISpaceManagerTest, DisablingAnyManagerEmptiesCurrent) {
    AnchoringWorld a;
    RectTransform& second = UIFactory::CreateStretched(a.layer->transform(), "UISpace2");
    UISpaceManager& other = second.gameObject().AddComponent<UISpaceManager>();
    EXPECT_EQ(UISpaceManager::Current(), &other) << "the manager enabled last";
    a.manager->SetEnabled(false);
    EXPECT_EQ(UISpaceManager::Current(), nullptr) << "emptied even though another one is still enabled";
    a.manager->SetEnabled(true);
    EXPECT_EQ(UISpaceManager::Current(), a.manager);
}

TEST(UISpaceManagerTest, ARootOutsideTheLayersFrameIsReported) {
    // Followers write layer units straight into local positions, which is right only if the root
    // shares the layer's centre, scale and rotation. With a scale of 0.5, for example, a point
    // meant for x = 192 would show at 96. Each shape but the first breaks one of these conditions.
    struct Case {
        const char* name;
        void (*shape)(RectTransform&);
        bool reported;
    } cases[] = {
        {"stretched", [](RectTransform&) {}, false},
        {"moved",
         [](RectTransform& rt) {
             rt.SetAnchoredPosition({10, 0});
         },
         true},
        {"pivot off centre",
         [](RectTransform& rt) {
             rt.SetPivot({0, 0});
         },
         true},
        {"scaled",
         [](RectTransform& rt) {
             rt.transform().SetLocalScale({0.5f, 0.5f, 1});
         },
         true},
        {"turned",
         [](RectTransform& rt) { rt.transform().SetLocalRotation(glm::angleAxis(0.3f, glm::vec3(0, 0, 1))); },
         true},
    };
    for (const Case& c : cases) {
        AnchoringWorld a;
        RectTransform& root = UIFactory::CreateStretched(a.layer->transform(), "Root");
        c.shape(root);
        root.gameObject().AddComponent<UISpaceManager>();
        std::string message;
        // Listens just around the frame in which the manager checks its root, and keeps the text
        // of the last error.
        int token = Log::Subscribe([&](const std::string& m, const std::string&, LogType type) {
            if (type == LogType::Error) message = m;
        });
        a.world.StepFrames(1);
        // The listener writes to the local message, so it has to go before the loop body ends.
        Log::Unsubscribe(token);
        EXPECT_EQ(!message.empty(), c.reported) << c.name << ": " << message;
        if (c.reported) {
            EXPECT_NE(message.find("UISpaceManager 'Root'"), std::string::npos) << message;
        }
    }

    AnchoringWorld a;
    // Exactly one more error is expected, so the fixture's own well-placed manager must stay
    // silent in the same frame.
    int errors = Log::Count(LogType::Error);
    a.world.CreateObject("Loose").AddComponent<UISpaceManager>();
    a.world.StepFrames(1);
    EXPECT_EQ(Log::Count(LogType::Error), errors + 1) << "a manager that is no screen element";
}

}  // namespace
}  // namespace marimo
