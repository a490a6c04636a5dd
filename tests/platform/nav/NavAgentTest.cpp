#include <gtest/gtest.h>

#include "support/ThrownMessage.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavSystem.h"
#include "platform/testing/TestWorld.h"

namespace marimo {
namespace {

// A 20 x 20 field with a wall across the middle: x in [-1, 1], y in [-5, 5].
class NavAgentTest : public ::testing::Test {
protected:
    TestWorld world;
    NavSystem& nav = NavSystem::Install(world);

    void BuildField() { nav.Build({0, 0}, {20, 20}, {NavFootprint::Box({0, 0}, {2, 10})}); }

    NavAgent& Agent(const std::string& name, glm::vec2 at) {
        GameObject& o = world.CreateObject(name);
        o.transform().SetPosition({at.x, at.y, 0});
        return o.AddComponent<NavAgent>();
    }

    static glm::vec2 Pos(const NavAgent& a) { return glm::vec2(a.transform().Position()); }

    static bool InsideWall(glm::vec2 p) { return std::abs(p.x) < 1.0f && std::abs(p.y) < 5.0f; }
};

TEST_F(NavAgentTest, WalksAroundABlockingBoxToItsDestination) {
    BuildField();
    NavAgent& a = Agent("unit", {-6, 0});
    a.SetSpeed(4.0f);
    a.SetDestination({6, 0});
    float widest = 0.0f;
    bool enteredWall = false;
    float firstDesired = 0.0f;
    for (int frame = 0; frame < 60 * 10; ++frame) {
        world.StepFrames(1);
        glm::vec2 p = Pos(a);
        widest = std::max(widest, std::abs(p.y));
        enteredWall = enteredWall || InsideWall(p);
        if (frame == 5) firstDesired = glm::length(a.desiredVelocity());
    }
    EXPECT_GT(firstDesired, 3.0f);
    EXPECT_FALSE(enteredWall);
    EXPECT_GT(widest, 5.0f);  // went round the end of the wall
    EXPECT_LT(glm::length(Pos(a) - glm::vec2(6, 0)), 0.1f);
    EXPECT_LT(glm::length(a.desiredVelocity()), 0.05f);
    EXPECT_LT(a.remainingDistance(), 0.1f);
    auto straight = nav.PathLength({-6, 0}, {6, 0});
    ASSERT_TRUE(straight);
    EXPECT_GT(*straight, 14.0f);  // longer than the 12 of the blocked straight line
}

TEST_F(NavAgentTest, DesiredVelocityFallsToZeroOnArrival) {
    BuildField();
    NavAgent& a = Agent("unit", {-6, -7});
    a.SetDestination({-3, -7});
    std::vector<float> speeds;
    for (int i = 0; i < 60 * 4; ++i) {
        world.StepFrames(1);
        speeds.push_back(glm::length(a.desiredVelocity()));
    }
    EXPECT_NEAR(*std::max_element(speeds.begin(), speeds.end()), 3.5f, 0.1f);  // the default speed
    EXPECT_LT(speeds.back(), 0.02f);
    EXPECT_LT(glm::length(a.velocity()), 0.05f);
}

TEST_F(NavAgentTest, MovementSwitchHoldsTheObjectStill) {
    BuildField();
    NavAgent& a = Agent("unit", {-6, -7});
    a.SetDestination({6, -7});
    world.StepFrames(30);
    glm::vec2 held = Pos(a);
    ASSERT_GT(held.x, -6.0f + 0.5f);
    a.SetIsStopped(true);
    for (int i = 0; i < 60; ++i) {
        world.StepFrames(1);
        EXPECT_EQ(Pos(a), held);
        EXPECT_EQ(a.desiredVelocity(), glm::vec2(0, 0));
    }
    EXPECT_EQ(a.destination(), glm::vec2(6, -7));  // kept
    // Moved by code while held (a leap): the walk resumes from there.
    a.transform().SetPosition({0, -8, 0});
    world.StepFrames(10);
    EXPECT_EQ(Pos(a), glm::vec2(0, -8));
    a.SetIsStopped(false);
    world.StepFrames(1);
    EXPECT_LT(glm::length(Pos(a) - glm::vec2(0, -8)), 0.2f);
    world.StepFrames(60 * 4);
    EXPECT_LT(glm::length(Pos(a) - glm::vec2(6, -7)), 0.1f);
}

TEST_F(NavAgentTest, UpdatePositionOffLeavesTheObjectAlone) {
    BuildField();
    NavAgent& a = Agent("unit", {-6, -7});
    a.SetUpdatePosition(false);
    a.SetDestination({-2, -7});
    world.StepFrames(30);
    EXPECT_EQ(Pos(a), glm::vec2(-6, -7));
    EXPECT_GT(a.position().x, -5.5f);  // the agent itself walked on
}

TEST_F(NavAgentTest, DestinationOffTheMeshGoesToTheNearestPoint) {
    BuildField();
    struct Row {
        glm::vec2 asked;
        glm::vec2 expectNear;
        float tolerance;
    } rows[] = {
        {{-0.2f, 2}, {-1.3f, 2}, 0.25f},  // inside the wall: to its near side
        {{-30, -3}, {-9.7f, -3}, 0.25f},  // beyond the field's edge
    };
    for (auto& row : rows) {
        NavAgent& a = Agent("unit", {-6, 2});
        a.SetDestination(row.asked);
        EXPECT_LT(glm::length(a.destination() - row.expectNear), row.tolerance) << row.asked.x;
        world.StepFrames(60 * 6);
        EXPECT_LT(glm::length(Pos(a) - a.destination()), 0.1f) << row.asked.x;
        EXPECT_LT(glm::length(a.desiredVelocity()), 0.05f) << row.asked.x;
        world.Destroy(&a.gameObject());
        world.StepFrames(1);
    }
}

TEST_F(NavAgentTest, AgentsAvoidEachOther) {
    BuildField();
    NavAgent& a = Agent("a", {-8, -7});
    NavAgent& b = Agent("b", {-3, -7});
    a.SetDestination({-3, -7});
    b.SetDestination({-8, -7});
    float closest = 100.0f;
    for (int i = 0; i < 60 * 6; ++i) {
        world.StepFrames(1);
        closest = std::min(closest, glm::length(Pos(a) - Pos(b)));
    }
    EXPECT_GT(closest, 0.45f);  // radii 0.3 + 0.3: they pass without running through each other
    EXPECT_LT(glm::length(Pos(a) - glm::vec2(-3, -7)), 0.3f);
    EXPECT_LT(glm::length(Pos(b) - glm::vec2(-8, -7)), 0.3f);
}

TEST_F(NavAgentTest, AgentsMoveOncePerFrameAfterTheUpdateHooks) {
    struct Watcher : Component {
        Ref<NavAgent> agent;
        glm::vec2 inUpdate{0}, inLate{0};
        void Update() override { inUpdate = glm::vec2(agent->transform().Position()); }
        void LateUpdate() override { inLate = glm::vec2(agent->transform().Position()); }
    };
    BuildField();
    NavAgent& a = Agent("unit", {-6, -7});
    auto& w = world.CreateObject("watcher").AddComponent<Watcher>();
    w.agent = &a;
    a.SetDestination({6, -7});
    world.StepFrames(10);
    glm::vec2 before = Pos(a);
    world.StepFrames(1);
    EXPECT_EQ(w.inUpdate, before);
    EXPECT_GT(w.inLate.x, before.x);
    EXPECT_EQ(w.inLate, Pos(a));
}

TEST_F(NavAgentTest, AgentsWaitForAMeshAndASceneLoadDropsIt) {
    NavAgent& a = Agent("unit", {-6, -7});
    a.SetDestination({-2, -7});
    world.StepFrames(30);
    EXPECT_EQ(Pos(a), glm::vec2(-6, -7));
    EXPECT_FALSE(a.IsOnNavMesh());
    BuildField();
    EXPECT_TRUE(a.IsOnNavMesh());
    world.StepFrames(30);
    EXPECT_GT(Pos(a).x, -5.0f);

    world.RegisterScene("next", [](World&) {});
    world.DontDestroyOnLoad(a.gameObject());
    world.LoadScene("next");
    world.StepFrames(1);
    EXPECT_FALSE(nav.HasMesh());
    EXPECT_FALSE(a.IsOnNavMesh());
    EXPECT_EQ(nav.AgentCount(), 1);
}

TEST_F(NavAgentTest, DisablingTakesTheAgentOutAndEnablingPutsItBack) {
    BuildField();
    NavAgent& a = Agent("unit", {-6, -7});
    a.SetDestination({6, -7});
    world.StepFrames(20);
    a.SetEnabled(false);
    EXPECT_FALSE(a.IsOnNavMesh());
    glm::vec2 p = Pos(a);
    world.StepFrames(20);
    EXPECT_EQ(Pos(a), p);
    a.transform().SetPosition({-6, 7, 0});
    a.SetEnabled(true);
    EXPECT_TRUE(a.IsOnNavMesh());
    EXPECT_LT(glm::length(a.position() - glm::vec2(-6, 7)), 0.01f);
    world.StepFrames(60 * 10);
    EXPECT_LT(glm::length(Pos(a) - glm::vec2(6, -7)), 0.1f);
}

TEST_F(NavAgentTest, WarpMovesAgentAndObject) {
    BuildField();
    NavAgent& a = Agent("unit", {-6, -7});
    EXPECT_TRUE(a.Warp({5, 5}));
    EXPECT_EQ(Pos(a), glm::vec2(5, 5));
    EXPECT_LT(glm::length(a.position() - glm::vec2(5, 5)), 1e-4f);
}

TEST_F(NavAgentTest, BadInputIsRefusedWithItsName) {
    auto message = [](auto&& f) { return testing::ThrownMessage(f); };
    EXPECT_NE(message([&] { nav.Build({0, 0}, {0, 10}, {}); }).find("positive size"), std::string::npos);
    EXPECT_NE(message([&] {
                  nav.Build({0, 0}, {10, 10}, {NavFootprint::Box({0, 0}, {1, 1}), NavFootprint::Circle({1, 1}, -2)});
              }).find("footprint 1"),
              std::string::npos);
    EXPECT_NE(message([&] { nav.Build({0, 0}, {10000, 10000}, {}); }).find("too large"), std::string::npos);
    EXPECT_THROW(nav.Build({0, 0}, {4, 4}, {NavFootprint::Box({0, 0}, {5, 5})}), std::runtime_error);
    for (auto bad : {+[](NavBuildSettings& s) { s.collisionQueryRadii = 0.0f; },
                     +[](NavBuildSettings& s) { s.avoidanceQuality = 4; },
                     +[](NavBuildSettings& s) { s.neighbourCellSize = -1.0f; }}) {
        NavBuildSettings settings;
        bad(settings);
        std::string m = message([&] { nav.Build({0, 0}, {10, 10}, {}, settings); });
        EXPECT_NE(m.find("collisionQueryRadii > 0, avoidanceQuality 0..3, neighbourCellSize >= 0"), std::string::npos) << m;
    }
    EXPECT_FALSE(nav.HasMesh());
    NavAgent& a = Agent("scout", {0, 0});
    std::string m = message([&] { a.SetSpeed(-1.0f); });
    EXPECT_NE(m.find("'scout'"), std::string::npos);
    EXPECT_NE(m.find("speed"), std::string::npos);
    EXPECT_NE(message([&] { a.SetDestination({NAN, 0}); }).find("finite"), std::string::npos);
    EXPECT_NE(message([&] { a.SetRadius(0.0f); }).find("radius"), std::string::npos);
}

TEST(NavAgentNoSystemTest, AnAgentWithoutNavigationSaysSo) {
    TestWorld world;
    Log::SetEcho(false);
    int errors = Log::Count(LogType::Error);
    auto& a = world.CreateObject("unit").AddComponent<NavAgent>();
    EXPECT_EQ(Log::Count(LogType::Error), errors + 1);
    a.SetDestination({1, 1});
    world.StepFrames(5);
    EXPECT_EQ(a.desiredVelocity(), glm::vec2(0, 0));
}

}  // namespace
}  // namespace marimo
