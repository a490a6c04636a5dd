// One frame of the squad at the usual field: 20 marimos of the shipped kinds deciding (three
// machines each, nearest-enemy queries on the shared finder) and steering (nav agents, the
// separation triggers) while the cursor's finder lists 41 enemies around them. The enemies
// stand and never die, so the fight goes on for as long as the benchmark runs; their attacks
// are direct, so no shot objects are made. One iteration is one frame of 1/60 s (a physics
// step falls in three frames out of five). The squad-less frame beside it is the same world
// with the same enemies and no marimos.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "combat/Actor.h"
#include "combat/ActorBasicData.h"
#include "combat/AttackMethod.h"
#include "combat/EnemyFinder.h"
#include "combat/GaugeValue.h"
#include "content/SquadTemplates.h"
#include "platform/assets/AssetLoader.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/testing/TestWorld.h"
#include "squad/MarimoActor.h"
#include "squad/PlayerCursor.h"
#include "squad/SquadData.h"
#include "support/CatalogRead.h"

namespace marimo {
namespace {

constexpr int kEnemies = 41;

void SquadFrame(benchmark::State& state, int marimos) {
    Log::SetEcho(false);
    TestWorld world(11);
    NavSystem::Install(world).Build({0.0f, 0.0f}, {60.0f, 60.0f}, {});
    PhysicsSystem::Install(world);

    const std::string data = AssetLoader::DefaultRoot() + "/data/";
    const SquadData squad = ReadCatalogPath<SquadData>(data + "squad.json", "squad.json");
    const auto kinds =
        ReadCatalogPath<ActorBasicData>(data + "actor_basic_data.json", "actor_basic_data.json");
    // The shipped methods' timing, struck directly (the shot templates belong to the scene).
    auto methods = ReadCatalogPath<AttackMethod>(data + "attack_methods.json", "attack_methods.json");
    for (auto& m : methods) {
        m->projectilePrefab = {};
        m->gerenicPrefab = {};
        m->sfx = nullptr;
    }
    SquadTemplates::Register(world, squad, kinds, methods);

    auto foe = std::make_shared<ActorBasicData>("bench_foe", 1000000, 1, 1.0f);
    for (int i = 0; i < kEnemies; ++i) {
        World::ConstructionScope scope(world);
        GameObject& o = world.CreateObject("enemy");
        const glm::vec2 p = Random::InsideUnitCircle() * 5.5f;
        o.transform().SetPosition({p.x, p.y, 0.0f});
        auto& gauge = o.AddComponent<GaugeValue>();
        auto& actor = o.AddComponent<Actor>();
        actor.basicData = foe;
        actor.team = Team::Enemy;
        actor.health = &gauge;
    }
    PlayerCursor& cursor = *world.Instantiate(SquadTemplates::PLAYER_CURSOR).GetComponent<PlayerCursor>();
    for (int i = 0; i < marimos; ++i) {
        const std::string& kind = squad.marimoKinds[i % squad.marimoKinds.size()].name;
        const glm::vec2 p = Random::InsideUnitCircle() * 1.5f;
        world.Instantiate(kind, nullptr, glm::vec3(p.x, p.y, 0.0f));
    }
    world.StepFrames(2);
    cursor.EnemyFinderActive();
    world.StepSeconds(2.0f);  // into the fight: walking, leaping, striking

    for (auto _ : state) world.StepFrames(1);

    int fighting = 0;
    for (Actor* a : Actor::CurrentActiveInstances())
        if (auto* m = dynamic_cast<MarimoActor*>(a); m && m->CurrentActionState() != ActionState::Rest)
            ++fighting;
    const auto& listed = cursor.EnemyFinder()->NearEnemies();
    state.counters["listed"] = listed ? static_cast<double>(listed->size()) : 0.0;
    state.counters["fighting"] = fighting;
    state.counters["budget_ms"] = 1000.0 / 60.0;
}

void BM_SquadFrame_20Marimos41Enemies(benchmark::State& state) {
    SquadFrame(state, 20);
}
void BM_SquadFrame_NoSquad41Enemies(benchmark::State& state) {
    SquadFrame(state, 0);
}

BENCHMARK(BM_SquadFrame_20Marimos41Enemies)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SquadFrame_NoSquad41Enemies)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace marimo
