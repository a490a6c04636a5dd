#pragma once
// A progress timer for cool-downs. A plain object, not a component: its runs are hosted by the
// global routine runner (MainThreadDispatcher), so a run goes on when the unit that owns the
// timer is removed.
//
// Copies share one timer (reference semantics): the run keeps the shared state alive, and a
// TimerVisualizer linked to a copy shows the same timer. Main thread only.

#include <functional>
#include <memory>

#include "platform/core/Routine.h"

namespace marimo {

class Timer {
public:
    Timer();

    // Starts a run of `waitTime` seconds of game time; `onEnd` (optional) is called when the
    // run ends by itself. A run already going is abandoned without its end action. The first
    // step runs inside this call, so StartTimer(0, a) calls `a` before it returns.
    void StartTimer(float waitTime, std::function<void()> onEnd = {});
    // Abandons the run; the end action is dropped uncalled; Progress01 keeps its value.
    void StopTimer();

    bool NowWorking() const { return state_->nowWorking; }
    float Progress01() const { return state_->progress01; }
    // Factor on the elapsed time, read anew every frame (2 ends a run in half the time).
    float Speed01() const { return state_->speed01; }
    void SetSpeed01(float speed) { state_->speed01 = speed; }

    // One run: game time when `scaled`, real time otherwise.
    Routine TimerRoutine(float waitSeconds, bool scaled);

    // Whether two handles are the same timer.
    friend bool operator==(const Timer& a, const Timer& b) { return a.state_ == b.state_; }

private:
    struct State {
        bool nowWorking = false;
        float progress01 = 0.0f;
        float speed01 = 1.0f;
        RoutineHandle workingRoutine;
        std::function<void()> onEnd;
    };
    // A free-standing coroutine holding the state by value, so a run never outlives its data.
    static Routine Run(std::shared_ptr<State> state, float waitSeconds, bool scaled);

    std::shared_ptr<State> state_;
};

}  // namespace marimo
