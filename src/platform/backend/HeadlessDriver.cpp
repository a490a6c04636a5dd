/*
 * Advances the world by calling Frame with one constant step in a loop, so simulated time follows
 * from the frame count alone.
 */
#include "platform/backend/HeadlessDriver.h"

#include <cmath>

#include "platform/core/World.h"

namespace marimo {

void HeadlessDriver::StepFrames(int frames) {
    for (int i = 0; i < frames; ++i) world_.Frame(kFrameTime);
}

// 0.02 s is 1.2 frames, so two run; zero or less runs none.
void HeadlessDriver::StepSeconds(float seconds) {
    // The epsilon keeps 1.0 s from becoming 61 frames through rounding.
    int frames = static_cast<int>(std::ceil(seconds / kFrameTime - 1e-4));
    StepFrames(frames);
}

uint64_t HeadlessDriver::RunUntilQuit(uint64_t maxFrames) {
    uint64_t n = 0;
    while (n < maxFrames && !world_.QuitRequested()) {
        world_.Frame(kFrameTime);
        ++n;
    }
    return n;
}

}  // namespace marimo
