// How units steer their agents: speed changes, destinations set every physics step, standing
// still in place, game time, and code moving the object (a push, a leap) around the agent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavSystem.h"
#include "platform/testing/TestWorld.h"

namespace marimo {
namespace {

// Sets its agent's destination every physics step, as units steering to a slot or a target do.
class Steerer : public Component {
public:
    Ref<NavAgent> agent;
    glm::vec2 goal{0.0f};
    glm::vec2 goalVelocity{0.0f};  // a goal that walks along

protected:
    void FixedUpdate() override {
        goal += goalVelocity * Time::FixedDeltaTime();
        if (agent) agent->SetDestination(goal);
    }
};

class NavAgentSteeringTest : public ::testing::Test {
protected:
    TestWorld world;
    NavSystem& nav = NavSystem::Install(world);

    // 30 x 30, with a cup open to the left whose inside is x in [-1, 6], y in [-3.5, 3.5].
    void BuildCup() {
        nav.Build({0, 0}, {30, 30},
                  {NavFootprint::Box({3, 4}, {8, 1}), NavFootprint::Box({3, -4}, {8, 1}),
                   NavFootprint::Box({7, 0}, {1, 9})});
    }

    NavAgent& Agent(const std::string& name, glm::vec2 at) {
        GameObject& o = world.CreateObject(name);
        o.transform().SetPosition({at.x, at.y, 0});
        return o.AddComponent<NavAgent>();
    }

