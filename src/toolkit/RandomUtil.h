#pragma once
// A random generator of the toolkit's own, apart from the game's global Random, so that helpers
// drawing from it do not shift the game's seeded sequence. Seeded from the clock at first use
// unless Init is called first. Main thread only.

#include <cstdint>
#include <optional>

#include "platform/core/ClassState.h"
#include "platform/core/RandomSource.h"

namespace marimo {

class RandomUtil {
public:
    // Replaces the generator: the same seed gives the same draws afterwards.
    static void Init(uint32_t seed);
    // A float in [0, 1).
    static float Range();
    // min + (max - min) * Range().
    static float Range(float min, float max);
    // From min up to but not including max; min when they are equal. min above max raises
    // std::invalid_argument naming both.
    static int Range(int min, int max);

private:
    // Empty until the first draw or Init.
    static std::optional<RandomSource> _sysRandom;
    static RandomSource& SysRandom();
    static const ClassReset classReset_;
};

}  // namespace marimo
