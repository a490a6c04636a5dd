// The crowd of nav agents: one update of enemies walking around obstacles, with the crowd tuning
// of today and the earlier one side by side (today 0: earlier, 1: today).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavSystem.h"
#include "platform/render/SdlGraphics.h"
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

// A picture of the crowd with today's tuning: 150 enemies start along the top of the field and
// chase the squad (green) at the bottom past the obstacles (grey); each leaves a trail of where it
// was, coloured by its kind. Written to $CROWD_PICTURE when set. Counts the trail points that lie
// inside an obstacle and the enemies that got within 2 m of a squad member.
void BM_CrowdPicture(benchmark::State& state) {
    Log::SetEcho(false);
    const float kPixelsPerMetre = 18.0f;
    const glm::vec2 kHalf(15, 25);
    const std::vector<NavFootprint> blocks = {
        NavFootprint::Box({-7, 8}, {8, 1.5f}), NavFootprint::Box({7, 8}, {8, 1.5f}),
        NavFootprint::Circle({0, 0}, 2.5f),    NavFootprint::Box({-8, -6}, {3, 3}, 30),
        NavFootprint::Circle({8, -5}, 1.5f),   NavFootprint::Box({0, -12}, {10, 1}, 0),
    };
    auto inside = [&](glm::vec2 p) {
        for (const NavFootprint& f : blocks) {
            glm::vec2 d = p - f.center;
            if (f.kind == NavFootprint::Kind::Circle) {
                if (glm::length(d) < f.radius - 0.05f) return true;
            } else {
                float a = glm::radians(f.angleDegrees);
                glm::vec2 local(std::cos(a) * d.x + std::sin(a) * d.y,
                                -std::sin(a) * d.x + std::cos(a) * d.y);
                if (std::abs(local.x) < f.size.x * 0.5f - 0.05f &&
                    std::abs(local.y) < f.size.y * 0.5f - 0.05f)
                    return true;
            }
        }
        return false;
    };
    for (auto _ : state) {
        TestWorld world;
        NavSystem& nav = NavSystem::Install(world);
        NavBuildSettings settings = Tuning(true, 170);
        nav.Build({0, 0}, kHalf * 2.0f, blocks, settings);
        Lcg rng;
        std::vector<glm::vec2> squad;
        for (int i = 0; i < 20; ++i) squad.push_back({rng.Next(-3, 3), rng.Next(-22, -18)});
        std::vector<NavAgent*> agents;
        for (int i = 0; i < 150; ++i) {
            GameObject& o = world.CreateObject("enemy");
            o.transform().SetPosition({rng.Next(-14, 14), rng.Next(18, 24), 0});
            auto& a = o.AddComponent<NavAgent>();
            a.SetRadius(kEnemyRadii[i % 4]);
            agents.push_back(&a);
        }
        std::vector<std::vector<glm::vec2>> trails(agents.size());
        int insideCount = 0;
        for (int frame = 0; frame < 60 * 14; ++frame) {
            for (int i = frame % 15; i < static_cast<int>(agents.size()); i += 15)
                agents[i]->SetDestination(squad[i % squad.size()]);
            world.StepFrames(1);
            if (frame % 4 == 0)
                for (size_t i = 0; i < agents.size(); ++i) {
                    glm::vec2 p(agents[i]->transform().Position());
                    trails[i].push_back(p);
                    insideCount += inside(p);
                }
        }
        int near = 0;
        for (NavAgent* a : agents) {
            glm::vec2 p(a->transform().Position());
            for (glm::vec2 s : squad)
                if (glm::length(p - s) < 2.0f) {
                    ++near;
                    break;
                }
        }
        state.counters["inside_obstacles"] = insideCount;
        state.counters["reached_squad"] = near;
        const char* out = std::getenv("CROWD_PICTURE");
        if (!out || !*out) continue;
        const int w = static_cast<int>(kHalf.x * 2 * kPixelsPerMetre),
                  h = static_cast<int>(kHalf.y * 2 * kPixelsPerMetre);
        auto g = SdlGraphics::CreateOffscreen(w, h);
        auto toPixel = [&](glm::vec2 p) {
            return glm::ivec2(static_cast<int>((p.x + kHalf.x) * kPixelsPerMetre),
                              static_cast<int>((kHalf.y - p.y) * kPixelsPerMetre));
        };
        auto dot = [&](glm::vec2 p, int size, Color c) {
            glm::ivec2 q = toPixel(p);
            g->FillRect({q.x - size / 2, q.y - size / 2, size, size}, c);
        };
        g->Clear(Color{0.96f, 0.95f, 0.9f, 1.0f});
        for (float y = -kHalf.y; y < kHalf.y; y += 0.1f)
            for (float x = -kHalf.x; x < kHalf.x; x += 0.1f)
                if (inside({x, y})) dot({x, y}, 3, Color{0.35f, 0.35f, 0.38f, 1.0f});
        const Color kinds[] = {{0.85f, 0.3f, 0.25f, 0.5f},
                               {0.95f, 0.6f, 0.1f, 0.5f},
                               {0.3f, 0.45f, 0.9f, 0.5f},
                               {0.6f, 0.3f, 0.8f, 0.5f}};
        for (size_t i = 0; i < trails.size(); ++i)
            for (glm::vec2 p : trails[i]) dot(p, 2, kinds[i % 4]);
        for (size_t i = 0; i < agents.size(); ++i)
            dot(glm::vec2(agents[i]->transform().Position()),
                static_cast<int>(kEnemyRadii[i % 4] * 2 * kPixelsPerMetre),
                Color{kinds[i % 4].r, kinds[i % 4].g, kinds[i % 4].b, 1.0f});
        for (glm::vec2 s : squad) dot(s, 10, Color{0.2f, 0.7f, 0.25f, 1.0f});
        g->SavePng(out);
    }
}
BENCHMARK(BM_CrowdPicture)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace marimo
