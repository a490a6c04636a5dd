/*
 * Carries each request from call to callback as a heap-allocated Transfer. Get, Post and PostForm
 * all go through Start, which either attaches a libcurl easy handle to the shared multi handle and
 * lists the transfer in running_, or puts a refused one straight into ended_. Once per frame,
 * BeginFrame drops abandoned transfers, lets libcurl move bytes, shifts finished transfers to
 * ended_ and calls back what is there. A transfer and the HttpRequest handed to the caller share
 * one state object, through which a cancel reaches the transfer.
 */
#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"

namespace marimo {

namespace {

// The header stores the multi handle as void*, so it needs no curl.h; this casts it back.
CURLM* Multi(void* multi) { return static_cast<CURLM*>(multi); }

// Stream formatting keeps messages short: 2.5 prints as "2.5", where std::to_string would give
// "2.500000".
std::string SecondsText(double seconds) {
    std::ostringstream out;
    out << seconds;
    return out.str();
}

}  // namespace

// libcurl holds raw pointers to this object and its errorBuffer while the easy handle lives, so
// its address must not change. The lists hold it by unique_ptr; moving between them moves only the
// pointer.
struct HttpClient::Transfer {
    CURLM* multi = nullptr;  // set while the easy handle is added to it
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string method;
    std::string contentType;
    std::string logUrl;
    double timeoutSeconds = 0.0;
    Callback callback;
    Ref<Component> owner;
    // Tells "never had an owner" from "the owner is gone", since `owner` tests false in both
    // cases.
    bool hasOwner = false;
    bool bodyTooLarge = false;
    std::shared_ptr<HttpRequest::State> state = std::make_shared<HttpRequest::State>();
    HttpResponse response;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Transfer() { Release(); }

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

    bool Abandoned() const { return state->cancelled || (hasOwner && !owner); }

