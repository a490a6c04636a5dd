// The HTTP client's poll while a large compressed answer arrives from a loopback server: 256 KiB
// of gzip that unpacks to 48 MiB of zeros. Side by side, a libcurl transfer set up as the
// client was before (asking for compression, unpacking inside curl_multi_perform) and the
// game's client, which asks for none and so never unpacks inside a poll. The counter to read is
// maxPollMs: the longest single poll, which a frame pays in full (the goal is under 1 ms).
// Then a plain 100 MB answer: libcurl reading as much as arrives per poll (as the client did, up
// to its body cap) against the client's bounded share per poll.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/core/Log.h"
#include "platform/net/GzipBomb.h"
#include "platform/net/HttpClient.h"
#include "platform/testing/TestWorld.h"

namespace marimo {
namespace {

constexpr size_t kUnpackedBytes = 48u << 20;

constexpr size_t kLargeBytes = 100u << 20;

// Answers every connection on 127.0.0.1 with the same body: gzip, asked for or not, or plain.
class BombServer {
public:
    BombServer() : BombServer(GzipOfZeros(kUnpackedBytes), true) {}
    BombServer(std::string body, bool gzip) : body_(std::move(body)), gzip_(gzip) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd_, 8) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~BombServer() {
        stop_ = true;
        shutdown(fd_, SHUT_RDWR);
        close(fd_);
        if (thread_.joinable()) thread_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/bomb"; }
    bool Ready() const { return port_ > 0; }

private:
    void Serve() {
        const std::string head = std::string("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n") +
                                 (gzip_ ? "Content-Encoding: gzip\r\n" : "") +
                                 "Connection: close\r\nContent-Length: " + std::to_string(body_.size()) + "\r\n\r\n";
        while (!stop_) {
            const int client = accept(fd_, nullptr, nullptr);
            if (client < 0) return;
            std::string request;
            char buffer[4096];
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = read(client, buffer, sizeof buffer);
                if (n <= 0) break;
                request.append(buffer, size_t(n));
            }
            for (const std::string* part : {&head, static_cast<const std::string*>(&body_)}) {
                for (size_t sent = 0; sent < part->size();) {
                    const ssize_t n = write(client, part->data() + sent, part->size() - sent);
                    if (n <= 0) break;
                    sent += size_t(n);
                }
            }
            close(client);
        }
    }

    std::string body_;
    bool gzip_ = false;
    int fd_ = -1;
    int port_ = -1;
    std::thread thread_;
    std::atomic<bool> stop_{false};
};

BombServer& Server() {
    static BombServer server;
    return server;
}

BombServer& LargeServer() {
    static BombServer server(std::string(kLargeBytes, '\0'), false);
    return server;
}

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The client as it was: a multi handle polled once a "frame", asking for compression.
void BM_Poll_CurlUnpackingInsideThePoll(benchmark::State& state) {
    if (!Server().Ready()) return state.SkipWithError("no loopback server");
    curl_global_init(CURL_GLOBAL_DEFAULT);
    double maxPoll = 0.0;
    size_t received = 0;
    for (auto _ : state) {
        CURLM* multi = curl_multi_init();
        CURL* easy = curl_easy_init();
        const std::string url = Server().Url();
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &received);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, +[](char*, size_t size, size_t count, void* total) {
            *static_cast<size_t*>(total) += size * count;
            return size * count;
        });
        curl_multi_add_handle(multi, easy);
        int running = 1;
        for (int polls = 0; running > 0 && polls < 10'000'000; ++polls) {
            const auto start = std::chrono::steady_clock::now();
            curl_multi_perform(multi, &running);
            maxPoll = std::max(maxPoll, Ms(std::chrono::steady_clock::now() - start));
        }
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
        curl_multi_cleanup(multi);
    }
    state.counters["maxPollMs"] = maxPoll;
    state.counters["bytesPerAnswer"] = double(received) / double(state.iterations());
    curl_global_cleanup();
}
BENCHMARK(BM_Poll_CurlUnpackingInsideThePoll)->Unit(benchmark::kMillisecond)->Iterations(5);

