#pragma once
// Steps the world with a fixed 1/60 s frame, as fast as the machine allows (tests, benchmarks,
// autoplay). Reads no clock.

#include <cstdint>

namespace marimo {

class World;

class HeadlessDriver {
public:
    static constexpr float kFrameTime = 1.0f / 60.0f;

    explicit HeadlessDriver(World& world) : world_(world) {}
    void StepFrames(int frames);
    // Steps whole frames until at least `seconds` of unscaled time have passed.
    void StepSeconds(float seconds);
    // Steps until the world asks to quit or `maxFrames` have run; returns the frames run.
    uint64_t RunUntilQuit(uint64_t maxFrames);

private:
    World& world_;
};

}  // namespace marimo
