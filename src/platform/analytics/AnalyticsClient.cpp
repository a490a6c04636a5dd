#include "platform/analytics/AnalyticsClient.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <stdexcept>

#include "platform/analytics/AnalyticsOutbox.h"
#include "platform/analytics/OtlpLogs.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/crypto/Crypto.h"
#include "platform/device/Device.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/AtomicFile.h"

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

// The outbox and what passes between the main thread and the store step. The mutex guards only
// the in-memory fields and is never held during an SQLite call, so the main thread never waits
// for the outbox; `outbox` itself belongs to whoever runs Step (the worker, or the main thread in
// the cooperative mode).
struct AnalyticsClient::Store {
    struct Range {
        long long first = 0;
        long long last = 0;
        size_t events = 0;
    };

    std::filesystem::path file;
    size_t limit = 0;
    size_t queueLimit = 0;
    size_t batchSize = 0;
    std::thread::id mainThread = std::this_thread::get_id();
    std::atomic<size_t> mainThreadWaits = 0;

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<AnalyticsRecord> queue;
    size_t taken = 0;          // records the running step holds, not yet in the outbox
    size_t droppedQueued = 0;  // oldest dropped from memory since storing last worked
    std::vector<Range> removals;
    size_t removing = 0;  // events of the removals not yet applied
    bool wantBatch = false;
    bool batchReady = false;
    std::vector<AnalyticsRecord> batch;
    size_t outboxCount = 0;
    bool open = false;
    bool unavailable = false;  // no outbox can be made: events are dropped
    size_t lost = 0;
    bool stop = false;

    // Step side only.
    std::unique_ptr<AnalyticsOutbox> outbox;
    size_t droppedFull = 0;
    bool storeFailureLogged = false;
    bool lastFailureBusy = false;
    int busySteps = 0;  // steps in a row that met a lock

    // Steps in a row that may meet a lock before it is said once: a write elsewhere holds it
    // for moments, so this many means another program keeps it (or the folder became read-only).
    static constexpr int BUSY_WARNING_STEPS = 100;
    static constexpr double BUSY_PAUSE_SECONDS = 0.05;

    void NoteBusy(const std::string& why) {
        lastFailureBusy = true;
        if (++busySteps == BUSY_WARNING_STEPS)
            Log::Warning("analytics: the outbox stays locked (" + why + "); events wait in memory, at most " +
                         std::to_string(queueLimit));
    }

    // Only a worker waits for a lock; the main thread tries again next frame.
    bool MayWait() const { return std::this_thread::get_id() != mainThread; }

    AnalyticsOutbox::WaitRule WaitRule() {
        return [this] {
            bool wait = MayWait();
            if (wait && std::this_thread::get_id() == mainThread) ++mainThreadWaits;
            return wait;
        };
    }

    bool HasWork() const { return !queue.empty() || !removals.empty() || (wantBatch && !batchReady); }

    // Keeps the newest queueLimit, counting the dropped. Under the lock.
    void Trim() {
        while (queue.size() > queueLimit) {
            queue.pop_front();
            ++droppedQueued;
        }
    }

    void MoveAside(const std::string& why) {
        outbox.reset();
        std::filesystem::path aside = AtomicFile::MoveAside(file, ".corrupt");
        // The write-ahead log goes beside it, under the name SQLite pairs with the moved file; the
        // shared-memory index is rebuilt from the log, so it is simply removed.
        std::error_code ec;
        std::filesystem::path wal = file.string() + "-wal";
        if (std::filesystem::exists(wal, ec)) std::filesystem::rename(wal, aside.string() + "-wal", ec);
        std::filesystem::remove(file.string() + "-shm", ec);
        Log::Warning("analytics outbox " + file.string() + " is damaged (" + why + "); moved aside as " +
                     aside.string() + ", starting a fresh one");
    }