    // libcurl calls this for each piece of the body. A body of exactly 8388608 bytes (8 << 20)
    // still fits; the piece that would pass that is not stored, and bodyTooLarge lets CollectEnded
    // name the cause instead of a plain write error.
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

HttpClient& HttpClient::Install(World& world) {
    if (auto* c = world.GetSubsystem<HttpClient>()) return *c;
    return world.AddSubsystem<HttpClient>();
}

HttpClient* HttpClient::Find(const World& world) { return world.GetSubsystem<HttpClient>(); }

HttpRequest HttpClient::PostForm(std::string_view url, const FormFields& fields, double timeoutSeconds,
                                 Callback callback, Component* owner) {
    return Start("POST", url, EncodeForm(fields), timeoutSeconds, std::move(callback), owner,
                 "application/x-www-form-urlencoded");
}

HttpRequest HttpClient::Post(std::string_view url, std::string body, std::string_view contentType,
                             double timeoutSeconds, Callback callback, Component* owner) {
    return Start("POST", url, std::move(body), timeoutSeconds, std::move(callback), owner, contentType);
}

HttpRequest HttpClient::Get(std::string_view url, double timeoutSeconds, Callback callback, Component* owner) {
    return Start("GET", url, {}, timeoutSeconds, std::move(callback), owner);
}

HttpRequest HttpClient::Start(const char* method, std::string_view url, std::string body, double timeoutSeconds,
                              Callback callback, Component* owner, std::string_view contentType) {
    auto t = std::make_unique<Transfer>();
    t->method = method;
    t->contentType = contentType;
    t->logUrl = LoggableUrl(url);
    t->timeoutSeconds = timeoutSeconds;
    t->callback = std::move(callback);
    t->owner = owner;
    t->hasOwner = owner != nullptr;
    // Taken before any refusal, because `refuse` moves `t` away and the caller needs the handle
    // either way.
    HttpRequest handle(t->state);

    // Refusals answer at the next poll rather than throwing or logging here: the caller may be
    // a log subscriber, which runs under the log's lock.
    auto refuse = [&](std::string why) {
        // The message is built while `t` is still valid; after the push `t` is null, so every use
        // of `refuse` must return at once.
        t->response.error = "HttpClient: " + t->method + " " + t->logUrl + " refused: " + std::move(why);
        ended_.push_back(std::move(t));
        return handle;
    };
    // These checks run before any libcurl handle is made. The content type goes verbatim into a
    // header line, where a line break would start another header.
    std::string scheme = SchemeOf(url);
    if (t->contentType.find_first_of("\r\n") != std::string::npos) return refuse("the content type holds a line break");
    if (scheme.empty()) return refuse("the URL has no scheme (http:// or https:// expected)");
    if (scheme != "http" && scheme != "https")
        return refuse("scheme \"" + scheme + "\" is not supported (only http and https)");
    if (!std::isfinite(timeoutSeconds) || timeoutSeconds <= 0.0)
        return refuse("time-out must be a positive number of seconds, got " + SecondsText(timeoutSeconds));
    if (!multi_) return refuse("libcurl could not make its multi handle");
    t->easy = curl_easy_init();
    if (!t->easy) return refuse("libcurl could not make a transfer");

    CURL* e = t->easy;
    // A string_view need not end in a null character, which libcurl expects. libcurl copies the
    // string, so this local may die when Start returns.
    std::string urlText(url);
    // A time-out beyond a day is as good as a day, and keeps the milliseconds inside a long.
    long timeoutMs = std::max(1L, std::lround(std::min(timeoutSeconds, 86400.0) * 1000.0));
    curl_easy_setopt(e, CURLOPT_URL, urlText.c_str());
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(e, CURLOPT_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);  // signals would hit whatever thread the game runs
    // Zero would mean "no limit" to libcurl, hence the floor of 1: 0.0002 s rounds to 0 ms and
    // becomes 1, while 2.5 s gives 2500.
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    // No compression: libcurl would unpack an answer inside the poll that receives it, and a
    // small compressed body can unpack to megabytes (a whole frame's time). Without an
    // Accept-Encoding libcurl decodes nothing, and a body compressed unasked arrives as it came.
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, nullptr);
    curl_easy_setopt(e, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    curl_easy_setopt(e, CURLOPT_USERAGENT, ("MarimoSquad/" + Device::AppVersion()).c_str());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::Write);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    if (t->method == "POST") {
        t->headers = curl_slist_append(t->headers, ("Content-Type: " + t->contentType).c_str());
        t->headers = curl_slist_append(t->headers, "Expect:");  // no extra round trip before the body
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
        // The size must be set before COPYPOSTFIELDS: it tells libcurl how much to copy, so a body
        // with null bytes goes out whole. The copy is needed because `body` ends with this call.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
        curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, body.c_str());
    } else {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }
    if (CURLMcode code = curl_multi_add_handle(Multi(multi_), e); code != CURLM_OK)
        return refuse(std::string("libcurl could not start the transfer: ") + curl_multi_strerror(code));
    // Set only after the add succeeded, so that Release on a refused transfer does not try to
    // remove a handle that was never added.
    t->multi = Multi(multi_);
    running_.push_back(std::move(t));
    return handle;
}

// Abandoned transfers go first, so no work is spent on them. Deliver runs even with nothing in
// running_, since refusals wait in ended_.
void HttpClient::BeginFrame() {
    DropAbandoned();
    if (!running_.empty()) {
        int stillRunning = 0;
        if (CURLMcode code = curl_multi_perform(Multi(multi_), &stillRunning); code != CURLM_OK)
            Log::Error(std::string("HttpClient: libcurl could not advance the transfers: ") + curl_multi_strerror(code));
        CollectEnded();
    }
    Deliver();
}

// Erasing destroys the Transfer, whose destructor detaches it from the multi handle. The shared
// state is marked finished first, as no callback will follow.
void HttpClient::DropAbandoned() {
    std::erase_if(running_, [](const std::unique_ptr<Transfer>& t) {
        if (!t->Abandoned()) return false;
        t->state->finished = true;
        return true;
    });
}

