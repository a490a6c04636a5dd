#include "platform/core/Application.h"

#include <atomic>

#include "platform/core/ClassState.h"

namespace marimo {

namespace {
// Written at start-up, read by the frame loop; atomics keep a lifecycle thread's read clean.
std::atomic<int> gFrameRate{Application::DEFAULT_FRAME_RATE};
std::atomic<bool> gKeepAwake{false};
// Start-up sets these; a new world (application start) begins from the defaults.
const ClassReset applicationReset([] {
    gFrameRate.store(Application::DEFAULT_FRAME_RATE);
    gKeepAwake.store(false);
});
}  // namespace

int Application::TargetFrameRate() { return gFrameRate.load(); }
void Application::SetTargetFrameRate(int framesPerSecond) { gFrameRate.store(framesPerSecond); }
double Application::TargetFrameTime() {
    int rate = gFrameRate.load();
    return rate > 0 ? 1.0 / rate : 0.0;
}

bool Application::KeepScreenAwake() { return gKeepAwake.load(); }
void Application::SetKeepScreenAwake(bool awake) { gKeepAwake.store(awake); }

}  // namespace marimo
