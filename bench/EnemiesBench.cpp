// Enemies at the cap: one frame with 41 enemies steering (path-finding crowd included) and
// attacking 20 player units, beside the same frame with no enemies. And the spawn point's random
// draws, with the cursor at the centre of the battlefield and in a corner, for the shipped ring.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "combat/Actor.h"
#include "combat/ActorBasicData.h"
#include "combat/AttackMethod.h"
#include "combat/GaugeValue.h"
#include "combat/Range.h"
#include "enemies/EnemyActor.h"
#include "enemies/EnemyAutoAttacker.h"
#include "enemies/SpawnArea.h"
#include "enemies/SpawnerData.h"
#include "platform/assets/AssetLoader.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/RandomSource.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavSystem.h"
#include "platform/testing/TestWorld.h"
#include "support/CatalogRead.h"

namespace marimo {
namespace {

void EnemyFrame(benchmark::State& state) {
    Log::SetEcho(false);
    TestWorld world(11);
    NavSystem::Install(world).Build({0, 0}, {92, 66}, {});
    // The squad stands and takes the hits; health enough never to die during the run.
    auto squadKind = std::make_shared<ActorBasicData>("marimo", 1000000000, 1, 3.0f);
    for (int i = 0; i < 20; ++i) {
        World::ConstructionScope scope(world);
        GameObject& o = world.CreateObject("marimo");
        o.transform().SetPosition({Random::Range(-2.0f, 2.0f), Random::Range(-2.0f, 2.0f), 0.0f});
        auto& gauge = o.AddComponent<GaugeValue>();
        o.AddComponent<NavAgent>().SetIsStopped(true);
        auto& actor = o.AddComponent<Actor>();
        actor.basicData = squadKind;
        actor.team = Team::Player;
        actor.health = &gauge;
    }
    auto enemyKind = std::make_shared<ActorBasicData>("enemy", 12, 2, 1.6f);
    auto bite = std::make_shared<AttackMethod>();
    bite->name = "bite";
    bite->cooltime = 1.2f;
    const int enemies = static_cast<int>(state.range(0));
    for (int i = 0; i < enemies; ++i) {
        World::ConstructionScope scope(world);
        const float angle = 2.0f * std::numbers::pi_v<float> * float(i) / float(std::max(enemies, 1));
        GameObject& o = world.CreateObject("enemy");
        o.transform().SetPosition({12.0f * std::cos(angle), 12.0f * std::sin(angle), 0.0f});
        GameObject& body = world.CreateObject("Body", &o.transform());
        auto& gauge = o.AddComponent<GaugeValue>();
        o.AddComponent<NavAgent>().SetRadius(0.35f);
        auto& enemy = o.AddComponent<EnemyActor>();
        enemy.basicData = enemyKind;
        enemy.team = Team::Enemy;
        enemy.health = &gauge;
        enemy._flipBase = &body;
        enemy._distanceSource = &body;
        enemy._overMovingDistance = 1.0f;
        enemy._moveSpeedMultiplierPerDistance = Curve::Constant(1.0f);
        o.AddComponent<Range>().range = 0.9f;
        auto& attacker = o.AddComponent<EnemyAutoAttacker>();
        attacker._method = bite;
        attacker._owner = &enemy;
        attacker._attackPredelay = 0.3f;
    }
    world.StepSeconds(8.0f);  // the enemies have closed in and are striking
    int attacking = 0;
    for (auto* a : world.FindObjectsOfType<EnemyAutoAttacker>())
        attacking += a->CurrentState() == EnemyAutoAttacker::State::Attack;
    for (auto _ : state) world.StepFrames(1);
    state.counters["enemies"] = EnemyActor::Count();
    state.counters["attacking_at_start"] = attacking;
}
BENCHMARK(EnemyFrame)->Arg(0)->Arg(41)->Unit(benchmark::kMicrosecond);

// Draws per spawn point: mean and worst over many spawns, beside the expectation and the bound.
void SpawnPointDraws(benchmark::State& state) {
    SpawnerData data = ReadCatalogFile<SpawnerData>(AssetLoader::DefaultRoot(), "spawner.json");
    const SpawnArea::Field field = SpawnArea::Field::Around({0, 0}, {92, 66});
    SpawnArea area(data.outRange, data.inRange, field);
    const glm::vec2 center = state.range(0) == 0 ? field.Center() : field.max;
    RandomSource random(5);
    double draws = 0;
    int worst = 0;
    int64_t spawns = 0;
    int missed = 0;
    for (auto _ : state) {
        SpawnArea::Draw d = area.DrawPoint(center, random);
        benchmark::DoNotOptimize(d.point);
        draws += d.draws;
        worst = std::max(worst, d.draws);
        missed += !d.point;
        ++spawns;
    }
    state.SetLabel(state.range(0) == 0 ? "cursor at the centre" : "cursor in a corner");
    state.counters["draws_mean"] = draws / double(spawns);
    state.counters["draws_worst"] = worst;
    state.counters["draws_expected"] = area.ExpectedDraws(center);
    state.counters["draw_bound"] = area.DrawBound();
    state.counters["missed"] = missed;
}
BENCHMARK(SpawnPointDraws)->Arg(0)->Arg(1)->Iterations(200000)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace marimo
