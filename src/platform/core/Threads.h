#pragma once
// Whether this build may start threads. The web build has none (it defines MARIMO_NO_THREADS):
// work that runs on a worker on the desktop runs in slices on the main thread there. Each such
// part also takes the choice at run time, so the desktop tests cover both ways.

namespace marimo {

#ifdef MARIMO_NO_THREADS
inline constexpr bool THREADS_AVAILABLE = false;
#else
inline constexpr bool THREADS_AVAILABLE = true;
#endif

}  // namespace marimo