    // Opens the outbox unless it is open or cannot be made; false while it is not open.
    bool Open() {
        if (outbox) return true;
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                outbox = std::make_unique<AnalyticsOutbox>(file, limit, WaitRule());
                std::lock_guard lock(mutex);
                open = true;
                outboxCount = outbox->Count();
                return true;
            } catch (const AnalyticsOutboxError& e) {
                if (e.GetKind() == AnalyticsOutboxError::Kind::Busy) {
                    NoteBusy(e.what());
                    return false;
                }
                if (e.GetKind() == AnalyticsOutboxError::Kind::Corrupt && attempt == 0) {
                    try {
                        MoveAside(e.what());
                        continue;
                    } catch (const std::exception& moveFailed) {
                        GiveUp(std::string(e.what()) + ", and " + moveFailed.what());
                        return false;
                    }
                }
                GiveUp(e.what());
                return false;
            }
        }
        return false;
    }

    void GiveUp(const std::string& why) {
        Log::Warning("analytics: events are not kept (" + why +
                     "); the game goes on without them. Make the data folder writable, or point "
                     "MARIMO_DATA_DIR at one that is");
        std::lock_guard lock(mutex);
        unavailable = true;
        lost += queue.size();
        queue.clear();
        batch.clear();
        batchReady = wantBatch = false;
    }

    // Gives back what a failed step took, in front of anything queued since.
    void PutBack(std::vector<AnalyticsRecord>& records, std::vector<Range>& ranges, size_t appliedRemovals) {
        std::lock_guard lock(mutex);
        queue.insert(queue.begin(), std::make_move_iterator(records.begin()), std::make_move_iterator(records.end()));
        taken = 0;
        removals.insert(removals.begin(), ranges.begin() + long(appliedRemovals), ranges.end());
        Trim();
    }

    // One store step: pending removals, then up to `maxRecords` queued events, then a batch when
    // one is asked for. Returns whether anything was done; false when it met a lock or a failure
    // and left the work for later.
    bool Step(size_t maxRecords) {
        lastFailureBusy = false;
        if (!Open()) return false;
        std::vector<AnalyticsRecord> records;
        std::vector<Range> ranges;
        bool needBatch = false;
        {
            std::lock_guard lock(mutex);
            ranges.swap(removals);
            size_t n = std::min(maxRecords, queue.size());
            records.assign(std::make_move_iterator(queue.begin()), std::make_move_iterator(queue.begin() + long(n)));
            queue.erase(queue.begin(), queue.begin() + long(n));
            taken = n;
            needBatch = wantBatch && !batchReady;
        }
        size_t applied = 0;
        size_t appliedEvents = 0;
        std::vector<AnalyticsRecord> fresh;
        try {
            for (; applied < ranges.size(); ++applied) {
                outbox->Remove(ranges[applied].first, ranges[applied].last);
                appliedEvents += ranges[applied].events;
            }
            if (size_t dropped = outbox->AppendAll(records)) {
                droppedFull += dropped;
                Log::Warning("analytics: outbox full (" + std::to_string(outbox->Limit()) + " events); dropped the oldest " +
                             std::to_string(dropped) + " (" + std::to_string(droppedFull) + " so far)");
            }
            records.clear();
            if (needBatch) fresh = outbox->Oldest(batchSize);
        } catch (const AnalyticsOutboxError& e) {
            {
                std::lock_guard lock(mutex);
                removing -= std::min(removing, appliedEvents);
                outboxCount = outbox->Count();
            }
            PutBack(records, ranges, applied);
            if (e.GetKind() == AnalyticsOutboxError::Kind::Corrupt) {
                try {
                    MoveAside(e.what());
                } catch (const std::exception& moveFailed) {
                    GiveUp(std::string(e.what()) + ", and " + moveFailed.what());
                }
            } else if (e.GetKind() == AnalyticsOutboxError::Kind::Busy) {
                NoteBusy(e.what());
            } else if (!storeFailureLogged) {
                // A full disk, say: the events wait in memory and are tried again.
                storeFailureLogged = true;
                Log::Warning(std::string("analytics: events wait in memory: ") + e.what());
            }
            return false;
        }
        storeFailureLogged = false;
        busySteps = 0;
        std::lock_guard lock(mutex);
        taken = 0;
        removing -= std::min(removing, appliedEvents);
        outboxCount = outbox->Count();
        if (needBatch) {
            batch = std::move(fresh);
            batchReady = true;
        }
        if (droppedQueued > 0 && queue.empty()) {
            Log::Warning("analytics: the outbox could not take events for a while; dropped the oldest " +
                         std::to_string(droppedQueued) + " held in memory (at most " + std::to_string(queueLimit) +
                         " are kept)");
            droppedQueued = 0;
        }
        return true;
    }

    // The worker: steps while there is work; after a step that met a lock it pauses briefly,
    // after another failure (a full disk) for retrySeconds, before trying again.
    void Run(double retrySeconds) {
        std::unique_lock lock(mutex);
        while (true) {
            wake.wait(lock, [&] { return stop || (HasWork() && !unavailable); });
            if (stop) break;
            lock.unlock();
            bool done = Step(SIZE_MAX);
            lock.lock();
            if (done || stop || unavailable) continue;
            const double pause = lastFailureBusy ? BUSY_PAUSE_SECONDS : retrySeconds;
            wake.wait_for(lock, std::chrono::duration<double>(pause), [&] { return stop; });
        }
        lock.unlock();
        // What is still in memory goes to the outbox before the game ends.
        if (!unavailable) Step(SIZE_MAX);
    }
};

