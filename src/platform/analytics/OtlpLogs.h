#pragma once
// Analytics records as an OpenTelemetry OTLP/HTTP JSON logs request (the body of
// POST <endpoint>/v1/logs): one resourceLogs for the game, one scopeLogs, one logRecord per
// event in the given order. The event name is the record's body; the session id, user id, app
// version and system language are its attributes. An OpenTelemetry Collector or any OTLP
// backend ingests it as it stands.

#include <string>
#include <vector>

#include "platform/analytics/AnalyticsRecord.h"

namespace marimo {

class OtlpLogs {
public:
    static constexpr const char* PATH = "/v1/logs";
    static constexpr const char* CONTENT_TYPE = "application/json";
    static constexpr const char* SERVICE_NAME = "marimo-squad";
    static constexpr const char* SCOPE_NAME = "marimo.analytics";

    static std::string Encode(const std::vector<AnalyticsRecord>& records, const std::string& serviceVersion);
    // `endpoint` with PATH appended ("http://host:4318" -> "http://host:4318/v1/logs"); a
    // trailing slash is dropped first.
    static std::string LogsUrl(const std::string& endpoint);
};

}  // namespace marimo
