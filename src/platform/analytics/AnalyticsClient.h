#pragma once
// The game's analytics service. LogEvent queues each event in memory with the time, this
// start's session id, the user id, the app version and the system language; a store step moves
// them into the SQLite outbox in the data folder (see AnalyticsOutbox). When an endpoint is set,
// BeginFrame sends the oldest batch as OTLP/HTTP JSON (POST <endpoint>/v1/logs) through the
// world's HttpClient: one request at a time, never waiting on the network, and the batch leaves
// the outbox only after a 2xx answer. A failure waits (in real time, so a paused game still
// delivers) retryMinSeconds, doubling per failure up to retryMaxSeconds, then sends the oldest
// batch again.
//
// The main thread never waits for the outbox: the store step runs on a worker thread, or, in
// the cooperative mode (the build without threads), at each BeginFrame on the main thread with
// at most storePerFrame events and never waiting for a lock held elsewhere. While the outbox is
// locked or cannot be written, events wait in memory, at most queueLimit of them; past that the
// oldest are dropped, counted in one warning once storing works again.
//
// Errors never reach the caller. A damaged outbox is moved aside (FILE_NAME + ".corrupt") and a
// fresh one started, with one warning. An outbox that cannot be made (a read-only data folder)
// costs one warning naming the file and what to do; the game goes on and events are dropped,
// counted by LostEvents. Main thread only, except SetUserId, UserId and the dependency check's
// completion.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/analytics/AnalyticsRecord.h"
#include "platform/core/Subsystem.h"
#include "platform/core/Threads.h"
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
    size_t queueLimit = 1000;          // events held in memory while the outbox cannot take them
    size_t storePerFrame = 50;         // cooperative mode: events written to the outbox per frame
    bool cooperative = !THREADS_AVAILABLE;  // store on the main thread in slices, no worker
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
    // In the cooperative mode the check runs at the next BeginFrame and `done` on the main
    // thread.
    void CheckDependenciesAsync(DependencyCallback done);

    // Empty stops delivery (the events stay); otherwise as the option.
    void SetEndpoint(std::string endpoint);
    const std::string& Endpoint() const { return options_.endpoint; }

    // Whether the outbox is open now (false while it cannot be made, or before a lock held at
    // start lets the store step open it).
    bool OutboxOpen() const;
    // Events not yet delivered: in the outbox or still in memory.
    size_t PendingEvents() const;
    // Events in memory that the store step has not written to the outbox yet.
    size_t QueuedEvents() const;
    // Events dropped because no outbox could be made.
    size_t LostEvents() const;
    // Times the main thread waited for a lock on the outbox (it never should).
    size_t MainThreadBusyWaits() const;
    // Whether a batch is on its way now.
    bool Delivering() const { return request_.Pending(); }
    // Requests sent and events acknowledged since start (for tests and the autoplay summary).
    size_t Attempts() const { return attempts_; }
    size_t DeliveredEvents() const { return delivered_; }
    const std::string& SessionId() const { return sessionId_; }
    const std::filesystem::path& OutboxFile() const { return options_.outboxFile; }

    void BeginFrame() override;

private:
    struct Store;

    void StartDelivery(std::vector<AnalyticsRecord> batch);
    void OnAnswer(const HttpResponse& response, long long firstId, long long lastId, size_t events);
    void JoinCheck();
    // Runs the check now (cooperative) or starts it on check_.
    void RunCheck(const DependencyCallback& done);

    World& world_;
    AnalyticsClientOptions options_;
    std::unique_ptr<Store> store_;
    std::thread worker_;
    std::string sessionId_;
    std::string appVersion_;
    std::string systemLanguage_;
    mutable std::mutex userMutex_;
    std::string userId_;
    std::thread check_;
    DependencyCallback cooperativeCheck_;
    bool cooperativeCheckPending_ = false;
    HttpRequest request_;
    double nextAttempt_ = 0.0;  // real seconds of the world's clock
    int failures_ = 0;
    size_t attempts_ = 0;
    size_t delivered_ = 0;
};

}  // namespace marimo
