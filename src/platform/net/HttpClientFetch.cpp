// HttpClient's transport in the browser: the page's fetch (net/web/http.js), polled once per
// frame. The page times each request out, caps its body and aborts a dropped one, so the shared
// half sees the same endings as with libcurl; the browser follows redirects by its own rules.
// Bodies come into the program at most MAX_BYTES_PER_POLL a poll, oldest ending first, so
// callbacks keep the ending order.
#include "platform/net/HttpClient.h"

#include <algorithm>
#include <cmath>

#include "platform/net/internal/HttpTransfer.h"

extern "C" {
int marimo_http_start(const char* method, const char* url, const char* contentType, const char* body,
                      size_t bodyLength, double timeoutMs, double maxBytes);
int marimo_http_first_ended();
int marimo_http_kind(int id);
int marimo_http_status(int id);
size_t marimo_http_body_length(int id);
int marimo_http_body_truncated(int id);
void marimo_http_copy_body(int id, size_t offset, size_t length, char* to);
size_t marimo_http_message_length(int id);
void marimo_http_copy_message(int id, char* to, size_t capacity);
void marimo_http_drop(int id);
}

namespace marimo {

struct HttpClient::Transfer : TransferCore {
    int id = 0;           // the page's request, 0 once taken or never started
    size_t copied = 0;    // body bytes brought in so far
    bool sized = false;   // the body's room is made

    ~Transfer() override { Release(); }

    void Release() {
        if (id != 0) marimo_http_drop(id);
        id = 0;
    }
};

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() {
    running_.clear();
    ended_.clear();
}

std::unique_ptr<HttpClient::TransferCore> HttpClient::MakeTransfer() { return std::make_unique<Transfer>(); }

std::string HttpClient::Launch(TransferCore& core, const std::string& url, std::string body) {
    auto& t = static_cast<Transfer&>(core);
    // A time-out beyond a day is as good as a day (and within the browser timer's range).
    double timeoutMs = std::max(1.0, std::round(std::min(t.timeoutSeconds, 86400.0) * 1000.0));
    t.id = marimo_http_start(t.method.c_str(), url.c_str(), t.contentType.c_str(), body.data(), body.size(),
                             timeoutMs, double(MAX_BODY_BYTES));
    if (t.id == 0) return "the browser could not start the request";
    return {};
}

void HttpClient::Advance() {
    while (int id = marimo_http_first_ended()) {
        auto it = std::find_if(running_.begin(), running_.end(), [&](const std::unique_ptr<TransferCore>& t) {
            return static_cast<const Transfer&>(*t).id == id;
        });
        if (it == running_.end()) {
            marimo_http_drop(id);
            continue;
        }
        auto& t = static_cast<Transfer&>(**it);
        switch (marimo_http_kind(id)) {
            case 0: {
                if (!t.sized) {
                    t.response.status = marimo_http_status(id);
                    t.response.bodyTruncated = marimo_http_body_truncated(id) != 0;
                    t.response.body.resize(marimo_http_body_length(id));
                    t.sized = true;
                }
                size_t left = t.response.body.size() - t.copied;
                size_t room = MAX_BYTES_PER_POLL > pollBytes_ ? MAX_BYTES_PER_POLL - pollBytes_ : 0;
                size_t take = std::min(left, room);
                if (take > 0) marimo_http_copy_body(id, t.copied, take, t.response.body.data() + t.copied);
                t.copied += take;
                pollBytes_ += take;
                if (t.copied < t.response.body.size()) return;  // the rest in the next polls
                break;
            }
            case 1: t.FailTimedOut(); break;
            case 2: t.FailTooLarge(); break;
            default: {
                std::string message(marimo_http_message_length(id), '\0');
                marimo_http_copy_message(id, message.data(), message.size());
                message.resize(std::min(message.find('\0'), message.size()));
                t.Fail("failed: " + (message.empty() ? std::string("the browser gave no answer") : message));
                break;
            }
        }
        t.Release();
        ended_.push_back(std::move(*it));
        running_.erase(it);
    }
}

}  // namespace marimo
