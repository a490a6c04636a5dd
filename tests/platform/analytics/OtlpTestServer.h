#pragma once
// An OTLP/HTTP logs receiver on 127.0.0.1 for the analytics tests: POST /v1/logs records the
// body and answers the status set with SetStatus (200 at first). It can listen on a port
// chosen by an earlier server, so a test can take the receiver down and bring it back.

#include <httplib.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace marimo {

class OtlpTestServer {
public:
    struct Received {
        std::string body;
        std::string contentType;
        int answered = 0;
    };

    // port 0: any free port.
    explicit OtlpTestServer(int port = 0) {
        // One request per connection: a connection the client keeps would hold stop() back.
        server_.set_keep_alive_max_count(1);
        server_.Post("/v1/logs", [this](const httplib::Request& req, httplib::Response& res) {
            int status = status_.load();
            {
                std::lock_guard lock(mutex_);
                received_.push_back({req.body, req.get_header_value("Content-Type"), status});
            }
            res.status = status;
            size_t extra = bodyBytes_.load();
            res.set_content(extra > 0 ? std::string(extra, ' ') : std::string("{}"), "application/json");
        });
        port_ = port == 0 ? server_.bind_to_any_port("127.0.0.1") : (server_.bind_to_port("127.0.0.1", port) ? port : -1);
        if (port_ > 0) thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~OtlpTestServer() {
        if (!thread_.joinable()) return;
        while (!server_.is_running()) std::this_thread::yield();
        server_.stop();
        thread_.join();
    }

    int Port() const { return port_; }
    std::string Endpoint() const { return "http://127.0.0.1:" + std::to_string(port_); }
    void SetStatus(int status) { status_ = status; }
    // Answers carry this many bytes of body from now on (0: "{}").
    void SetBodyBytes(size_t bytes) { bodyBytes_ = bytes; }

    std::vector<Received> Requests() const {
        std::lock_guard lock(mutex_);
        return received_;
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = -1;
    std::atomic<int> status_ = 200;
    std::atomic<size_t> bodyBytes_ = 0;
    mutable std::mutex mutex_;
    std::vector<Received> received_;
};

}  // namespace marimo
