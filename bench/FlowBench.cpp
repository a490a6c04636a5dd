// What the crash reporter and the analytics client cost a frame while their servers misbehave:
// a report server that accepts connections and never answers (stalled), one that refuses them
// (dead), and an analytics endpoint that stalls with a full batch waiting. Each is measured
// beside an idle frame of the same world, so the ratio shows the poll cost; the goal is well
// under 1 ms a frame. Also the main-thread cost of storing one analytics event, and a frame that
// logs one while another connection holds the outbox's write lock (worker and cooperative).

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "flow/ExceptionLogger.h"
#include "platform/analytics/AnalyticsClient.h"
#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Network.h"
#include "platform/testing/TestWorld.h"
#include "platform/device/Device.h"

namespace marimo {
namespace {

// A loopback socket that completes connections in the kernel's backlog and never reads: every
// request to it waits for its time-out. `listening` false gives a closed port (refused).
class SilentServer {
public:
    explicit SilentServer(bool listening) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            throw std::runtime_error("no loopback port");
        port_ = ntohs(a.sin_port);
        if (listening) listen(fd_, 1024);
        else {
            close(fd_);
            fd_ = -1;
        }
    }
    ~SilentServer() {
        if (fd_ >= 0) close(fd_);
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// A data folder of the benchmark's own, never the player's.
struct OwnDataDir {
    std::filesystem::path dir;
    OwnDataDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "marimo-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("no temp folder");
        dir = pattern;
        Device::UseDataDirectory(dir);
    }
    ~OwnDataDir() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

struct QuietWorld {
    OwnDataDir data;
    TestWorld world;
    QuietWorld() {
        Log::SetEcho(false);
        Network::SetReachabilityOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
        HttpClient::Install(world);
        world.StepFrames(2);
    }
    ~QuietWorld() {
        Network::SetReachabilityOverride(std::nullopt);
        Log::SetEcho(true);
    }
};

void BM_IdleFrame(benchmark::State& state) {
    QuietWorld q;
    for (auto _ : state) q.world.StepFrames(1);
}
BENCHMARK(BM_IdleFrame);

// `range(0)` reports already waiting on a server that never answers.
void BM_FrameWithStalledReports(benchmark::State& state) {
    QuietWorld q;
    SilentServer server(true);
    ExceptionLogger::Initialize(server.Url("/report"), 60);
    for (int i = 0; i < state.range(0); ++i) Log::Exception(std::runtime_error("stalled report"));
    q.world.StepFrames(2);
    for (auto _ : state) q.world.StepFrames(1);
    state.counters["pending"] = double(HttpClient::Find(q.world)->PendingRequests());
}
BENCHMARK(BM_FrameWithStalledReports)->Arg(1)->Arg(16)->Arg(64);

// A new report every frame to a server that refuses the connection.
void BM_FrameReportingToADeadServer(benchmark::State& state) {
    QuietWorld q;
    SilentServer server(false);
    ExceptionLogger::Initialize(server.Url("/report"), 5);
    for (auto _ : state) {
        Log::Exception(std::runtime_error("dead server"));
        q.world.StepFrames(1);
    }
    state.counters["pending"] = double(HttpClient::Find(q.world)->PendingRequests());
}
BENCHMARK(BM_FrameReportingToADeadServer);

// A batch of 100 on its way to a stalled collector, 5,000 more waiting in the outbox.
void BM_FrameWithStalledAnalytics(benchmark::State& state) {
    QuietWorld q;
    SilentServer server(true);
    AnalyticsClientOptions o;
    o.outboxFile = q.data.dir / "outbox.sqlite";
    o.endpoint = server.Url("");
    o.requestTimeoutSeconds = 60;
    AnalyticsClient& client = AnalyticsClient::Install(q.world, o);
    for (int i = 0; i < 5000; ++i) client.LogEvent("e_totem_" + std::to_string(i));
    q.world.StepFrames(2);
    for (auto _ : state) q.world.StepFrames(1);
    state.counters["delivering"] = client.Delivering() ? 1 : 0;
}
BENCHMARK(BM_FrameWithStalledAnalytics);

// Logging one event on the main thread: it goes into memory; the worker stores it.
void BM_AnalyticsLogEvent(benchmark::State& state) {
    QuietWorld q;
    AnalyticsClientOptions o;
    o.outboxFile = q.data.dir / "outbox.sqlite";
    o.outboxLimit = 10'000'000;
    o.queueLimit = 10'000'000;
    AnalyticsClient& client = AnalyticsClient::Install(q.world, o);
    for (auto _ : state) client.LogEvent("f_game_start");
}
BENCHMARK(BM_AnalyticsLogEvent);

// A frame that logs an event while another connection holds the outbox's write lock: before,
// each such event cost SQLite's 50 ms busy wait on the main thread. Arg 0: worker thread;
// 1: cooperative (the build without threads). maxFrameMs is the longest frame.
void BM_FrameLoggingIntoALockedOutbox(benchmark::State& state) {
    QuietWorld q;
    AnalyticsClientOptions o;
    o.outboxFile = q.data.dir / "outbox.sqlite";
    o.cooperative = state.range(0) == 1;
    o.queueLimit = 10'000'000;
    AnalyticsClient& client = AnalyticsClient::Install(q.world, o);
    sqlite3* other = nullptr;
    sqlite3_open_v2(o.outboxFile.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr);
    if (sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(other);
        return state.SkipWithError("could not take the lock");
    }
    double maxFrame = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        client.LogEvent("e_totem_1");
        q.world.StepFrames(1);
        maxFrame = std::max(maxFrame, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["maxFrameMs"] = maxFrame;
    state.counters["queued"] = double(client.QueuedEvents());
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}
BENCHMARK(BM_FrameLoggingIntoALockedOutbox)->Arg(0)->Arg(1)->Iterations(2000);

}  // namespace
}  // namespace marimo
