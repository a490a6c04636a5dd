/*
 * Turns a batch of records into the JSON body of a logs request and forms the URL it goes to.
 * Encode builds the list of log records first, then wraps it once in the scope and resource, which
 * carry what the whole batch shares.
 */
#include "platform/analytics/OtlpLogs.h"

#include <nlohmann/json.hpp>

namespace marimo {
namespace {

using nlohmann::json;

// nlohmann turns a brace list of pairs that start with strings into an object, so the value
// becomes an object holding stringValue, the typed form OTLP expects.
json Attribute(const char* key, const std::string& value) {
    return {{"key", key}, {"value", {{"stringValue", value}}}};
}

}  // namespace

std::string OtlpLogs::Encode(const std::vector<AnalyticsRecord>& records, const std::string& serviceVersion) {
    // Made an array explicitly so that an empty batch encodes as [] and not as null.
    json logRecords = json::array();
    for (const AnalyticsRecord& r : records) {
        // 64-bit integers travel as decimal strings in OTLP JSON.
        std::string time = std::to_string(r.timeUnixNano);
        logRecords.push_back({
            {"timeUnixNano", time},
            {"observedTimeUnixNano", time},
            {"severityNumber", 9},
            {"severityText", "INFO"},
            {"body", {{"stringValue", r.name}}},
            {"attributes", json::array({Attribute("session.id", r.sessionId), Attribute("user.id", r.userId),
                                        Attribute("app.version", r.appVersion),
                                        Attribute("system.language", r.systemLanguage)})},
        });
    }
    json request = {
        {"resourceLogs",
         json::array({{
             {"resource",
              {{"attributes", json::array({Attribute("service.name", SERVICE_NAME),
                                           Attribute("service.version", serviceVersion)})}}},
             {"scopeLogs", json::array({{
                               {"scope", {{"name", SCOPE_NAME}, {"version", serviceVersion}}},
                               {"logRecords", std::move(logRecords)},
                           }})},
         }})},
    };
    // Names come from game data; replacing bad UTF-8 keeps one odd name from blocking the outbox.
    return request.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string OtlpLogs::LogsUrl(const std::string& endpoint) {
    // Removes every trailing slash, so "host//" becomes "host/v1/logs"; an empty endpoint gives
    // PATH alone.
    std::string base = endpoint;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + PATH;
}

}  // namespace marimo
