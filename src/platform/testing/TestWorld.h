#pragma once
// A fresh world for a test: fixed 1/60 s frames, a seeded random source, no wall clock.
//
//   TestWorld w;
//   auto& o = w.CreateObject("unit");
//   w.StepFrames(3);

#include <cstdint>
#include <string>

#include "platform/backend/HeadlessDriver.h"
#include "platform/core/World.h"

namespace marimo {

class TestWorld : public World {
public:
    explicit TestWorld(uint32_t seed = 12345);
    void StepFrames(int frames = 1) { driver_.StepFrames(frames); }
    void StepSeconds(float seconds) { driver_.StepSeconds(seconds); }

private:
    HeadlessDriver driver_;
};

}  // namespace marimo