AnalyticsClient::AnalyticsClient(World& world, AnalyticsClientOptions options)
    : world_(world), options_(std::move(options)) {
    const auto& o = options_;
    if (o.outboxLimit == 0) throw std::invalid_argument("analytics: outboxLimit must be at least 1");
    if (o.batchSize == 0) throw std::invalid_argument("analytics: batchSize must be at least 1");
    if (o.queueLimit == 0) throw std::invalid_argument("analytics: queueLimit must be at least 1");
    if (o.storePerFrame == 0) throw std::invalid_argument("analytics: storePerFrame must be at least 1");
    if (!Positive(o.requestTimeoutSeconds) || !Positive(o.retryMinSeconds) || !Positive(o.retryMaxSeconds))
        throw std::invalid_argument("analytics: requestTimeoutSeconds, retryMinSeconds and retryMaxSeconds must be positive");
    if (o.retryMaxSeconds < o.retryMinSeconds)
        throw std::invalid_argument("analytics: retryMaxSeconds must not be below retryMinSeconds");
    CheckEndpoint(o.endpoint);

    sessionId_ = Hex(Crypto::SecureRandomBytes(16));
    appVersion_ = Device::AppVersion();
    systemLanguage_ = Device::SystemLanguage();
    store_ = std::make_unique<Store>();
    try {
        if (options_.outboxFile.empty()) options_.outboxFile = Device::DataDirectory() / AnalyticsOutbox::FILE_NAME;
    } catch (const std::exception& e) {
        store_->GiveUp(e.what());
    }
    store_->file = options_.outboxFile;
    store_->limit = options_.outboxLimit;
    store_->queueLimit = options_.queueLimit;
    store_->batchSize = options_.batchSize;
    // Opened here without waiting, so a start says at once whether events can be kept; a lock
    // held elsewhere leaves the opening to the store step.
    if (!store_->unavailable) store_->Open();
    if (!options_.cooperative)
        worker_ = std::thread([store = store_.get(), retry = options_.retryMinSeconds] { store->Run(retry); });
}

AnalyticsClient::~AnalyticsClient() {
    JoinCheck();
    request_.Cancel();
    if (worker_.joinable()) {
        {
            std::lock_guard lock(store_->mutex);
            store_->stop = true;
        }
        store_->wake.notify_all();
        worker_.join();
    } else if (!store_->unavailable) {
        store_->Step(SIZE_MAX);
    }
}

AnalyticsClient& AnalyticsClient::Install(World& world, AnalyticsClientOptions options) {
    if (auto* c = Find(world)) return *c;
    return world.AddSubsystem<AnalyticsClient>(world, std::move(options));
}

AnalyticsClient* AnalyticsClient::Find(const World& world) { return world.GetSubsystem<AnalyticsClient>(); }

