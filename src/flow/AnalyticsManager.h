#pragma once
// The one way the game logs an analytics event, and the start of the analytics and
// social-network services at boot. Layers below the flow send theirs through
// toolkit/AnalyticsEvents, whose sink this is.
//
// A development run (a debug build, or the host's --dev) only writes events to the debug log;
// otherwise they also go to the world's analytics client (SQLite outbox, delivered when an
// endpoint is set). Main thread only.

#include <string>

#include "platform/core/Event.h"

namespace marimo {

class AnalyticsManager {
public:
    // Called once by the live game entry. Sends the social app activation and starts the
    // analytics dependency check, whose completion (on a worker thread) sets the user id.
    static void Initialize();
    // Logs the event named `str`.
    static void Event(const std::string& str);

    // Whether this is a development run. Defaults to true in a debug build; the host sets it.
    static bool IsDevelopmentRun();
    static void SetDevelopmentRun(bool development);

    // Raised with every event name after its debug log line, development run or not, so that
    // tests and debug overlays see what the game logs. A new world clears the subscribers.
    static marimo::Event<const std::string&>& Logged();
};

}  // namespace marimo
