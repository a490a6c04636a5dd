#include "toolkit/RandomUtil.h"

#include <chrono>
#include <optional>

#include "platform/core/RandomSource.h"

namespace marimo {
namespace {

std::optional<RandomSource>& Generator() {
    static std::optional<RandomSource> generator;
    return generator;
}

RandomSource& Current() {
    auto& generator = Generator();
    if (!generator) {
        const auto ticks = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        generator.emplace(static_cast<uint32_t>(ticks ^ (ticks >> 32)));
    }
    return *generator;
}

}  // namespace

void RandomUtil::Init(uint32_t seed) { Generator().emplace(seed); }
float RandomUtil::Range() { return Current().Value(); }
float RandomUtil::Range(float min, float max) { return Current().Range(min, max); }
int RandomUtil::Range(int min, int max) { return Current().Range(min, max); }

}  // namespace marimo