    static glm::vec2 Pos(const NavAgent& a) { return glm::vec2(a.transform().Position()); }
};

TEST_F(NavAgentSteeringTest, ALowerSpeedHoldsFromTheNextFrameAndAHigherOneIsReached) {
    BuildCup();
    struct Row {
        float to;
    } rows[] = {{0.0f}, {1.0f}, {2.5f}};
    for (const Row& row : rows) {
        NavAgent& a = Agent("unit", {-12, -10});
        a.SetDestination({12, -10});
        world.StepFrames(60);  // at full speed
        ASSERT_GT(glm::length(a.velocity()), 3.4f);
        a.SetSpeed(row.to);  // a stun, a time stop, a slower approach
        float fastest = 0.0f;
        for (int i = 0; i < 60; ++i) {
            glm::vec2 before = Pos(a);
            world.StepFrames(1);
            fastest = std::max(fastest, glm::length(Pos(a) - before) * 60.0f);
        }
        EXPECT_LE(fastest, row.to + 1e-3f) << row.to;
        if (row.to == 0.0f) {
            EXPECT_EQ(a.desiredVelocity(), glm::vec2(0, 0));
            EXPECT_EQ(a.velocity(), glm::vec2(0, 0));
        } else {
            EXPECT_NEAR(glm::length(a.desiredVelocity()), row.to, 1e-3f) << row.to;
        }
        a.SetSpeed(3.5f);  // the stun ends
        world.StepFrames(60);
        EXPECT_NEAR(glm::length(a.velocity()), 3.5f, 0.01f) << row.to;
        world.StepFrames(60 * 8);
        EXPECT_LT(glm::length(Pos(a) - glm::vec2(12, -10)), 0.1f) << row.to;
        world.Destroy(&a.gameObject());
        world.StepFrames(1);
    }
}

// Units re-send their destination every physics step; the agent must still find its way round
// and come to rest, with the desired velocity falling to nothing (the "moving" test).
TEST_F(NavAgentSteeringTest, ADestinationSetEveryPhysicsStepIsStillReached) {
    BuildCup();
    struct Row {
        const char* name;
        glm::vec2 from, goal, goalVelocity;
        float seconds;
    } rows[] = {
        {"out of the cup round its wall", {3, 0}, {11, 0}, {0, 0}, 12},
        {"into the cup from behind", {11, 0}, {3, 0}, {0, 0}, 12},
        {"a walking goal", {-12, -12}, {-12, 12}, {1.5f, 0}, 12},
    };
    for (const Row& row : rows) {
        NavAgent& a = Agent("unit", row.from);
        auto& s = a.gameObject().AddComponent<Steerer>();
        s.agent = &a;
        s.goal = row.goal;
        s.goalVelocity = row.goalVelocity;
        bool enteredWall = false;
        for (int i = 0; i < 60 * row.seconds; ++i) {
            world.StepFrames(1);
            glm::vec2 p = Pos(a);
            enteredWall = enteredWall || (p.x > 6.5f && p.x < 7.5f && std::abs(p.y) < 4.5f);
        }
        EXPECT_FALSE(enteredWall) << row.name;
        if (row.goalVelocity == glm::vec2(0.0f)) {
            EXPECT_LT(glm::length(Pos(a) - row.goal), 0.1f) << row.name;
            EXPECT_LT(glm::length(a.desiredVelocity()), 0.05f) << row.name;
        } else {
            // Keeps up with a goal slower than itself.
            EXPECT_LT(glm::length(Pos(a) - s.goal), 0.5f) << row.name;
            EXPECT_NEAR(a.velocity().x, row.goalVelocity.x, 0.2f) << row.name;
        }
        world.Destroy(&a.gameObject());
        world.StepFrames(1);
    }
}

// A unit that stops where it stands sets its own position as the destination.
TEST_F(NavAgentSteeringTest, TheOwnPositionAsDestinationStopsTheAgentWhereItIs) {
    BuildCup();
    NavAgent& a = Agent("unit", {-12, -10});
    a.SetDestination({12, -10});
    world.StepFrames(60);
    glm::vec2 stopAt = Pos(a);
    a.SetDestination(stopAt);
    float wandered = 0.0f;
    for (int i = 0; i < 60; ++i) {
        world.StepFrames(1);
        wandered = std::max(wandered, glm::length(Pos(a) - stopAt));
    }
    EXPECT_LT(wandered, 0.5f);
    EXPECT_LT(glm::length(a.desiredVelocity()), 0.05f);
    EXPECT_LT(glm::length(a.velocity()), 0.05f);
}

TEST_F(NavAgentSteeringTest, AgentsWalkInGameTimeAndStandStillAtTimeScaleZero) {
    BuildCup();
    NavAgent& a = Agent("unit", {-12, -10});
    a.SetDestination({12, -10});
    world.StepFrames(30);
    glm::vec2 held = Pos(a);
    Time::SetTimeScale(0.0f);
    world.StepFrames(60);
    EXPECT_EQ(Pos(a), held);
    Time::SetTimeScale(0.5f);
    world.StepFrames(120);  // one second of game time at full speed
    EXPECT_NEAR(Pos(a).x - held.x, 3.5f, 0.05f);
    Time::SetTimeScale(1.0f);
}

// The object is moved by code while the agent walks or while its movement is off (a leap moved
// by a tween over several frames): the agent goes on from wherever the object was put.
TEST_F(NavAgentSteeringTest, TheAgentGoesOnFromWhereCodePutTheObject) {
    BuildCup();
    struct Row {
        const char* name;
        bool movementOff;
        glm::vec2 landing;
        glm::vec2 expectOnMesh;  // where the agent takes over
    } rows[] = {
        {"a push while walking", false, {-12, -9.5f}, {-12, -9.5f}},
        {"a leap in the open", true, {-6, -8}, {-6, -8}},
        {"a leap over the cup's wall", true, {3, 0}, {3, 0}},
        {"a leap into the wall", true, {7.2f, 0.5f}, {7.8f, 0.5f}},  // nearer its outer side
    };
    for (const Row& row : rows) {
        NavAgent& a = Agent("unit", {-12, -10});
        a.SetDestination({12, -10});
        world.StepFrames(20);
        if (row.movementOff) a.SetIsStopped(true);
        glm::vec2 from = Pos(a);
        const int flight = row.movementOff ? 30 : 1;
        for (int i = 1; i <= flight; ++i) {
            glm::vec2 p = glm::mix(from, row.landing, float(i) / flight);
            a.transform().SetPosition({p.x, p.y, 0});
            world.StepFrames(1);
            if (row.movementOff) {
                EXPECT_EQ(Pos(a), p) << row.name << " frame " << i;
                EXPECT_EQ(a.desiredVelocity(), glm::vec2(0, 0)) << row.name;
            }
        }
        if (row.movementOff) a.SetIsStopped(false);
        world.StepFrames(1);
        EXPECT_LT(glm::length(Pos(a) - row.expectOnMesh), 0.25f) << row.name;
        EXPECT_LT(glm::length(a.position() - Pos(a)), 1e-3f) << row.name;
        world.StepFrames(60 * 12);
        EXPECT_LT(glm::length(Pos(a) - glm::vec2(12, -10)), 0.1f) << row.name;
        world.Destroy(&a.gameObject());
        world.StepFrames(1);
    }
}

}  // namespace
}  // namespace marimo
