#pragma once
// Internal: the world's table of running routines and the frame phases that resume them.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace marimo {

struct RoutineTask {
    Routine root;
    std::coroutine_handle<> resumePoint;
    WaitRequest wait;
    double waitUntil = 0.0;
    uint64_t waitFrame = 0;
    Component* owner = nullptr;  // valid while ownerToken is alive
    LifeToken ownerToken;
    bool running = false;
    bool stopRequested = false;
    bool done = false;
};

class RoutineScheduler {
public:
    ~RoutineScheduler();
    // Runs the first step at once; returns the handle.
    RoutineHandle Start(Routine routine, Component* owner);
    void Stop(const std::shared_ptr<RoutineTask>& task);
    void StopAll();

    // Phases of the frame.
    void ResumePhysicsStep();
    void ResumeFrame();  // next frame, seconds, real seconds, until
    void ResumeEndOfFrame();

    int RunningCount() const;

private:
    void Resume(const std::shared_ptr<RoutineTask>& task);
    void Finish(RoutineTask& task);
    template <class Pred>
    void ResumeWhere(Pred ready);
    void Compact();

    std::vector<std::shared_ptr<RoutineTask>> tasks_;
    bool dirty_ = false;
};

}  // namespace marimo
