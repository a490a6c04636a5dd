/*
 * Forwards to the platform's routine runner and keeps no state; a started routine is moved into
 * the runner.
 */
#include "combat/MainThreadDispatcher.h"

#include <utility>

namespace marimo {

RoutineHandle MainThreadDispatcher::StartRoutine(Routine routine) { return Routines::StartGlobal(std::move(routine)); }

void MainThreadDispatcher::StopRoutine(RoutineHandle& handle) { handle.Stop(); }

int MainThreadDispatcher::RunningCount() { return Routines::RunningCount(); }

}  // namespace marimo
