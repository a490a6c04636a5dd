#pragma once
// Where code below the game flow hands a named analytics event (a totem built, a blessing
// bought) without knowing who logs it: the flow's AnalyticsManager installs itself as the sink
// when the program starts, so economy and upgrades never include the flow. Without a sink (a
// program that has no analytics) an event goes nowhere. Main thread only.

#include <string>

namespace marimo {

class AnalyticsEvents {
public:
    using Sink = void (*)(const std::string& name);

    static void Send(const std::string& name) {
        if (sink_) sink_(name);
    }
    // One sink for the process; set once, before main, by the one that logs events.
    static void SetSink(Sink sink) { sink_ = sink; }

private:
    static inline Sink sink_ = nullptr;
};

}  // namespace marimo
