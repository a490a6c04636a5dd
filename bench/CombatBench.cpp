// The squad's enemy finder: one list rebuild after a frame plus the 20 marimos' NearestEnemy
// calls, at the usual field (41 enemies, 20 player units) and a crowded one (500 enemies).

#include <benchmark/benchmark.h>

#include <memory>

#include "combat/Actor.h"
#include "combat/ActorBasicData.h"
#include "combat/EnemyFinder.h"
#include "combat/GaugeValue.h"
#include "combat/Range.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/testing/TestWorld.h"

namespace marimo {
namespace {

// Builds the field once, outside the timed loop, so only the finder's work is measured. The
// benchmark argument is the number of enemies; the 20 player units are the same for each size.
void FinderRebuildAndNearest(benchmark::State& state) {
    Log::SetEcho(false);
    TestWorld world(7);
    auto kind = std::make_shared<ActorBasicData>("bench", 10, 1, 1.0f);
    auto makeActor = [&](Team team, glm::vec3 at, int priority) {
        World::ConstructionScope scope(world);
        GameObject& o = world.CreateObject("unit");
        o.transform().SetPosition(at);
        auto& gauge = o.AddComponent<GaugeValue>();
        auto& actor = o.AddComponent<Actor>();
        actor.basicData = kind;
        actor.team = team;
        actor.health = &gauge;
        actor._priority = priority;
        return &actor;
    };
    const int enemies = static_cast<int>(state.range(0));
    // Every seventh enemy gets priority 1 and the others 0: 6 of 41, or 72 of 500.
    for (int i = 0; i < enemies; ++i)
        makeActor(Team::Enemy, glm::vec3(Random::Range(-12.0f, 12.0f), Random::Range(-12.0f, 12.0f), 0.0f), i % 7 == 0);
    std::vector<glm::vec3> squad;
    for (int i = 0; i < 20; ++i) {
        const glm::vec3 at(Random::Range(-2.0f, 2.0f), Random::Range(-2.0f, 2.0f), 0.0f);
        makeActor(Team::Player, at, 0);
        // Kept as plain positions so that the timed loop doesn't spend time reading transforms.
        squad.push_back(at);
    }
    // Declared outside the block because it is used after the construction scope has closed.
    EnemyFinder* finder;
    {
        World::ConstructionScope scope(world);
        GameObject& cursor = world.CreateObject("cursor");
        auto& range = cursor.AddComponent<Range>();
        range.range = 10.0f;
        finder = &cursor.AddComponent<EnemyFinder>();
        finder->enemyFindRange = &range;
    }
    finder->SetActiveFind(true);
    for (auto _ : state) {
        // One iteration is one rebuild followed by 20 queries against that same list.
        // DoNotOptimize keeps the compiler from dropping calls whose results nobody reads.
        finder->RefreshNearEnemies();
        for (const glm::vec3& from : squad) benchmark::DoNotOptimize(finder->NearestEnemy(from));
    }
    // Size of the list left by the last rebuild, to be read beside the number of enemies created.
    state.counters["listed"] = static_cast<double>(finder->NearEnemies()->size());
}

BENCHMARK(FinderRebuildAndNearest)->Arg(41)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace marimo
