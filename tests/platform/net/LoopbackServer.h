#pragma once
// A small HTTP server on 127.0.0.1 (a port the system picks) running on its own thread, for
// the HTTP client's tests. Routes:
//   POST /form          records the request and answers 200 "received"
//   POST /large-form    the same for a form of any size (/form answers 413 past 8 KiB, as the
//                       HTTP library's form reader does)
//   GET  /status/<code> answers <code> with the body "status <code>"
//   any  /slow          records the request, then holds its answer until ReleaseSlow()
//   GET  /gzip-bomb     records the request and answers GzipOfZeros(BOMB_BYTES) with
//                       "Content-Encoding: gzip", asked for or not
//   any  /big/<code>    answers <code> with BIG_BYTES of zeros, streamed
//   any  /redirect/<code>?to=URL  records the request and answers <code> with "Location: URL"
//   any  /loop          records the request and redirects (307) to itself
// The test thread never sleeps: it steps frames while this thread serves.

// The library's layout-changing switches come from its pkg-config flags (see CMakeLists.txt).
#include <httplib.h>

#include <algorithm>
#include <condition_variable>

#include "platform/net/GzipBomb.h"
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace marimo {

class LoopbackServer {
public:
    struct Received {
        std::string method;
        std::string path;
        std::string body;
        std::string contentType;
        httplib::Params params;  // the form's fields as the server decodes them
        std::string acceptEncoding;
    };

    // What the bomb unpacks to: twice the client's cap on an answer.
    static constexpr size_t BOMB_BYTES = 16u << 20;
    // A large answer: well over the client's cap.
    static constexpr size_t BIG_BYTES = 100u << 20;

    static std::string GzipOfZeros(size_t count) { return marimo::GzipOfZeros(count); }

    LoopbackServer() {
        server_.Post("/form", [this](const httplib::Request& req, httplib::Response& res) {
            Record(req);
            res.set_content("received", "text/plain");
        });
        server_.Post("/large-form", [this](const httplib::Request& req, httplib::Response& res,
                                           const httplib::ContentReader& reader) {
            httplib::Request whole = req;
            reader([&whole](const char* data, size_t length) {
                whole.body.append(data, length);
                return true;
            });
            httplib::detail::parse_query_text(whole.body, whole.params);
            Record(whole);
            res.set_content("received", "text/plain");
        });
        server_.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("status " + std::string(req.matches[1]), "text/plain");
        });
        auto slow = [this](const httplib::Request& req, httplib::Response& res) {
            Record(req);
            std::unique_lock lock(mutex_);
            released_.wait(lock, [this] { return slowReleased_; });
            res.set_content("late", "text/plain");
        };
        server_.Get("/gzip-bomb", [this](const httplib::Request& req, httplib::Response& res) {
            Record(req);
            static const std::string bomb = GzipOfZeros(BOMB_BYTES);
            res.set_header("Content-Encoding", "gzip");
            res.set_content(bomb, "application/octet-stream");
        });
        auto big = [this](const httplib::Request& req, httplib::Response& res) {
            Record(req);
            res.status = std::stoi(req.matches[1]);
            res.set_content_provider(BIG_BYTES, "application/octet-stream",
                                     [](size_t offset, size_t length, httplib::DataSink& sink) {
                                         static const std::string zeros(64u << 10, '\0');
                                         (void)offset;
                                         return sink.write(zeros.data(), std::min(length, zeros.size()));
                                     });
        };
        server_.Get(R"(/big/(\d+))", big);
        server_.Post(R"(/big/(\d+))", big);
        auto redirect = [this](const httplib::Request& req, httplib::Response& res) {
            Record(req);
            res.status = std::stoi(req.matches[1]);
            res.set_header("Location", req.get_param_value("to"));
        };
        server_.Get(R"(/redirect/(\d+))", redirect);
        server_.Post(R"(/redirect/(\d+))", redirect);
        auto loop = [this](const httplib::Request& req, httplib::Response& res) {
            Record(req);
            res.status = 307;
            res.set_header("Location", "/loop");
        };
        server_.Get("/loop", loop);
        server_.Post("/loop", loop);
        server_.Get("/slow", slow);
        server_.Post("/slow", slow);
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ > 0) thread_ = std::thread([this] { server_.listen_after_bind(); });
    }

    ~LoopbackServer() {
        ReleaseSlow();
        if (!thread_.joinable()) return;
        while (!server_.is_running()) std::this_thread::yield();  // stop() only ends a running loop
        server_.stop();
        thread_.join();
    }

    // The port, or a value <= 0 when binding failed.
    int Port() const { return port_; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    // Lets every held and later /slow request answer.
    void ReleaseSlow() {
        {
            std::lock_guard lock(mutex_);
            slowReleased_ = true;
        }
        released_.notify_all();
    }

    std::vector<Received> Requests() const {
        std::lock_guard lock(mutex_);
        return received_;
    }
    size_t RequestCount(const std::string& path) const {
        std::lock_guard lock(mutex_);
        size_t n = 0;
        for (const auto& r : received_) n += r.path == path;
        return n;
    }

private:
    void Record(const httplib::Request& req) {
        std::lock_guard lock(mutex_);
        received_.push_back({req.method, req.path, req.body, req.get_header_value("Content-Type"), req.params,
                             req.has_header("Accept-Encoding") ? req.get_header_value("Accept-Encoding") : "(none)"});
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = -1;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool slowReleased_ = false;
    std::vector<Received> received_;
};

}  // namespace marimo
