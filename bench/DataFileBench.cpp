// The strict data reader on wide objects: parsing time against the number of keys, which the
// duplicate-key check must keep linear (it once searched every earlier key, 13 s for 100,000).

#include <benchmark/benchmark.h>

#include <string>

#include "platform/assets/DataFile.h"

namespace marimo {
namespace {

std::string WideObject(int keys) {
    std::string text = "{";
    for (int i = 0; i < keys; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\": " + std::to_string(i);
    return text + "}";
}

void BM_ParseObjectWithKeys(benchmark::State& state) {
    const std::string text = WideObject(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(DataFile::Parse(text, "wide.json").Root().Size());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParseObjectWithKeys)->RangeMultiplier(10)->Range(1'000, 100'000)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace marimo