void HttpClient::CollectEnded() {
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(Multi(multi_), &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        auto it = std::find_if(running_.begin(), running_.end(),
                               [&](const std::unique_ptr<Transfer>& t) { return t->easy == msg->easy_handle; });
        if (it == running_.end()) continue;
        Transfer& t = **it;
        HttpResponse& r = t.response;
        // Copied out because `msg` is no longer valid once Release removes the easy handle from
        // the multi handle.
        CURLcode result = msg->data.result;
        if (result == CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
            r.status = int(status);
        } else {
            // A partial answer is no answer.
            r.status = 0;
            r.body.clear();
            r.timedOut = result == CURLE_OPERATION_TIMEDOUT;
            std::string head = "HttpClient: " + t.method + " " + t.logUrl;
            if (r.timedOut)
                r.error = head + " timed out after " + SecondsText(t.timeoutSeconds) + " s";
            else if (t.bodyTooLarge)
                r.error = head + " failed: the answer is larger than " + std::to_string(MAX_BODY_BYTES) + " bytes";
            else
                r.error = head + " failed: " + (t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(result));
        }
        t.Release();
        ended_.push_back(std::move(*it));
        // Ends the life of the emptied slot; `it` must not be used after this. The Transfer itself
        // lives on in ended_.
        running_.erase(it);
    }
}

void HttpClient::Deliver() {
    // Callbacks may post (refusals land in ended_ for the next poll) or cancel others of the batch.
    std::vector<std::unique_ptr<Transfer>> batch;
    batch.swap(ended_);
    for (auto& t : batch) {
        // Checked at each transfer's turn, not once for the batch, so the first callback can still
        // cancel the third request.
        if (t->state->cancelled) continue;
        // Set before the callback, so code running inside it already finds the request finished.
        t->state->finished = true;
        const HttpResponse& r = t->response;
        if (!r.error.empty())
            Log::Warning(r.error);
        else if (r.status >= 400)
            Log::Warning("HttpClient: " + t->method + " " + t->logUrl + " answered " + std::to_string(r.status));
        // Tested again here because an earlier callback in the batch may have destroyed the owner.
        // The failure has been logged by then; only the callback is skipped.
        if (t->hasOwner && !t->owner) continue;
        if (!t->callback) continue;
        try {
            t->callback(r);
        } catch (...) {
            Log::Exception(std::current_exception());
        }
    }
}

// Abandoned transfers still in the lists are not counted. Deliver has already emptied ended_ into
// its batch, so a callback asking for this number sees neither itself nor the rest of that batch.
size_t HttpClient::PendingRequests() const {
    auto live = [](const std::unique_ptr<Transfer>& t) { return !t->Abandoned(); };
    return size_t(std::count_if(running_.begin(), running_.end(), live) +
                  std::count_if(ended_.begin(), ended_.end(), live));
}

// The fields (a, 1) and (b, x y) give "a=1&b=x+y". Testing `out` for the separator works even with
// an empty first name, since "=" is already there.
std::string HttpClient::EncodeForm(const FormFields& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        if (!out.empty()) out += '&';
        out += Device::EscapeURL(name);
        out += '=';
        out += Device::EscapeURL(value);
    }
    return out;
}

// Reads letters, digits, "+", "-" and "." up to the first colon, starting with a letter. "HTTPS:"
// gives "https", "a/b:c" gives nothing because the slash comes first, and "localhost:80" gives
// "localhost", which Start then refuses as unsupported.
std::string HttpClient::SchemeOf(std::string_view url) {
    if (url.empty() || !std::isalpha(static_cast<unsigned char>(url[0]))) return {};
    for (size_t i = 0; i < url.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        if (c == ':') {
            std::string scheme(url.substr(0, i));
            for (char& s : scheme) s = char(std::tolower(static_cast<unsigned char>(s)));
            return scheme;
        }
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return {};
    }
    return {};
}

// Query and fragment are cut first, so a slash or "@" inside them cannot mislead the later
// searches. For an authority of "u:p@host:81" the result keeps "host:81"; without a path,
// pathStart is the end of the string and nothing is appended.
std::string HttpClient::LoggableUrl(std::string_view url) {
    url = url.substr(0, url.find_first_of("?#"));
    size_t authority = url.find("://");
    if (authority == std::string_view::npos) return std::string(url);
    authority += 3;
    size_t pathStart = std::min(url.find('/', authority), url.size());
    std::string_view host = url.substr(authority, pathStart - authority);
    // The last "@" is the divider, so a password that itself contains "@" is removed whole.
    if (size_t at = host.rfind('@'); at != std::string_view::npos) host.remove_prefix(at + 1);
    return std::string(url.substr(0, authority)) + std::string(host) + std::string(url.substr(pathStart));
}

}  // namespace marimo
