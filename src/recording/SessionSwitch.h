#pragma once
// What the executable runs after the current session ends: the title asked to watch a kept run,
// or a playback asked to go back to the title. The request outlives the session's world (a
// playback needs a fresh one, as the run began in), so a new world does not reset it; the
// executable takes it once the world has ended.

#include <optional>
#include <string>

namespace marimo {

struct NextSession {
    std::string replay;  // a recording to watch; empty: the game from its title
};

class SessionSwitch {
public:
    // Whether the executable runs a next session at all (off until it says so).
    static void SetAvailable(bool available);
    static bool Available();
    static void Request(NextSession next);
    // The request, once.
    static std::optional<NextSession> Take();
};

}  // namespace marimo
