#include "platform/backend/RealTimeDriver.h"

#include <algorithm>
#include <utility>

#include "platform/backend/Backend.h"
#include "platform/backend/HeadlessDriver.h"
#include "platform/core/Application.h"
#include "platform/core/World.h"

namespace marimo {

namespace {

constexpr double STEP = static_cast<double>(HeadlessDriver::kFrameTime);
// A step a quarter early still runs: display intervals wobble around the step (and 1/60 in
// double is below the float step), which would otherwise give passes of 0 and 2 steps.
constexpr double EARLY = 0.25 * STEP;

}  // namespace

RealTimeDriver::RealTimeDriver(World& world, Backend& backend)
    : world_(world), backend_(backend), last_(backend.Now()) {}

void RealTimeDriver::SetSpeed(int stepsPerStep) { speed_ = std::max(1, stepsPerStep); }
void RealTimeDriver::SetMaxCatchUpSteps(int steps) { maxCatchUpSteps_ = std::max(1, steps); }

void RealTimeDriver::SetStepHooks(std::function<void()> before, std::function<void()> after) {
    beforeStep_ = std::move(before);
    afterStep_ = std::move(after);
}

bool RealTimeDriver::Step() {
    lastFrameSeconds_ = 0.0;
    lastPassStepped_ = false;
    if (world_.QuitRequested()) return false;
    if (!backend_.PollEvents(world_)) {
        world_.Quit();
        return false;
    }
    const double now = backend_.Now();
    // The time in the background does not count, even when the application went and came back
    // between two passes (a browser tab runs no frame while hidden).
    if (world_.ApplicationPaused() || held_ || backend_.TakeBackgrounded()) {
        last_ = now;
        accumulator_ = 0.0;
        if (world_.ApplicationPaused() || held_) return true;
    }
    if (!started_) {
        // The first pass shows a frame at once.
        started_ = true;
        accumulator_ = STEP;
    } else {
        accumulator_ += (now - last_) * speed_;
    }
    last_ = now;
    const int most = maxCatchUpSteps_ * speed_;
    accumulator_ = std::min(accumulator_, most * STEP);
    int steps = 0;
    while (accumulator_ > STEP - EARLY && steps < most) {
        accumulator_ -= STEP;
        ++steps;
    }
    if (stepLimit_ != 0) steps = static_cast<int>(std::min<unsigned long>(steps, stepLimit_ - std::min(stepLimit_, frames_)));
    if (steps == 0) return true;
    lastPassStepped_ = true;

    const bool drawing = world_.DrawingEnabled();
    for (int i = 0; i < steps; ++i) {
        if (beforeStep_) beforeStep_();
        world_.SetDrawingEnabled(drawing && i == steps - 1);
        world_.Frame(HeadlessDriver::kFrameTime);
        ++frames_;
        if (afterStep_) afterStep_();
        if (world_.QuitRequested() || world_.ApplicationPaused()) break;
    }
    world_.SetDrawingEnabled(drawing);
    backend_.Present();
    ++presented_;
    lastFrameSeconds_ = backend_.Now() - now;
    return !world_.QuitRequested();
}

void RealTimeDriver::Run(unsigned long maxSteps) {
    last_ = backend_.Now();
    SetStepLimit(maxSteps);
    while (maxSteps == 0 || frames_ < maxSteps) {
        if (!Step()) break;
        if (world_.ApplicationPaused() || held_) {
            backend_.Sleep(0.05);  // in the background
            last_ = backend_.Now();
            continue;
        }
        if (!lastPassStepped_) {
            // No step was due yet (a fast display, or no target rate): wait for the next one
            // rather than spin.
            backend_.Sleep(std::max(STEP - EARLY - accumulator_, 0.001));
            continue;
        }
        const double target = Application::TargetFrameTime();
        if (lastFrameSeconds_ < target) backend_.Sleep(target - lastFrameSeconds_);
    }
}

}  // namespace marimo
