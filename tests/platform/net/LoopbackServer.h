#pragma once
// A small HTTP server on 127.0.0.1 (a port the system picks) running on its own thread, for
// the HTTP client's tests. Routes:
//   POST /form          records the request and answers 200 "received"
//   GET  /status/<code> answers <code> with the body "status <code>"
//   any  /slow          records the request, then holds its answer until ReleaseSlow()
//   GET  /gzip-bomb     records the request and answers GzipOfZeros(BOMB_BYTES) with
//                       "Content-Encoding: gzip", asked for or not
// The test thread never sleeps: it steps frames while this thread serves.

// The library's layout-changing switches come from its pkg-config flags (see CMakeLists.txt).
#include <httplib.h>

#include <array>
#include <condition_variable>
#include <cstdint>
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

    // A gzip stream of `count` zero bytes about 1/1000 of that size: one literal zero, then
    // copies of 258 bytes from one back, in one block of deflate's fixed codes.
    static std::string GzipOfZeros(size_t count) {
        std::string out = {'\x1f', '\x8b', 8, 0, 0, 0, 0, 0, 0, 3};
        uint32_t bits = 0;
        int used = 0;
        auto put = [&](uint32_t value, int n) {  // low bit first
            bits |= value << used;
            used += n;
            while (used >= 8) {
                out += static_cast<char>(bits & 0xFF);
                bits >>= 8;
                used -= 8;
            }
        };
        auto code = [&](uint32_t value, int n) {  // Huffman codes go high bit first
            for (int i = n - 1; i >= 0; --i) put((value >> i) & 1, 1);
        };
        put(1, 1);  // the last block
        put(1, 2);  // fixed codes
        size_t left = count;
        if (left > 0) {
            code(0x30, 8);  // literal 0
            --left;
        }
        while (left >= 258) {
            code(0xC5, 8);  // length 258
            code(0, 5);     // distance 1
            left -= 258;
        }
        for (; left > 0; --left) code(0x30, 8);
        code(0, 7);  // end of block
        if (used > 0) put(0, 8 - used);
        uint32_t crc = 0xFFFFFFFFu;
        std::array<uint32_t, 256> table{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
        for (size_t i = 0; i < count; ++i) crc = table[crc & 0xFF] ^ (crc >> 8);
        crc ^= 0xFFFFFFFFu;
        for (uint32_t v : {crc, static_cast<uint32_t>(count)})
            for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
        return out;
    }

    LoopbackServer() {
        server_.Post("/form", [this](const httplib::Request& req, httplib::Response& res) {
            Record(req);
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
