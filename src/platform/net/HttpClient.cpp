// HttpClient's transport on the desktop: libcurl's multi interface, advanced once per poll.
#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/net/internal/HttpTransfer.h"

namespace marimo {

namespace {

// The header stores the multi handle as void*, so it needs no curl.h; this casts it back.
CURLM* Multi(void* multi) { return static_cast<CURLM*>(multi); }

// `location` (the last answer's Location header) made absolute against where `easy` got to.
std::string Absolute(CURL* easy, const std::string& location) {
    std::string target = location;
    const char* base = nullptr;
    curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &base);
    if (CURLU* u = curl_url(); u && base) {
        char* joined = nullptr;
        if (curl_url_set(u, CURLUPART_URL, base, 0) == CURLUE_OK &&
            curl_url_set(u, CURLUPART_URL, location.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK &&
            curl_url_get(u, CURLUPART_URL, &joined, 0) == CURLUE_OK)
            target = joined;
        curl_free(joined);
        curl_url_cleanup(u);
    }
    return target;
}

}  // namespace

struct HttpClient::Transfer : TransferCore {
    CURLM* multi = nullptr;  // set while the easy handle is added to it
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    size_t* pollBytes = nullptr;  // the client's count for this poll
    bool paused = false;
    bool cut = false;  // a 2xx body reached the cap and the rest was left unread
    std::string location;  // the Location header of the latest answer, as sent
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Transfer() override { Release(); }

    // The order matters: the easy handle leaves the multi handle before it is cleaned up, and the
    // header list, which libcurl uses without copying, is freed last. Each pointer is nulled, so
    // the destructor can run this again after CollectEnded has.
    void Release() {
        if (multi && easy) curl_multi_remove_handle(multi, easy);
        multi = nullptr;
        if (easy) curl_easy_cleanup(easy);
        easy = nullptr;
        if (headers) curl_slist_free_all(headers);
        headers = nullptr;
    }

    static size_t Header(char* data, size_t size, size_t count, void* self) {
        auto& t = *static_cast<Transfer*>(self);
        std::string_view line(data, size * count);
        if (line.rfind("HTTP/", 0) == 0) t.location.clear();  // a new answer begins
        constexpr std::string_view kName = "location:";
        if (line.size() > kName.size() && std::equal(kName.begin(), kName.end(), line.begin(), [](char a, char b) {
                return a == std::tolower(static_cast<unsigned char>(b));
            })) {
            line.remove_prefix(kName.size());
            while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
            while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) line.remove_suffix(1);
            t.location = std::string(line.substr(0, 4096));
        }
        return size * count;
    }

    static size_t Write(char* data, size_t size, size_t count, void* self) {
        auto& t = *static_cast<Transfer*>(self);
        size_t bytes = size * count;
        // The poll's share is spent: libcurl keeps these bytes and hands them over again once
        // the next poll resumes the transfer. The first read of a poll always goes through.
        if (*t.pollBytes > 0 && *t.pollBytes + bytes > MAX_BYTES_PER_POLL) {
            t.paused = true;
            return CURL_WRITEFUNC_PAUSE;
        }
        *t.pollBytes += bytes;
        if (t.response.body.empty()) {
            // Room for the whole answer at once (up to the cap), so no poll copies a grown body.
            curl_off_t length = -1;
            curl_easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
            if (length > 0) t.response.body.reserve(size_t(std::min<curl_off_t>(length, curl_off_t(MAX_BODY_BYTES))));
        }
        if (t.response.body.size() + bytes > MAX_BODY_BYTES) {
            long status = 0;
            curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
            if (status >= 200 && status < 300) {
                t.response.body.append(data, MAX_BODY_BYTES - t.response.body.size());
                t.cut = true;
            } else {
                t.bodyTooLarge = true;
            }
            return 0;  // makes libcurl end the transfer with a write error; nothing more is read
        }
        t.response.body.append(data, bytes);
        return bytes;
    }
};

HttpClient::HttpClient() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    // May be null on failure. Start then refuses every request, so running_ stays empty and
    // BeginFrame never hands the null handle to libcurl.
    multi_ = curl_multi_init();
}

HttpClient::~HttpClient() {
    // Transfers first: each must leave the multi handle before it is cleaned up.
    running_.clear();
    // A refused transfer can still own an easy handle or header list, so these too must go before
    // curl_global_cleanup.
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
    // Redirects: a few, and to http and https only; a POST stays a POST after a 301 or 302 as
    // after a 307 or 308 (a 303 asks for a GET by definition).
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, MAX_REDIRECTS);
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    curl_easy_setopt(e, CURLOPT_POSTREDIR, long(CURL_REDIR_POST_301 | CURL_REDIR_POST_302));
    // No compression: libcurl would unpack an answer inside the poll that receives it, and a
    // small compressed body can unpack to megabytes (a whole frame's time). Without an
    // Accept-Encoding libcurl decodes nothing, and a body compressed unasked arrives as it came.
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, nullptr);
    curl_easy_setopt(e, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    curl_easy_setopt(e, CURLOPT_USERAGENT, ("MarimoSquad/" + Device::AppVersion()).c_str());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::Write);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::Header);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    t.pollBytes = &pollBytes_;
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
    // Transfers paused by the last poll's share go on (libcurl may hand over what it kept at once).
    for (auto& core : running_) {
        auto& t = static_cast<Transfer&>(*core);
        if (!t.paused) continue;
        t.paused = false;
        curl_easy_pause(t.easy, CURLPAUSE_CONT);
    }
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
        long status = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        if (status >= 300 && status < 400 && !t.location.empty()) t.redirectTo = LoggableUrl(Absolute(t.easy, t.location));
        if (result == CURLE_OK || (result == CURLE_WRITE_ERROR && t.cut)) {
            t.response.status = int(status);
            t.response.bodyTruncated = t.cut;
        } else if ((result == CURLE_TOO_MANY_REDIRECTS || result == CURLE_UNSUPPORTED_PROTOCOL) && status >= 300 &&
                   status < 400) {
            // A redirect not followed is the answer it was: its status reaches the callback.
            t.response.status = int(status);
            t.response.body.clear();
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
