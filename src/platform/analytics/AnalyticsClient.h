#pragma once
// The game's analytics service. LogEvent stores each event in the SQLite outbox in the data
// folder (see AnalyticsOutbox) with the time, this start's session id, the user id, the app
// version and the system language. When an endpoint is set, BeginFrame sends the oldest batch
// as OTLP/HTTP JSON (POST <endpoint>/v1/logs) through the world's HttpClient: one request at a
// time, never waiting on the network, and the batch leaves the outbox only after a 2xx answer.
// A failure waits (in real time, so a paused game still delivers) retryMinSeconds, doubling
// per failure up to retryMaxSeconds, then sends the same batch again.
//
// Errors never reach the caller: an outbox that cannot be opened or written is logged as an
// error (with the file and SQLite's reason) and reported by the dependency check; events
// logged meanwhile are lost, with a count in the log. Main thread only, except SetUserId,
// UserId and the dependency check's completion.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/core/Subsystem.h"
#include "platform/net/HttpRequest.h"

namespace marimo {

class World;
class AnalyticsOutbox;
struct HttpResponse;

struct AnalyticsClientOptions {
    std::filesystem::path outboxFile;  // empty: AnalyticsOutbox::FILE_NAME in the data folder
    std::string endpoint;              // OTLP/HTTP base URL ("http://collector:4318"); empty: keep only
    size_t outboxLimit = 10000;        // events held at most; the oldest go first
    size_t batchSize = 100;            // events per request
    double requestTimeoutSeconds = 10.0;
    double retryMinSeconds = 1.0;
    double retryMaxSeconds = 300.0;
};

enum class AnalyticsDependencyStatus {
    Available,          // the outbox is sound and an endpoint is set
    NoEndpoint,         // events are kept, but nothing delivers them
    OutboxUnavailable,  // the outbox could not be opened or read back
};

const char* ToString(AnalyticsDependencyStatus status);

class AnalyticsClient : public Subsystem {
public:
    using DependencyCallback = std::function<void(AnalyticsDependencyStatus status)>;

    // Bad options (a limit or batch of 0, a time-out or retry that is not positive, retryMax
    // below retryMin, an endpoint that is not http or https) raise std::invalid_argument.
    AnalyticsClient(World& world, AnalyticsClientOptions options);
    ~AnalyticsClient() override;
    AnalyticsClient(const AnalyticsClient&) = delete;
    AnalyticsClient& operator=(const AnalyticsClient&) = delete;

    // The world's client, made with `options` on first call (later calls return it unchanged).
    static AnalyticsClient& Install(World& world, AnalyticsClientOptions options = {});
    static AnalyticsClient* Find(const World& world);

    void LogEvent(std::string_view name);

    // Any thread.
    void SetUserId(std::string userId);
    std::string UserId() const;

    // Checks on a worker thread whether the outbox reads back soundly and whether an endpoint
    // is set; `done` runs on that thread. A check started while one runs waits for it first.
    void CheckDependenciesAsync(DependencyCallback done);

    // Empty stops delivery (the events stay); otherwise as the option.
    void SetEndpoint(std::string endpoint);
    const std::string& Endpoint() const { return options_.endpoint; }

    bool OutboxOpen() const { return outbox_ != nullptr; }
    // Events waiting in the outbox (0 when it is not open).
    size_t PendingEvents() const;
    // Whether a batch is on its way now.
    bool Delivering() const { return request_.Pending(); }
    // Requests sent and events acknowledged since start (for tests and the autoplay summary).
    size_t Attempts() const { return attempts_; }
    size_t DeliveredEvents() const { return delivered_; }
    const std::string& SessionId() const { return sessionId_; }
    const std::filesystem::path& OutboxFile() const { return options_.outboxFile; }

    void BeginFrame() override;

private:
    void StartDelivery();
    void OnAnswer(const HttpResponse& response, long long firstId, long long lastId, size_t events);
    void JoinCheck();

    World& world_;
    AnalyticsClientOptions options_;
    std::unique_ptr<AnalyticsOutbox> outbox_;
    std::string sessionId_;
    std::string appVersion_;
    std::string systemLanguage_;
    mutable std::mutex userMutex_;
    std::string userId_;
    std::thread check_;
    HttpRequest request_;
    double nextAttempt_ = 0.0;  // real seconds of the world's clock
    int failures_ = 0;
    size_t attempts_ = 0;
    size_t delivered_ = 0;
    size_t droppedFull_ = 0;
    size_t lostUnstored_ = 0;
};

}  // namespace marimo
