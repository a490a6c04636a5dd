#include "toolkit/RandomUtil.h"

#include "platform/core/ClassState.h"

#include <chrono>
#include <stdexcept>
#include <string>

namespace marimo {

std::optional<RandomSource> RandomUtil::_sysRandom;
const ClassReset RandomUtil::classReset_([] { _sysRandom.reset(); });

RandomSource& RandomUtil::SysRandom() {
    if (!_sysRandom) {
        // Unseeded draws need only differ from run to run; a seeded run calls Init first.
        const auto ticks = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        _sysRandom.emplace(static_cast<uint32_t>(ticks ^ (ticks >> 32)));
    }
    return *_sysRandom;
}

void RandomUtil::Init(uint32_t seed) { _sysRandom.emplace(seed); }
float RandomUtil::Range() { return SysRandom().Value(); }
float RandomUtil::Range(float min, float max) { return SysRandom().Range(min, max); }
int RandomUtil::Range(int min, int max) {
    // No int lies from min up to below a smaller max; a silent mirrored draw would hide the swap.
    if (min > max)
        throw std::invalid_argument("RandomUtil::Range: min " + std::to_string(min) + " is above max " +
                                    std::to_string(max));
    return SysRandom().Range(min, max);
}

}  // namespace marimo
