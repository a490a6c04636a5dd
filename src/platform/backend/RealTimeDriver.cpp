#include "platform/backend/RealTimeDriver.h"

#include "platform/backend/Backend.h"
#include "platform/core/Application.h"
#include "platform/core/World.h"

namespace marimo {

RealTimeDriver::RealTimeDriver(World& world, Backend& backend)
    : world_(world), backend_(backend), last_(backend.Now()) {}

bool RealTimeDriver::Step() {
    lastFrameSeconds_ = 0.0;
    if (world_.QuitRequested()) return false;
    if (!backend_.PollEvents(world_)) {
        world_.Quit();
        return false;
    }
    double now = backend_.Now();
    // The time in the background does not count, even when the application went and came back
    // between two passes (a browser tab runs no frame while hidden).
    if (world_.ApplicationPaused() || backend_.TakeBackgrounded()) {
        last_ = now;
        if (world_.ApplicationPaused()) return true;
    }
    double dt = now - last_;
    last_ = now;
    world_.Frame(static_cast<float>(dt));
    backend_.Present();
    ++frames_;
    lastFrameSeconds_ = backend_.Now() - now;
    return !world_.QuitRequested();
}

void RealTimeDriver::Run(unsigned long maxFrames) {
    last_ = backend_.Now();
    while (maxFrames == 0 || frames_ < maxFrames) {
        unsigned long before = frames_;
        if (!Step()) break;
        if (frames_ == before) {
            backend_.Sleep(0.05);  // in the background
            last_ = backend_.Now();
            continue;
        }
        double target = Application::TargetFrameTime();
        if (lastFrameSeconds_ < target) backend_.Sleep(target - lastFrameSeconds_);
    }
}

}  // namespace marimo
