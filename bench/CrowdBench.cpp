// The crowd of nav agents: one update of enemies walking around obstacles, with the crowd tuning
// of today and the earlier one side by side (today 0: earlier, 1: today).

#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/Log.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavSystem.h"
#include "platform/testing/TestWorld.h"

namespace marimo {
namespace {

struct Lcg {
    uint32_t s = 12345;
    float Next(float lo, float hi) {
        s = s * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
    }
};

// The game's enemy kinds.
const float kEnemyRadii[] = {0.35f, 0.45f, 0.55f, 0.7f};

NavBuildSettings Tuning(bool today, int agents) {
    NavBuildSettings s;
    s.maxAgents = agents + 16;
    s.maxAgentRadius = 0.7f;  // the largest of kEnemyRadii
    if (!today) {
        s.maxAgentRadius = 1.0f;
        s.neighbourCellSize = 3.0f;  // three times maxAgentRadius, as DetourCrowd makes it
        s.collisionQueryRadii = 12.0f;
        s.avoidanceQuality = 1;
        s.keepUnmovedDestinations = false;
    }
    return s;
}

// Enemies with the game's radii, each setting its destination every quarter second (staggered)
// as enemy code does, to where it is headed: in the "spread" field (swarm 0) a point anywhere on
// the field, in the "swarm" (swarm 1) one of 20 squad members near the middle. Three enemies a
// frame switch to a new goal; the squad regroups once a second.
void BM_CrowdUpdate(benchmark::State& state) {
    Log::SetEcho(false);
    const int count = static_cast<int>(state.range(0));
    const bool swarm = state.range(1) != 0;
    const bool today = state.range(2) != 0;
    TestWorld world;
    NavSystem& nav = NavSystem::Install(world);
    std::vector<NavFootprint> blocks;
    Lcg rng;
    for (int i = 0; i < 12; ++i)
        blocks.push_back(i % 2 ? NavFootprint::Box({rng.Next(-12, 12), rng.Next(-20, 20)}, {2, 1.5f})
                               : NavFootprint::Circle({rng.Next(-12, 12), rng.Next(-20, 20)}, 1.0f));
    nav.Build({0, 0}, {30, 50}, blocks, Tuning(today, count));
    const glm::vec2 spread = swarm ? glm::vec2(6, 6) : glm::vec2(14, 24);
    std::vector<glm::vec2> goals(swarm ? 20 : count);
    for (auto& g : goals) g = {rng.Next(-spread.x, spread.x), rng.Next(-spread.y, spread.y)};
    std::vector<NavAgent*> agents;
    std::vector<int> heading;
    for (int i = 0; i < count; ++i) {
        GameObject& o = world.CreateObject("enemy");
        o.transform().SetPosition({rng.Next(-14, 14), rng.Next(-24, 24), 0});
        auto& a = o.AddComponent<NavAgent>();
        a.SetRadius(kEnemyRadii[i % 4]);
        agents.push_back(&a);
        heading.push_back(i % static_cast<int>(goals.size()));
        a.SetDestination(goals[heading.back()]);
    }
    world.StepFrames(2);
    int frame = 0;
    for (auto _ : state) {
        if (swarm && frame % 60 == 0)
            for (auto& g : goals) g += glm::vec2(rng.Next(-1, 1), rng.Next(-1, 1));
        for (int k = 0; k < 3; ++k) {
            int i = (frame * 3 + k) % count;
            if (swarm)
                heading[i] = static_cast<int>(rng.Next(0, 19.99f));
            else
                goals[heading[i]] = {rng.Next(-spread.x, spread.x), rng.Next(-spread.y, spread.y)};
        }
        for (int i = frame % 15; i < count; i += 15) agents[i]->SetDestination(goals[heading[i]]);
        ++frame;
        nav.AfterUpdate(1.0f / 60.0f);
    }
    state.counters["agents"] = nav.AgentCount();
}
BENCHMARK(BM_CrowdUpdate)
    ->ArgNames({"agents", "swarm", "today"})
    ->ArgsProduct({{100, 500}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace marimo
