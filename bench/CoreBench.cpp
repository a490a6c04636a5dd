// Engine core costs: a frame of many objects with a frame hook and a routine each, and the cost
// of starting and finishing routines.

#include <benchmark/benchmark.h>

#include "platform/core/Log.h"
#include "platform/core/Routine.h"
#include "platform/testing/TestWorld.h"

namespace marimo {
namespace {

struct Ticker : Component {
    int updates = 0;
    int resumes = 0;
    Routine EveryFrame() {
        while (true) {
            ++resumes;
            co_await Wait::NextFrame();
        }
    }
    Routine Once() {
        ++resumes;
        co_await Wait::NextFrame();
    }

protected:
    void Update() override { ++updates; }
};

void BM_FrameWithObjects(benchmark::State& state) {
    TestWorld world;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        auto& t = world.CreateObject("t").AddComponent<Ticker>();
        t.StartRoutine(t.EveryFrame());
    }
    world.StepFrames(2);
    for (auto _ : state) world.StepFrames(1);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameWithObjects)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_RoutinesStartToFinish(benchmark::State& state) {
    TestWorld world;
    auto& host = world.CreateObject("host").AddComponent<Ticker>();
    world.StepFrames(1);
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) host.StartRoutine(host.Once());
        world.StepFrames(1);  // every one of them resumes and finishes
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RoutinesStartToFinish)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace marimo
