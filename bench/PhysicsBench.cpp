// Platform physics costs: one physics step with a battlefield's mix of bodies (items, units,
// shots, walls), measured against the same field written straight against Box2D; enabling and
// disabling one shot; tearing a world down; building the nav mesh. The crowd is in CrowdBench.

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <vector>

#include "platform/core/Log.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/testing/TestWorld.h"

namespace marimo {
namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// This thread's CPU seconds: on a shared machine, wall time measures the neighbours too.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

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

// The mix: 40% items (dynamic, trigger), 40% units (kinematic, solid + trigger), 10% shots
// (kinematic trigger), 10% walls (static solid), spread over `halfSize` around the origin.
void Populate(TestWorld& world, int count, glm::vec2 halfSize) {
    Lcg rng;
    for (int i = 0; i < count; ++i) {
        GameObject& o = world.CreateObject("b");
        o.transform().SetPosition({rng.Next(-halfSize.x, halfSize.x), rng.Next(-halfSize.y, halfSize.y), 0});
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
}

// The same field at any count: 0.75 m² per body, as 2,000 bodies on a crowded 30 x 50 field.
glm::vec2 ConstantDensity(int count) {
    float side = std::sqrt(count * 0.75f / (30.0f * 50.0f));
    return glm::vec2(15.0f, 25.0f) * side;
}

void BM_PhysicsStep(benchmark::State& state) {
    Log::SetEcho(false);
    const int count = static_cast<int>(state.range(0));
    TestWorld world;
    PhysicsSystem& physics = PhysicsSystem::Install(world);
    Populate(world, count, {15, 25});
    world.StepFrames(2);
    for (auto _ : state) {
        world.GetTime();  // keep the world alive in the loop
        physics.PhysicsStep(0.02f);
    }
    state.counters["bodies"] = physics.BodyCount();
    state.counters["touching"] = physics.TouchingPairCount();
}
BENCHMARK(BM_PhysicsStep)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

// The same battlefield written straight against Box2D, as a program of its own would: the same
// positions and velocities (the same random sequence as Populate), the body layout Box2D needs
// for those contacts (it only makes contacts where one side is dynamic: items and shots are
// dynamic sensors, a unit is a kinematic solid with its separation trigger on a dynamic body that
// moves with it, walls are static), a contact filter keeping a unit's two bodies apart, and the
// trigger callbacks heard each step (touching sensor contacts), as the game would get them.
struct BareField : b2ContactFilter, b2ContactListener {
    b2World world{b2Vec2(0.0f, 0.0f)};
    int heard = 0;
    int touching = 0;

    BareField(int count, glm::vec2 halfSize) {
        world.SetContactFilter(this);
        world.SetContactListener(this);
        Lcg rng;
        for (int i = 0; i < count; ++i) {
            const b2Vec2 at(rng.Next(-halfSize.x, halfSize.x), rng.Next(-halfSize.y, halfSize.y));
            const int kind = i % 10;
            // A fixture's user data is its owner's number, so a unit's two bodies can be told apart.
            const uintptr_t owner = static_cast<uintptr_t>(i) + 1;
            if (kind < 4) {
                const float vx = rng.Next(-1, 1), vy = rng.Next(-1, 1);
                b2Body* b = Body(b2_dynamicBody, at, b2Vec2(vx, vy));
                b->SetLinearDamping(2.0f);
                Circle(*b, 0.25f, true, owner);
                b2MassData md{1.0f, b2Vec2_zero, 0.0f};
                b->SetMassData(&md);
            } else if (kind < 8) {
                const b2Vec2 v(rng.Next(-2, 2), rng.Next(-2, 2));
                Circle(*Body(b2_kinematicBody, at, v), 0.3f, false, owner);
                Circle(*Body(b2_dynamicBody, at, v), 0.5f, true, owner);
            } else if (kind < 9) {
                const b2Vec2 v(rng.Next(-8, 8), rng.Next(-8, 8));
                Circle(*Body(b2_dynamicBody, at, v), 0.15f, true, owner);
            } else {
                b2Body* b = Body(b2_staticBody, at, b2Vec2_zero);
                b2PolygonShape box;
                box.SetAsBox(0.75f, 0.75f);
                b2FixtureDef fd;
                fd.shape = &box;
                fd.density = 0.0f;
                fd.userData.pointer = owner;
                b->CreateFixture(&fd);
            }
        }
    }

    b2Body* Body(b2BodyType type, b2Vec2 at, b2Vec2 velocity) {
        b2BodyDef def;
        def.type = type;
        def.position = at;
        def.fixedRotation = true;
        def.gravityScale = 0.0f;
        def.linearVelocity = velocity;
        return world.CreateBody(&def);
    }

    static void Circle(b2Body& body, float radius, bool sensor, uintptr_t owner) {
        b2CircleShape circle;
        circle.m_radius = radius;
        b2FixtureDef fd;
        fd.shape = &circle;
        fd.isSensor = sensor;
        fd.density = 0.0f;
        fd.friction = 0.2f;
        fd.userData.pointer = owner;
        body.CreateFixture(&fd);
    }

    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override { return a->GetUserData().pointer != b->GetUserData().pointer; }
    void BeginContact(b2Contact* k) override {
        if (k->GetFixtureA()->IsSensor() || k->GetFixtureB()->IsSensor()) ++heard;
    }

    void Step() {
        world.Step(0.02f, 8, 3);
        // Stay callbacks: every touching pair with a trigger, each step.
        touching = 0;
        for (b2Contact* k = world.GetContactList(); k; k = k->GetNext())
            if (k->IsTouching() && (k->GetFixtureA()->IsSensor() || k->GetFixtureB()->IsSensor())) ++touching;
        heard += touching;
    }
};

// Moving bodies turn round now and then, so the field keeps its density however long this runs.
void TurnRound(b2World& world) {
    for (b2Body* b = world.GetBodyList(); b; b = b->GetNext())
        if (b->GetType() != b2_staticBody) b->SetLinearVelocity(-b->GetLinearVelocity());
}

// The wrapper's step (transform sync, fixture upkeep, Box2D, write-back, callbacks) against the
// bare program above on the same field, side by side in one run. Second argument 0: on the crowded
// 30 x 50 field; 1: at constant density (0.75 m² a body), with the cost per body.
void BM_WrapperVsBox2D(benchmark::State& state) {
    Log::SetEcho(false);
    const int count = static_cast<int>(state.range(0));
    const bool constantDensity = state.range(1) != 0;
    TestWorld world;
    PhysicsSystem& physics = PhysicsSystem::Install(world);
    const glm::vec2 half = constantDensity ? ConstantDensity(count) : glm::vec2(15, 25);
    Populate(world, count, half);
    world.StepFrames(2);
    BareField bare(count, half);
    bare.Step();
    bare.Step();
    double wrapper = 0.0, box2d = 0.0;
    int steps = 0;
    for (auto _ : state) {
        if (++steps % 50 == 0) {
            TurnRound(physics.Box2DWorld());
            TurnRound(bare.world);
        }
        const double t0 = CpuSeconds();
        physics.PhysicsStep(0.02f);
        const double t1 = CpuSeconds();
        bare.Step();
        const double t2 = CpuSeconds();
        wrapper += t1 - t0;
        box2d += t2 - t1;
        state.SetIterationTime(t1 - t0);
    }
    state.counters["wrapper_us"] = wrapper / steps * 1e6;
    state.counters["box2d_us"] = box2d / steps * 1e6;
    state.counters["ratio"] = wrapper / box2d;
    if (constantDensity) {
        state.counters["wrapper_ns_per_body"] = wrapper / steps * 1e9 / count;
        state.counters["box2d_ns_per_body"] = box2d / steps * 1e9 / count;
    }
    state.counters["bodies"] = physics.BodyCount();
    state.counters["bare_bodies"] = bare.world.GetBodyCount();
    state.counters["touching"] = physics.TouchingPairCount();
    state.counters["bare_touching"] = bare.touching;
}
BENCHMARK(BM_WrapperVsBox2D)
    ->ArgNames({"objects", "constant_density"})
    ->Args({500, 0})
    ->Args({2000, 0})
    ->Args({50, 1})
    ->Args({500, 1})
    ->Args({5000, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// One shot enabled (body and trigger built) and disabled again, on a field of `count` bodies at
// constant density: the cost should not grow with the field.
void BM_ShotAddRemove(benchmark::State& state) {
    Log::SetEcho(false);
    const int count = static_cast<int>(state.range(0));
    TestWorld world;
    PhysicsSystem& physics = PhysicsSystem::Install(world);
    glm::vec2 half = ConstantDensity(count);
    Populate(world, count, half);
    std::vector<GameObject*> shots;
    for (int i = 0; i < 64; ++i) {
        GameObject& shot = world.CreateObject("shot");
        shot.SetActive(false);
        shot.AddComponent<Rigidbody2D>().SetBodyType(BodyType::Kinematic);
        auto& c = shot.AddComponent<CircleCollider2D>();
        c.SetRadius(0.15f);
        c.SetIsTrigger(true);
        shots.push_back(&shot);
    }
    world.StepFrames(2);
    Lcg rng;
    size_t n = 0;
    for (auto _ : state) {
        GameObject& shot = *shots[n % shots.size()];
        shot.transform().SetPosition({rng.Next(-half.x, half.x), rng.Next(-half.y, half.y), 0});
        auto t0 = Clock::now();
        shot.SetActive(true);
        physics.BuildPendingColliders();
        shot.SetActive(false);
        auto t1 = Clock::now();
        state.SetIterationTime(Seconds(t0, t1));
        // Shots live through steps; Box2D clears its broad-phase move list there.
        if (++n % 64 == 0) physics.PhysicsStep(0.02f);
    }
    state.counters["bodies"] = physics.BodyCount();
}
BENCHMARK(BM_ShotAddRemove)->Arg(50)->Arg(500)->Arg(5000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Destroying a world with `count` bodies at constant density; per body it should stay flat (0:
// what a test world costs to tear down without any).
void BM_WorldTeardown(benchmark::State& state) {
    Log::SetEcho(false);
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto world = std::make_unique<TestWorld>();
        PhysicsSystem::Install(*world);
        Populate(*world, count, ConstantDensity(count));
        world->StepFrames(2);
        auto t0 = Clock::now();
        world.reset();
        state.SetIterationTime(Seconds(t0, Clock::now()));
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_WorldTeardown)->Arg(0)->Arg(500)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_NavMeshBuild(benchmark::State& state) {
    Log::SetEcho(false);
    TestWorld world;
    NavSystem& nav = NavSystem::Install(world);
    std::vector<NavFootprint> blocks;
    Lcg rng;
    for (int i = 0; i < 20; ++i)
        blocks.push_back(NavFootprint::Box({rng.Next(-12, 12), rng.Next(-20, 20)}, {2, 1.5f}, 30));
    for (auto _ : state) nav.Build({0, 0}, {30, 50}, blocks);
}
BENCHMARK(BM_NavMeshBuild)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace marimo
