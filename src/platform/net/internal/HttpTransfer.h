#pragma once
// What every HttpClient transfer carries whatever moves its bytes (libcurl on the desktop, the
// browser's fetch on the web). Each transport derives its own Transfer from this; the client's
// shared part validates, logs and calls back through it, so both transports answer alike.

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/net/HttpClient.h"

namespace marimo {

struct HttpClient::TransferCore {
    std::string method;
    std::string contentType;
    std::string logUrl;
    double timeoutSeconds = 0.0;
    Callback callback;
    Ref<Component> owner;
    bool hasOwner = false;
    bool bodyTooLarge = false;
    std::string redirectTo;  // a redirect not followed: where it pointed, cut for the log
    std::shared_ptr<HttpRequest::State> state = std::make_shared<HttpRequest::State>();
    HttpResponse response;

    virtual ~TransferCore() = default;

    bool Abandoned() const { return state->cancelled || (hasOwner && !owner); }

    // The start of every message about this request: "HttpClient: POST https://host/path".
    std::string Head() const { return "HttpClient: " + method + " " + logUrl; }
    // Ends without an answer: no status, no partial body, `error` saying why.
    void Fail(std::string why, bool timedOut = false);
    // Fail for a time-out, naming it.
    void FailTimedOut();
    // Fail for an answer over MAX_BODY_BYTES.
    void FailTooLarge();
};

// Seconds as a log line shows them ("0.2", "10").
std::string HttpSecondsText(double seconds);

}  // namespace marimo
