// HttpClient's transport on the desktop: libcurl's multi interface, advanced once per poll.
#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/net/internal/HttpTransfer.h"

namespace marimo {

namespace {

CURLM* Multi(void* multi) { return static_cast<CURLM*>(multi); }

}  // namespace

struct HttpClient::Transfer : TransferCore {
    CURLM* multi = nullptr;  // set while the easy handle is added to it
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Transfer() override { Release(); }

    void Release() {
        if (multi && easy) curl_multi_remove_handle(multi, easy);
        multi = nullptr;
        if (easy) curl_easy_cleanup(easy);
        easy = nullptr;
        if (headers) curl_slist_free_all(headers);
        headers = nullptr;
    }

    static size_t Write(char* data, size_t size, size_t count, void* self) {
        auto& t = *static_cast<Transfer*>(self);
        size_t bytes = size * count;
        if (t.response.body.size() + bytes > MAX_BODY_BYTES) {
            t.bodyTooLarge = true;
            return 0;  // makes libcurl end the transfer with a write error
        }
        t.response.body.append(data, bytes);
        return bytes;
    }
};

HttpClient::HttpClient() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
}

HttpClient::~HttpClient() {
    // Transfers first: each must leave the multi handle before it is cleaned up.
    running_.clear();
    ended_.clear();
    if (multi_) curl_multi_cleanup(Multi(multi_));
    curl_global_cleanup();
}

std::unique_ptr<HttpClient::TransferCore> HttpClient::MakeTransfer() { return std::make_unique<Transfer>(); }

std::string HttpClient::Launch(TransferCore& core, const std::string& url, std::string body) {
    auto& t = static_cast<Transfer&>(core);
    if (!multi_) return "libcurl could not make its multi handle";
    t.easy = curl_easy_init();
    if (!t.easy) return "libcurl could not make a transfer";

    CURL* e = t.easy;
    // A time-out beyond a day is as good as a day, and keeps the milliseconds inside a long.
    long timeoutMs = std::max(1L, std::lround(std::min(t.timeoutSeconds, 86400.0) * 1000.0));
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(e, CURLOPT_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);  // signals would hit whatever thread the game runs
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    // No compression: libcurl would unpack an answer inside the poll that receives it, and a
    // small compressed body can unpack to megabytes (a whole frame's time). Without an
    // Accept-Encoding libcurl decodes nothing, and a body compressed unasked arrives as it came.
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, nullptr);
    curl_easy_setopt(e, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    curl_easy_setopt(e, CURLOPT_USERAGENT, ("MarimoSquad/" + Device::AppVersion()).c_str());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::Write);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    if (t.method == "POST") {
        t.headers = curl_slist_append(t.headers, ("Content-Type: " + t.contentType).c_str());
        t.headers = curl_slist_append(t.headers, "Expect:");  // no extra round trip before the body
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
        curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, body.c_str());
    } else {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }
    if (CURLMcode code = curl_multi_add_handle(Multi(multi_), e); code != CURLM_OK)
        return std::string("libcurl could not start the transfer: ") + curl_multi_strerror(code);
    t.multi = Multi(multi_);
    return {};
}

void HttpClient::Advance() {
    int stillRunning = 0;
    if (CURLMcode code = curl_multi_perform(Multi(multi_), &stillRunning); code != CURLM_OK)
        Log::Error(std::string("HttpClient: libcurl could not advance the transfers: ") + curl_multi_strerror(code));
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(Multi(multi_), &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        auto it = std::find_if(running_.begin(), running_.end(), [&](const std::unique_ptr<TransferCore>& t) {
            return static_cast<const Transfer&>(*t).easy == msg->easy_handle;
        });
        if (it == running_.end()) continue;
        auto& t = static_cast<Transfer&>(**it);
        CURLcode result = msg->data.result;
        if (result == CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
            t.response.status = int(status);
        } else if (result == CURLE_OPERATION_TIMEDOUT) {
            t.FailTimedOut();
        } else if (t.bodyTooLarge) {
            t.FailTooLarge();
        } else {
            t.Fail(std::string("failed: ") + (t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(result)));
        }
        t.Release();
        ended_.push_back(std::move(*it));
        running_.erase(it);
    }
}

}  // namespace marimo
