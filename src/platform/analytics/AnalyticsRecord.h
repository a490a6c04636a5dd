#pragma once
// One analytics event as the outbox keeps it and the delivery sends it.

#include <cstdint>
#include <string>

namespace marimo {

struct AnalyticsRecord {
    int64_t id = 0;              // the outbox's row id, rising in writing order; 0 before it is stored
    std::string name;            // the event name ("f_tutorial_start")
    int64_t timeUnixNano = 0;    // when it was logged, nanoseconds since the Unix epoch
    std::string sessionId;       // random per application start
    std::string userId;          // the device's persistent id; empty until the service sets it
    std::string appVersion;      // "0.1.0"
    std::string systemLanguage;  // "English"
};

}  // namespace marimo
