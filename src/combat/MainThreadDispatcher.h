#pragma once
// The global routine runner: one component on a persistent object "[MainThreadDispatcher]",
// hosting routines for code that has no scene object of its own (timers, the time-stop
// blessing). A routine started here keeps running when whoever asked for it is removed.
// Main thread only.

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace marimo {

class World;

class MainThreadDispatcher : public Component {
public:
    // Creates the runner; the start-up hook calls it once after the first scene has loaded
    // (see Install). A second call keeps the existing runner.
    static void Initializer();
    // Registers Initializer as the world's after-first-scene-load hook.
    static void Install(World& world);

    // The runner, or null before it is made (or after its world is gone).
    static MainThreadDispatcher* Current() { return monoInstance.Get(); }

    // Starts the routine on the runner (its first step runs inside this call). Should the
    // runner not exist yet, it is made first, so an early timer cannot be lost.
    static RoutineHandle StartRoutine(Routine routine);
    // Stops a routine started on the runner; an ended or empty handle is fine.
    static void StopRoutine(RoutineHandle& handle);

private:
    static inline Ref<MainThreadDispatcher> monoInstance;
};

}  // namespace marimo
