#pragma once
// The world's HTTP client (libcurl's multi interface on the desktop, the browser's fetch on the
// web). Requests run while frames go on: BeginFrame advances every transfer without waiting on
// the network (name look-ups run on libcurl's resolver thread), then calls the callbacks of the
// requests that ended, on the main thread, in the order they ended. A callback never runs
// inside PostForm or Get.
//
// Only http and https URLs are accepted; a refused URL or a bad time-out answers at the next
// poll with `error` set, never by throwing, so a log subscriber may post (the exception
// reporter does). Redirects are followed, at most MAX_REDIRECTS of them and only to http and
// https (a POST stays a POST, except after a 303); one that is not followed (another scheme, too
// many, no Location) reaches the callback as its 3xx status (on the web the browser follows them
// itself and no script can stop it).
// An answer is read up to MAX_BODY_BYTES and at most MAX_BYTES_PER_POLL bytes per poll over all
// transfers, so a large answer spreads over frames instead of filling one.
// Failures (no answer, a status of 400 or more, or a redirect not followed, named with its
// status and location) are logged as warnings at the poll, with the URL cut to scheme, host and
// path: no user name, password, query or fragment, and never the form's fields. A cancelled
// request is not logged.
//
// Lifetimes: a request given an owner component calls back only while that owner lives; a
// destroyed owner drops the request at the next poll. When the client goes (with its world),
// running transfers are dropped and no callback is called.
// Main thread only. Callbacks may post, cancel and destroy objects, but must not remove the
// client. A throwing callback is logged and the others still run.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Subsystem.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"

namespace marimo {

class World;
class Component;

class HttpClient : public Subsystem {
public:
    // Name/value pairs of a form, sent in this order.
    using FormFields = std::vector<std::pair<std::string, std::string>>;
    using Callback = std::function<void(const HttpResponse& response)>;

    // An answer's body is read up to this; the rest is not read. A 2xx answer stays a success
    // (its body cut, `bodyTruncated` set); any other status over it is an error (a guard against
    // runaway bodies). Answers are never asked for compressed, and one compressed unasked is
    // passed on as it came (unpacking would happen inside a poll).
    static constexpr size_t MAX_BODY_BYTES = 8u << 20;
    // Bytes of answers taken in by one poll, over all transfers (one network read more at most
    // when the first read of a poll is larger): the rest waits for the next frames. At 60 frames
    // a second that is still 7.5 MiB/s.
    static constexpr size_t MAX_BYTES_PER_POLL = 128u << 10;
    // Redirects followed for one request.
    static constexpr long MAX_REDIRECTS = 5;

    HttpClient();
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The world's client, added on first use.
    static HttpClient& Install(World& world);
    // The world's client, or null.
    static HttpClient* Find(const World& world);

    // POSTs `fields` as application/x-www-form-urlencoded to `url`. The whole request (connect,
    // send, answer) must end within `timeoutSeconds` (> 0), else it answers with `timedOut`.
    // `callback` may be empty (the answer is dropped). With an `owner`, the callback runs only
    // while the owner lives.
    HttpRequest PostForm(std::string_view url, const FormFields& fields, double timeoutSeconds,
                         Callback callback, Component* owner = nullptr);
    // POSTs `body` as it stands with the given Content-Type (the analytics client's JSON);
    // as PostForm otherwise.
    HttpRequest Post(std::string_view url, std::string body, std::string_view contentType, double timeoutSeconds,
                     Callback callback, Component* owner = nullptr);
    // GETs `url`; as PostForm otherwise.
    HttpRequest Get(std::string_view url, double timeoutSeconds, Callback callback, Component* owner = nullptr);

    // Advances the transfers and calls back the ended ones.
    void BeginFrame() override;

    // Requests neither answered nor dropped yet (a quitting game may step frames until none).
    size_t PendingRequests() const;
    // Bytes of answers the last poll took in (for tests and the network benchmark).
    size_t LastPollBytes() const { return pollBytes_; }

    // The form body for `fields`: name=value pairs joined by "&", each escaped as by
    // Device::EscapeURL (a space becomes "+").
    static std::string EncodeForm(const FormFields& fields);
    // `url` fit for a log line: scheme, host, port and path; user name, password, query and
    // fragment are cut off.
    static std::string LoggableUrl(std::string_view url);
    // The URL's scheme in lower case ("https"), or empty when it has none.
    static std::string SchemeOf(std::string_view url);

private:
    struct TransferCore;  // platform/net/internal/HttpTransfer.h
    struct Transfer;      // the transport's own, derived from TransferCore

    HttpRequest Start(const char* method, std::string_view url, std::string body, double timeoutSeconds,
                      Callback callback, Component* owner, std::string_view contentType = {});
    void DropAbandoned();
    void Deliver();

    // The transport's part (HttpClient.cpp: libcurl; HttpClientFetch.cpp: the browser's fetch).
    static std::unique_ptr<TransferCore> MakeTransfer();
    // Starts `t` towards the validated `url`; the reason when it cannot, else empty.
    std::string Launch(TransferCore& t, const std::string& url, std::string body);
    // Moves the transfers that ended since the last poll from running_ to ended_, in ending order.
    void Advance();

    void* multi_ = nullptr;  // CURLM* (desktop only)
    size_t pollBytes_ = 0;
    std::vector<std::unique_ptr<TransferCore>> running_;
    std::vector<std::unique_ptr<TransferCore>> ended_;  // awaiting their callbacks, in ending order
};

}  // namespace marimo
