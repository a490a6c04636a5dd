/*
 * Queues events on disk and delivers them from the frame loop. LogEvent appends to the outbox;
 * BeginFrame, when no request is pending and the wait has passed, lets StartDelivery post the
 * oldest batch; OnAnswer then removes that batch or schedules a retry. outbox_ is null when
 * opening failed, and the public methods that use it test for that first. The dependency check
 * runs on its own thread with copied values, and the user id is guarded by a mutex.
 */
#include "platform/analytics/AnalyticsClient.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>

#include "platform/analytics/AnalyticsOutbox.h"
#include "platform/analytics/OtlpLogs.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/crypto/Crypto.h"
#include "platform/device/Device.h"
#include "platform/net/HttpClient.h"

namespace marimo {
namespace {

std::string Hex(const Crypto::Bytes& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (uint8_t b : bytes) {
        // High half first: the byte 0xA7 becomes "a7", so 16 bytes give 32 characters.
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

int64_t NowUnixNano() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
}

void CheckEndpoint(const std::string& endpoint) {
    // An empty endpoint is valid and means that nothing is sent.
    if (endpoint.empty()) return;
    std::string scheme = HttpClient::SchemeOf(endpoint);
    if (scheme != "http" && scheme != "https")
        throw std::invalid_argument("analytics endpoint \"" + HttpClient::LoggableUrl(endpoint) +
                                    "\" is not an http or https URL");
}

// Infinity and NaN are refused as well; a NaN would slip through a plain "v <= 0" rejection.
bool Positive(double v) { return std::isfinite(v) && v > 0.0; }

}  // namespace

const char* ToString(AnalyticsDependencyStatus status) {
    switch (status) {
        case AnalyticsDependencyStatus::Available: return "Available";
        case AnalyticsDependencyStatus::NoEndpoint: return "NoEndpoint";
        case AnalyticsDependencyStatus::OutboxUnavailable: return "OutboxUnavailable";
    }
    // Reached only by a value outside the enum, such as one made by a cast.
    return "Unknown";
}

AnalyticsClient::AnalyticsClient(World& world, AnalyticsClientOptions options)
    : world_(world), options_(std::move(options)) {
    const auto& o = options_;
    if (o.outboxLimit == 0) throw std::invalid_argument("analytics: outboxLimit must be at least 1");
    if (o.batchSize == 0) throw std::invalid_argument("analytics: batchSize must be at least 1");
    if (!Positive(o.requestTimeoutSeconds) || !Positive(o.retryMinSeconds) || !Positive(o.retryMaxSeconds))
        throw std::invalid_argument("analytics: requestTimeoutSeconds, retryMinSeconds and retryMaxSeconds must be positive");
    if (o.retryMaxSeconds < o.retryMinSeconds)
        throw std::invalid_argument("analytics: retryMaxSeconds must not be below retryMinSeconds");
    CheckEndpoint(o.endpoint);

    sessionId_ = Hex(Crypto::SecureRandomBytes(16));
    appVersion_ = Device::AppVersion();
    systemLanguage_ = Device::SystemLanguage();
    // A failure to open is logged and not thrown, so the game still starts. outbox_ then stays
    // null, which is the state OutboxOpen reports.
    try {
        if (options_.outboxFile.empty()) options_.outboxFile = Device::DataDirectory() / AnalyticsOutbox::FILE_NAME;
        outbox_ = std::make_unique<AnalyticsOutbox>(options_.outboxFile, options_.outboxLimit);
    } catch (const std::exception& e) {
        Log::Error(std::string("analytics: events cannot be kept: ") + e.what());
    }
}

AnalyticsClient::~AnalyticsClient() {
    // Destroying a std::thread that is still joinable ends the program, so the check is joined
    // first. This blocks until its callback has returned.
    JoinCheck();
    // The pending request's callback captures this, so it must not outlive the client.
    request_.Cancel();
}

AnalyticsClient& AnalyticsClient::Install(World& world, AnalyticsClientOptions options) {
    if (auto* c = Find(world)) return *c;
    return world.AddSubsystem<AnalyticsClient>(world, std::move(options));
}

AnalyticsClient* AnalyticsClient::Find(const World& world) { return world.GetSubsystem<AnalyticsClient>(); }

void AnalyticsClient::LogEvent(std::string_view name) {
    if (!outbox_) {
        ++lostUnstored_;
        Log::Warning("analytics: no outbox; \"" + std::string(name) + "\" is lost (" + std::to_string(lostUnstored_) +
                     " so far)");
        return;
    }
    AnalyticsRecord r;
    r.name = std::string(name);
    r.timeUnixNano = NowUnixNano();
    r.sessionId = sessionId_;
    r.userId = UserId();
    r.appVersion = appVersion_;
    r.systemLanguage = systemLanguage_;
    try {
        // Append returns how many old events it dropped to make room; zero skips the warning.
        if (size_t dropped = outbox_->Append(r)) {
            droppedFull_ += dropped;
            Log::Warning("analytics: outbox full (" + std::to_string(outbox_->Limit()) + " events); dropped the oldest " +
                         std::to_string(dropped) + " (" + std::to_string(droppedFull_) + " so far)");
        }
    } catch (const std::exception& e) {
        ++lostUnstored_;
        Log::Error(std::string("analytics: \"") + r.name + "\" is lost: " + e.what());
    }
}

void AnalyticsClient::SetUserId(std::string userId) {
    std::lock_guard lock(userMutex_);
    userId_ = std::move(userId);
}

std::string AnalyticsClient::UserId() const {
    // The copy is made under the lock, so the caller's string is independent of a later SetUserId
    // on another thread.
    std::lock_guard lock(userMutex_);
    return userId_;
}

void AnalyticsClient::JoinCheck() {
    if (check_.joinable()) check_.join();
}

void AnalyticsClient::CheckDependenciesAsync(DependencyCallback done) {
    // Assigning to a joinable std::thread would end the program, so an earlier check is waited
    // for, on the calling thread.
    JoinCheck();
    // The worker gets copies and no this pointer, so it never touches members the main thread may
    // change. An empty path tells it that the outbox did not open.
    std::filesystem::path file = outbox_ ? options_.outboxFile : std::filesystem::path();
    bool endpointSet = !options_.endpoint.empty();
    check_ = std::thread([file, endpointSet, done = std::move(done)] {
        AnalyticsDependencyStatus status = AnalyticsDependencyStatus::Available;
        // Outbox trouble is tested first and hides a missing endpoint: with both, the status is
        // OutboxUnavailable.
        if (file.empty()) {
            status = AnalyticsDependencyStatus::OutboxUnavailable;
        } else if (std::string problem = AnalyticsOutbox::Check(file); !problem.empty()) {
            Log::Error(problem);
            status = AnalyticsDependencyStatus::OutboxUnavailable;
        } else if (!endpointSet) {
            status = AnalyticsDependencyStatus::NoEndpoint;
        }
        if (done) done(status);
    });
}

void AnalyticsClient::SetEndpoint(std::string endpoint) {
    // Checked before any change, so a bad URL throws and leaves the old endpoint and its request
    // in place.
    CheckEndpoint(endpoint);
    // Setting the same address again keeps the running request and the current retry wait.
    if (endpoint == options_.endpoint) return;
    request_.Cancel();
    options_.endpoint = std::move(endpoint);
    // The waits earned by the old address do not apply to the new one, so the next frame may send
    // at once.
    failures_ = 0;
    nextAttempt_ = 0.0;
}

size_t AnalyticsClient::PendingEvents() const { return outbox_ ? outbox_->Count() : 0; }

void AnalyticsClient::BeginFrame() {
    // The pending test keeps it to one request at a time; a second would pick up the same oldest
    // batch, which is still stored.
    if (!outbox_ || options_.endpoint.empty() || request_.Pending() || outbox_->Count() == 0) return;
    if (world_.GetTime().RealTime() < nextAttempt_) return;
    StartDelivery();
}

void AnalyticsClient::StartDelivery() {
    std::vector<AnalyticsRecord> batch;
    try {
        batch = outbox_->Oldest(options_.batchSize);
    } catch (const std::exception& e) {
        Log::Error(std::string("analytics: ") + e.what());
        // An unreadable outbox waits the longest delay straight away. failures_ is left alone, as
        // it counts failed requests.
        nextAttempt_ = world_.GetTime().RealTime() + options_.retryMaxSeconds;
        return;
    }
    // Guards front() and back() below, which are undefined on an empty vector.
    if (batch.empty()) return;
    // The end ids and the count are all that OnAnswer needs, so the records themselves are not
    // kept for the answer.
    long long first = batch.front().id;
    long long last = batch.back().id;
    size_t events = batch.size();
    ++attempts_;
    request_ = HttpClient::Install(world_).Post(
        OtlpLogs::LogsUrl(options_.endpoint), OtlpLogs::Encode(batch, appVersion_), OtlpLogs::CONTENT_TYPE,
        options_.requestTimeoutSeconds,
        [this, first, last, events](const HttpResponse& r) { OnAnswer(r, first, last, events); });
}

void AnalyticsClient::OnAnswer(const HttpResponse& response, long long firstId, long long lastId, size_t events) {
    double now = world_.GetTime().RealTime();
    if (response.Succeeded()) {
        try {
            outbox_->Remove(firstId, lastId);
        } catch (const std::exception& e) {
            Log::Error(std::string("analytics: ") + e.what());
        }
        delivered_ += events;
        // Ends the doubling, so a later failure starts again from retryMinSeconds.
        failures_ = 0;
        nextAttempt_ = now;  // the next batch goes on the next frame
        return;
    }
    // The HTTP client has logged why; only the wait is ours.
    double wait = options_.retryMinSeconds * std::pow(2.0, std::min(failures_, 30));
    // Raised after the wait is computed, so the first failure has exponent 0 and waits exactly
    // retryMinSeconds when that is within the maximum.
    ++failures_;
    // With the default 1 and 300 seconds, failures wait 1, 2, 4 and so on up to 256, then 300 from
    // the tenth on. The exponent stops at 30, which keeps the power bounded however long the
    // failures last.
    nextAttempt_ = now + std::min(wait, options_.retryMaxSeconds);
}

}  // namespace marimo
