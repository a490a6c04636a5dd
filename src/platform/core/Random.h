#pragma once
// The game's global random source. The default seed is fixed, so a headless run repeats exactly
// unless it is seeded (`--seed S`). Main thread only; a worker thread keeps its own RandomSource.

#include <cstdint>

#include <glm/glm.hpp>

namespace marimo {

class RandomSource;

class Random {
public:
    // Restarts the global sequence, and the sound's own sequence from the same seed.
    static void Seed(uint32_t seed);
    // A float in [0, 1).
    static float Value();
    // min + (max - min) * Value().
    static float Range(float min, float max);
    // From min up to but not including max; min when they are equal.
    static int Range(int min, int max);
    static glm::vec2 InsideUnitCircle();
    static glm::vec3 InsideUnitSphere();
    static glm::vec3 OnUnitSphere();

    // The generator behind the facade, for helpers that draw many values.
    static RandomSource& Source();
    // Sound's own generator (pitch and volume variation): what sound draws never moves the
    // game's sequence, so adding or changing a cue leaves every seeded run as it was. Seeded
    // with the game's sequence and restarted with it per world.
    static RandomSource& AudioSource();
};

}  // namespace marimo
