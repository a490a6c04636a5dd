/*
 * Repeats poll, step, present and sleep, giving the world the measured time between frame starts.
 * A pass made while paused adds to neither the frame count nor the measured time.
 */
#include "platform/backend/RealTimeDriver.h"

#include "platform/backend/Backend.h"
#include "platform/core/Application.h"
#include "platform/core/World.h"

namespace marimo {

void RealTimeDriver::Run(unsigned long maxFrames) {
    double last = backend_.Now();
    unsigned long frames = 0;
    while (!world_.QuitRequested() && (maxFrames == 0 || frames < maxFrames)) {
        if (!backend_.PollEvents(world_)) {
            world_.Quit();
            break;
        }
        if (world_.ApplicationPaused()) {
            backend_.Sleep(0.05);
            last = backend_.Now();  // the time in the background does not count
            continue;
        }
        double now = backend_.Now();
        double dt = now - last;
        last = now;
        world_.Frame(static_cast<float>(dt));
        backend_.Present();
        ++frames;
        // Present is included, so a wait for vsync shortens the sleep: at 60 fps, 10 ms spent
        // leaves about 6.7 ms.
        double spent = backend_.Now() - now;
        double target = Application::TargetFrameTime();
        if (spent < target) backend_.Sleep(target - spent);
    }
}

}  // namespace marimo
