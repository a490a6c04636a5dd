#pragma once
// Shared waits, so routines need not spell out their own.

#include "platform/core/Routine.h"

namespace marimo {

struct WaitUtil {
    // Until the next physics step.
    static WaitAwaiter ForFixedUpdate() { return Wait::PhysicsStep(); }
    // Until the end of the current frame.
    static WaitAwaiter ForEndOfFrame() { return Wait::EndOfFrame(); }
};

}  // namespace marimo
