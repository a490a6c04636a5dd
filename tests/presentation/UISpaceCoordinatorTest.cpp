#include "presentation/UISpaceCoordinator.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "AnchoringFixture.h"

namespace marimo {
namespace {

using anchoringtest::AnchoringWorld;
using anchoringtest::kUnit;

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

    unit.transform().SetPosition({-2, 0, 5});
    a.world.StepFrames(1);
    EXPECT_NEAR(gauge.transform().LocalPosition().x, -2 * kUnit, 1e-2f);

    // A destroyed target leaves the gauge where it was.
    Destroy(&unit);
    a.world.StepFrames(2);
    EXPECT_NEAR(gauge.transform().LocalPosition().x, -2 * kUnit, 1e-2f);
}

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
    a.manager->canvasSpaceHelper = a.helper;
    a.manager->worldCamera = nullptr;
    EXPECT_THROW(a.manager->ToUISpace({0, 0, 0}), std::logic_error);
}

}  // namespace
}  // namespace marimo
