// Platform physics and navigation costs: one physics step with a battlefield's mix of bodies
// (items, units, shots, walls), and one crowd update of walking agents.

#include <benchmark/benchmark.h>

#include "platform/core/Log.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody2D.h"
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

// Counts the trigger callbacks, as game components would get them.
struct Listener : Component {
    int heard = 0;

protected:
    void OnTriggerEnter2D(Collider2D&) override { ++heard; }
    void OnTriggerStay2D(Collider2D&) override { ++heard; }
};

void BM_PhysicsStep(benchmark::State& state) {
    Log::SetEcho(false);
    const int count = static_cast<int>(state.range(0));
    TestWorld world;
    PhysicsSystem& physics = PhysicsSystem::Install(world);
    Lcg rng;
    // The mix: 40% items (dynamic, trigger), 40% units (kinematic, trigger + solid), 10% shots
    // (kinematic trigger), 10% walls (static solid). Density as on a crowded 30 x 50 field.
    for (int i = 0; i < count; ++i) {
        GameObject& o = world.CreateObject("b");
        o.transform().SetPosition({rng.Next(-15, 15), rng.Next(-25, 25), 0});
        int kind = i % 10;
        auto& rb = o.AddComponent<Rigidbody2D>();
        if (kind < 4) {
            rb.SetLinearDamping(2.0f);
            rb.AddImpulse({rng.Next(-1, 1), rng.Next(-1, 1)});
            auto& c = o.AddComponent<CircleCollider2D>();
            c.SetRadius(0.25f);
            c.SetIsTrigger(true);
        } else if (kind < 8) {
            rb.SetBodyType(BodyType::Kinematic);
            rb.SetVelocity({rng.Next(-2, 2), rng.Next(-2, 2)});
            o.AddComponent<CircleCollider2D>().SetRadius(0.3f);
            auto& sep = o.AddComponent<CircleCollider2D>();
            sep.SetRadius(0.5f);
            sep.SetIsTrigger(true);
            o.AddComponent<Listener>();
        } else if (kind < 9) {
            rb.SetBodyType(BodyType::Kinematic);
            rb.SetVelocity({rng.Next(-8, 8), rng.Next(-8, 8)});
            auto& c = o.AddComponent<CircleCollider2D>();
            c.SetRadius(0.15f);
            c.SetIsTrigger(true);
        } else {
            rb.SetBodyType(BodyType::Static);
            o.AddComponent<BoxCollider2D>().SetSize({1.5f, 1.5f});
        }
    }
    world.StepFrames(2);
    for (auto _ : state) {
        world.GetTime();  // keep the world alive in the loop
        physics.PhysicsStep(0.02f);
    }
    state.counters["bodies"] = physics.BodyCount();
    state.counters["touching"] = physics.TouchingPairCount();
}
BENCHMARK(BM_PhysicsStep)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_CrowdUpdate(benchmark::State& state) {
    Log::SetEcho(false);
    const int count = static_cast<int>(state.range(0));
    TestWorld world;
    NavSystem& nav = NavSystem::Install(world);
    std::vector<NavFootprint> blocks;
    Lcg rng;
    for (int i = 0; i < 12; ++i)
        blocks.push_back(i % 2 ? NavFootprint::Box({rng.Next(-12, 12), rng.Next(-20, 20)}, {2, 1.5f})
                               : NavFootprint::Circle({rng.Next(-12, 12), rng.Next(-20, 20)}, 1.0f));
    nav.Build({0, 0}, {30, 50}, blocks);
    std::vector<NavAgent*> agents;
    for (int i = 0; i < count; ++i) {
        GameObject& o = world.CreateObject("agent");
        o.transform().SetPosition({rng.Next(-14, 14), rng.Next(-24, 24), 0});
        auto& a = o.AddComponent<NavAgent>();
        a.SetDestination({rng.Next(-14, 14), rng.Next(-24, 24)});
        agents.push_back(&a);
    }
    world.StepFrames(2);
    int frame = 0;
    for (auto _ : state) {
        // Every frame a few agents get a new goal, as enemies re-choose their targets.
        for (int k = 0; k < 3; ++k) {
            NavAgent* a = agents[(frame * 3 + k) % agents.size()];
            a->SetDestination({rng.Next(-14, 14), rng.Next(-24, 24)});
        }
        ++frame;
        nav.AfterUpdate(1.0f / 60.0f);
    }
    state.counters["agents"] = nav.AgentCount();
}
BENCHMARK(BM_CrowdUpdate)->Arg(100)->Arg(40)->Unit(benchmark::kMicrosecond);

void BM_NavMeshBuild(benchmark::State& state) {
    Log::SetEcho(false);
    TestWorld world;
    NavSystem& nav = NavSystem::Install(world);
    std::vector<NavFootprint> blocks;
    Lcg rng;
    for (int i = 0; i < 20; ++i) blocks.push_back(NavFootprint::Box({rng.Next(-12, 12), rng.Next(-20, 20)}, {2, 1.5f}, 30));
    for (auto _ : state) nav.Build({0, 0}, {30, 50}, blocks);
}
BENCHMARK(BM_NavMeshBuild)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace marimo
