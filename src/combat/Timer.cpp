/*
 * Runs cool-downs as dispatcher routines over a shared state: StartTimer replaces the current
 * routine, Run advances the progress frame by frame, and StopTimer cancels without calling the end
 * action.
 */
#include "combat/Timer.h"

#include <algorithm>
#include <utility>

#include "combat/MainThreadDispatcher.h"
#include "platform/core/Time.h"

namespace marimo {

Timer::Timer() : state_(std::make_shared<State>()) {}

void Timer::StartTimer(float waitTime, std::function<void()> onEnd) {
    MainThreadDispatcher::StopRoutine(state_->workingRoutine);
    state_->onEnd = std::move(onEnd);
    // Clears the flag left by the routine just stopped; Run sets it again in its first step.
    state_->nowWorking = false;
    state_->workingRoutine = MainThreadDispatcher::StartRoutine(TimerRoutine(waitTime, true));
}

void Timer::StopTimer() {
    MainThreadDispatcher::StopRoutine(state_->workingRoutine);
    state_->nowWorking = false;
    state_->onEnd = nullptr;
}

Routine Timer::TimerRoutine(float waitSeconds, bool scaled) { return Run(state_, waitSeconds, scaled); }

Routine Timer::Run(std::shared_ptr<State> state, float waitSeconds, bool scaled) {
    state->nowWorking = true;
    float elapsed = 0.0f;
    state->progress01 = 0.0f;
    while (elapsed < waitSeconds) {
        co_await Wait::NextFrame();
        const float frameTime = scaled ? Time::DeltaTime() : Time::UnscaledDeltaTime();
        elapsed += frameTime * state->speed01;
        // The loop is entered only for a positive wait, so this never divides by zero; 0.5 s at
        // speed 2 into a 4 s wait gives 0.25.
        state->progress01 = std::min(elapsed / waitSeconds, 1.0f);
    }
    state->nowWorking = false;
    // Cleared before the call, so an end action that starts the next run keeps its own.
    auto onEnd = std::move(state->onEnd);
    state->onEnd = nullptr;
    if (onEnd) onEnd();
}

}  // namespace marimo
