/*
 * Turns logged exceptions and failed assertions into form posts. The log subscription hands
 * main-thread messages straight to OnHandleException and queues those of other threads in Shared,
 * which Drain empties at the next Update or at destruction. OnHandleException checks the network,
 * the world, the HTTP client and the caps in that order, then records the request and its time,
 * which Admit counts for later reports. Initialize must be called on the thread that is to count
 * as the main one.
 */
#include "flow/ExceptionLogger.h"

#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/core/ClassState.h"
#include "platform/core/World.h"
#include "platform/crypto/Crypto.h"
#include "platform/device/Device.h"
#include "platform/net/Network.h"

namespace marimo {

// Owned jointly by the logger and the log callback, so the callback's mutex and queue live as long
// as it does. The mutex guards the two vectors; mainThread is written before subscribing and only
// read afterwards, so it needs no lock.
struct ExceptionLogger::Shared {
    struct Message {
        std::string condition;
        std::string stackTrace;
        LogType type;
    };
    std::mutex mutex;
    std::thread::id mainThread;
    std::vector<Message> fromOtherThreads;
    std::vector<std::string> logLines;  // written after the log's lock is released
};

namespace {

bool Reported(LogType type) { return type == LogType::Exception || type == LogType::Assert; }

constexpr double kMinute = 60.0;

double Now() { return World::Exists() ? World::Current().GetTime().RealTime() : 0.0; }

std::function<std::string()>& RunRecording() {
    static std::function<std::string()> recording;
    return recording;
}

const ClassReset runRecordingReset([] { RunRecording() = nullptr; });

}  // namespace

HttpClient::FormFields ExceptionLogger::BuildForm(const std::string& condition, const std::string& stackTrace,
                                                  LogType type) {
    return {
        {"logType", ToString(type)},
        {"message", condition.empty() ? std::string(EMPTY_MESSAGE) : condition},
        {"stackTrace", stackTrace},
        {"version", Device::AppVersion()},
        {"sysLanguage", Device::SystemLanguage()},
    };
}

void ExceptionLogger::SetRunRecording(std::function<std::string()> recording) {
    RunRecording() = std::move(recording);
}

void ExceptionLogger::AttachRecording(HttpClient::FormFields& form, int maxRecordingBytes) {
    if (!RunRecording()) return;
    const std::string bytes = RunRecording()();
    // The limit counts raw bytes, before Base64 adds a third: a recording of exactly 65536 bytes
    // is still attached and becomes 87384 characters.
    if (bytes.size() > static_cast<size_t>(maxRecordingBytes)) {
        form.emplace_back("recordingOmitted", "the recording holds " + std::to_string(bytes.size()) +
                                                  " bytes, over the limit of " + std::to_string(maxRecordingBytes));
        return;
    }
    form.emplace_back("recording", Crypto::Base64Encode(Crypto::Bytes(bytes.begin(), bytes.end())));
}

void ExceptionLogger::Initialize(const std::string& url, int timeout, Limits limits) {
    // All arguments are checked before any is stored, so a refused call leaves the earlier
    // settings in force.
    if (timeout <= 0)
        throw std::invalid_argument("ExceptionLogger::Initialize: the time-out must be at least 1 second, got " +
                                    std::to_string(timeout));
    if (limits.maxInFlight < 1 || limits.maxPerMinute < 1 || limits.maxRecordingBytes < 1)
        throw std::invalid_argument("ExceptionLogger::Initialize: maxInFlight, maxPerMinute and maxRecordingBytes must be at least 1, got " +
                                    std::to_string(limits.maxInFlight) + ", " + std::to_string(limits.maxPerMinute) +
                                    " and " + std::to_string(limits.maxRecordingBytes));
    ExceptionLogger* logger = Instance();
    if (!logger) return;
    logger->_serverUrl = url;
    logger->_timeout = timeout;
    logger->limits_ = limits;
    HttpClient::Install(World::Current());
    Log::Info("[ExceptionLogger] reports go to " + HttpClient::LoggableUrl(url));
    // Already subscribed: the new settings are stored by now, and a second subscription would
    // report each message twice.
    if (logger->logToken_ != 0) return;
    logger->shared_ = std::make_shared<Shared>();
    logger->shared_->mainThread = std::this_thread::get_id();
    std::shared_ptr<Shared> shared = logger->shared_;
    Ref<ExceptionLogger> self(logger);
    logger->logToken_ = Log::Subscribe([shared, self](const std::string& message, const std::string& trace,
                                                      LogType type) {
        if (!Reported(type)) return;
        // Another thread touches only Shared; the world and the request lists are left to the main
        // thread.
        if (std::this_thread::get_id() != shared->mainThread) {
            std::lock_guard lock(shared->mutex);
            shared->fromOtherThreads.push_back({message, trace, type});
            return;
        }
        if (ExceptionLogger* l = self.Get()) l->OnHandleException(message, trace, type);
    });
}

void ExceptionLogger::OnHandleException(const std::string& condition, const std::string& stackTrace, LogType type) {
    // Tested again because this method is public and can be called without the subscription's
    // filter.
    if (!Reported(type)) return;
    if (!Network::IsReachable()) {
        // Written at the next frame: this handler runs under the log's lock. As an Info line it
        // is not reported again.
        if (shared_) {
            std::lock_guard lock(shared_->mutex);
            shared_->logLines.push_back(condition + "\n" + stackTrace);
        }
        return;
    }
    if (!World::Exists()) return;
    HttpClient* http = HttpClient::Find(World::Current());
    if (!http) return;
    if (!Admit()) return;
    HttpClient::FormFields form = BuildForm(condition, stackTrace, type);
    AttachRecording(form, limits_.maxRecordingBytes);
    inFlight_.push_back(http->PostForm(_serverUrl, form, double(_timeout), {}, this));
    sentTimes_.push_back(Now());
}

// Only makes room and decides; the caller adds to both lists after posting. With caps of 4 and 30,
// a fifth report is dropped while four are pending, and so is a 31st within 60 seconds. Times are
// appended in order, so the expired ones are at the front: a report sent at second 5 stops
// counting at second 65.
bool ExceptionLogger::Admit() {
    const double now = Now();
    std::erase_if(inFlight_, [](const HttpRequest& r) { return !r.Pending(); });
    while (!sentTimes_.empty() && sentTimes_.front() <= now - kMinute) sentTimes_.pop_front();
    if (inFlight_.size() < size_t(limits_.maxInFlight) && sentTimes_.size() < size_t(limits_.maxPerMinute)) return true;
    if (dropped_ == 0) firstDropTime_ = now;
    ++dropped_;
    ++droppedTotal_;
    return false;
}

// The minute runs from the first drop, not the latest, so a steady stream of drops still gets its
// line: a first drop at second 10 is reported by the first Update from second 70 on. The next drop
// then starts a new minute.
void ExceptionLogger::ReportDropped(bool force) {
    if (dropped_ == 0 || (!force && Now() < firstDropTime_ + kMinute)) return;
    // A warning, so it is not reported itself.
    Log::Warning("[ExceptionLogger] " + std::to_string(dropped_) + " reports dropped (at most " +
                 std::to_string(limits_.maxInFlight) + " in flight and " + std::to_string(limits_.maxPerMinute) +
                 " a minute)");
    dropped_ = 0;
}

void ExceptionLogger::Update() {
    Drain();
    ReportDropped(false);
}

void ExceptionLogger::Drain() {
    // Null until Initialize has subscribed, though Update may already be running.
    if (!shared_) return;
    std::vector<Shared::Message> messages;
    std::vector<std::string> lines;
    {
        // Swapped out so the messages are handled with the mutex free: without network
        // OnHandleException locks it too, and locking it twice on one thread is not allowed.
        std::lock_guard lock(shared_->mutex);
        messages.swap(shared_->fromOtherThreads);
        lines.swap(shared_->logLines);
    }
    for (const auto& m : messages) OnHandleException(m.condition, m.stackTrace, m.type);
    // Lines of reports handled just above are written this frame too.
    {
        std::lock_guard lock(shared_->mutex);
        for (auto& l : shared_->logLines) lines.push_back(std::move(l));
        shared_->logLines.clear();
    }
    // Logged with the mutex free: the log holds its own lock while the callback takes this mutex,
    // so taking the two in the opposite order here could deadlock with another thread.
    for (const auto& l : lines) Log::Info(l);
}

void ExceptionLogger::Unsubscribe() {
    if (logToken_ != 0) Log::Unsubscribe(logToken_);
    logToken_ = 0;
}

// Drains first, so queued reports are still handled and any they drop are counted; the warning is
// forced because no later Update would give it.
void ExceptionLogger::OnDestroy() {
    Drain();
    ReportDropped(true);
    Unsubscribe();
}

// Covers a logger destroyed without OnDestroy; after one, the token is 0 and this does nothing.
ExceptionLogger::~ExceptionLogger() { Unsubscribe(); }

}  // namespace marimo