void AnalyticsClient::LogEvent(std::string_view name) {
    AnalyticsRecord r;
    r.name = std::string(name);
    r.timeUnixNano = NowUnixNano();
    r.sessionId = sessionId_;
    r.userId = UserId();
    r.appVersion = appVersion_;
    r.systemLanguage = systemLanguage_;
    {
        std::lock_guard lock(store_->mutex);
        if (store_->unavailable) {
            ++store_->lost;
            return;
        }
        store_->queue.push_back(std::move(r));
        store_->Trim();
    }
    store_->wake.notify_one();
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

void AnalyticsClient::RunCheck(const DependencyCallback& done) {
    // What the check needs is read here, on the caller's thread; the check itself may run on
    // another.
    std::filesystem::path file;
    {
        std::lock_guard lock(store_->mutex);
        if (!store_->unavailable) file = options_.outboxFile;
    }
    const bool endpointSet = !options_.endpoint.empty();
    const bool wait = !options_.cooperative;
    auto check = [file, endpointSet, wait, done] {
        AnalyticsDependencyStatus status = AnalyticsDependencyStatus::Available;
        if (file.empty()) {
            status = AnalyticsDependencyStatus::OutboxUnavailable;
        } else if (std::string problem = AnalyticsOutbox::Check(file, wait); !problem.empty()) {
            Log::Error(problem);
            status = AnalyticsDependencyStatus::OutboxUnavailable;
        } else if (!endpointSet) {
            status = AnalyticsDependencyStatus::NoEndpoint;
        }
        if (done) done(status);
    };
    if (options_.cooperative) {
        check();
        return;
    }
    check_ = std::thread(check);
}

void AnalyticsClient::CheckDependenciesAsync(DependencyCallback done) {
    JoinCheck();
    if (options_.cooperative) {
        cooperativeCheck_ = std::move(done);
        cooperativeCheckPending_ = true;
        return;
    }
    RunCheck(done);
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

bool AnalyticsClient::OutboxOpen() const {
    std::lock_guard lock(store_->mutex);
    return store_->open && !store_->unavailable;
}

size_t AnalyticsClient::PendingEvents() const {
    std::lock_guard lock(store_->mutex);
    size_t stored = store_->outboxCount - std::min(store_->outboxCount, store_->removing);
    return stored + store_->queue.size() + store_->taken;
}

size_t AnalyticsClient::QueuedEvents() const {
    std::lock_guard lock(store_->mutex);
    return store_->queue.size() + store_->taken;
}

size_t AnalyticsClient::LostEvents() const {
    std::lock_guard lock(store_->mutex);
    return store_->lost;
}

size_t AnalyticsClient::MainThreadBusyWaits() const { return store_->mainThreadWaits.load(); }

void AnalyticsClient::BeginFrame() {
    if (options_.cooperative) {
        if (!store_->unavailable) store_->Step(options_.storePerFrame);
        if (cooperativeCheckPending_) {
            cooperativeCheckPending_ = false;
            DependencyCallback done = std::move(cooperativeCheck_);
            RunCheck(done);
        }
    }
    if (options_.endpoint.empty() || request_.Pending()) return;
    if (world_.GetTime().RealTime() < nextAttempt_) return;
    std::vector<AnalyticsRecord> batch;
    bool ask = false;
    {
        std::lock_guard lock(store_->mutex);
        if (store_->unavailable) return;
        if (store_->batchReady) {
            batch.swap(store_->batch);
            store_->batchReady = store_->wantBatch = false;
        } else if (!store_->wantBatch && store_->outboxCount > store_->removing) {
            store_->wantBatch = ask = true;
        }
    }
    if (ask) store_->wake.notify_one();
    if (!batch.empty()) StartDelivery(std::move(batch));
}

void AnalyticsClient::StartDelivery(std::vector<AnalyticsRecord> batch) {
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
        {
            std::lock_guard lock(store_->mutex);
            store_->removals.push_back({firstId, lastId, events});
            store_->removing += events;
        }
        store_->wake.notify_one();
        delivered_ += events;
        failures_ = 0;
        nextAttempt_ = now;  // the next batch goes on the next frame
        return;
    }
    // The HTTP client has logged why; only the wait is ours.
    double wait = options_.retryMinSeconds * std::pow(2.0, std::min(failures_, 30));
    ++failures_;
    nextAttempt_ = now + std::min(wait, options_.retryMaxSeconds);
}

}  // namespace marimo