// The game's client, stepped frame by frame in a test world.
void BM_Poll_HttpClient(benchmark::State& state) {
    if (!Server().Ready()) return state.SkipWithError("no loopback server");
    Log::SetEcho(false);
    TestWorld world;
    HttpClient& http = HttpClient::Install(world);
    double maxPoll = 0.0;
    size_t received = 0;
    for (auto _ : state) {
        bool done = false;
        http.Get(Server().Url(), 30.0, [&](const HttpResponse& r) {
            received += r.body.size();
            done = true;
        });
        for (int polls = 0; !done && polls < 10'000'000; ++polls) {
            const auto start = std::chrono::steady_clock::now();
            http.BeginFrame();
            maxPoll = std::max(maxPoll, Ms(std::chrono::steady_clock::now() - start));
        }
    }
    state.counters["maxPollMs"] = maxPoll;
    state.counters["bytesPerAnswer"] = double(received) / double(state.iterations());
    Log::SetEcho(true);
}
BENCHMARK(BM_Poll_HttpClient)->Unit(benchmark::kMillisecond)->Iterations(5);

// libcurl as the client drove it before the per-poll share: whatever arrived was read in one
// perform, up to the 8 MiB body cap.
void BM_PollLarge_CurlReadingAllThatArrived(benchmark::State& state) {
    if (!LargeServer().Ready()) return state.SkipWithError("no loopback server");
    curl_global_init(CURL_GLOBAL_DEFAULT);
    double maxPoll = 0.0;
    size_t received = 0;
    for (auto _ : state) {
        CURLM* multi = curl_multi_init();
        CURL* easy = curl_easy_init();
        const std::string url = LargeServer().Url();
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &received);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, +[](char*, size_t size, size_t count, void* total) {
            *static_cast<size_t*>(total) += size * count;
            return size * count;
        });
        curl_multi_add_handle(multi, easy);
        int running = 1;
        for (int polls = 0; running > 0 && polls < 10'000'000; ++polls) {
            const auto start = std::chrono::steady_clock::now();
            curl_multi_perform(multi, &running);
            maxPoll = std::max(maxPoll, Ms(std::chrono::steady_clock::now() - start));
        }
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
        curl_multi_cleanup(multi);
    }
    state.counters["maxPollMs"] = maxPoll;
    state.counters["bytesPerAnswer"] = double(received) / double(state.iterations());
    curl_global_cleanup();
}
BENCHMARK(BM_PollLarge_CurlReadingAllThatArrived)->Unit(benchmark::kMillisecond)->Iterations(10);

// The game's client on the same answer: at most MAX_BYTES_PER_POLL a poll, the body cut at its cap.
void BM_PollLarge_HttpClient(benchmark::State& state) {
    if (!LargeServer().Ready()) return state.SkipWithError("no loopback server");
    Log::SetEcho(false);
    TestWorld world;
    HttpClient& http = HttpClient::Install(world);
    double maxPoll = 0.0;
    size_t received = 0;
    size_t mostBytes = 0;
    for (auto _ : state) {
        bool done = false;
        http.Get(LargeServer().Url(), 30.0, [&](const HttpResponse& r) {
            received += r.body.size();
            done = true;
        });
        for (int polls = 0; !done && polls < 10'000'000; ++polls) {
            const auto start = std::chrono::steady_clock::now();
            http.BeginFrame();
            maxPoll = std::max(maxPoll, Ms(std::chrono::steady_clock::now() - start));
            mostBytes = std::max(mostBytes, http.LastPollBytes());
        }
    }
    state.counters["maxPollMs"] = maxPoll;
    state.counters["maxPollBytes"] = double(mostBytes);
    state.counters["bytesPerAnswer"] = double(received) / double(state.iterations());
    Log::SetEcho(true);
}
BENCHMARK(BM_PollLarge_HttpClient)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace marimo
