#pragma once
// The game's name for the world's global routine runner: routines for code that has no scene
// object of its own (timers, the time-stop blessing). A routine started here belongs to no
// object, so it keeps running when whoever asked for it is removed, and across scene loads; it
// ends with the world. There is one runner (the world's); this adds none. Main thread only.

#include "platform/core/Routine.h"

namespace marimo {

class MainThreadDispatcher {
public:
    // Starts the routine on the global runner (its first step runs inside this call).
    static RoutineHandle StartRoutine(Routine routine);
    // Stops a routine started on the runner; an ended or empty handle is fine.
    static void StopRoutine(RoutineHandle& handle);
    // Routines running on the global runner.
    static int RunningCount();
};

}  // namespace marimo
