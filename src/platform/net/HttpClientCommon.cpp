// The transport-independent half of HttpClient: validation, the ending order, logging of
// failures and the callbacks, and the URL and form helpers.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/net/internal/HttpTransfer.h"

namespace marimo {

// Default stream formatting drops trailing zeros, so 10.0 reads "10" in a message where
// std::to_string would give "10.000000".
std::string HttpSecondsText(double seconds) {
    std::ostringstream out;
    out << seconds;
    return out.str();
}

// Turns the transfer into a failure in place. Moving it to ended_ stays with the caller, and the
// non-empty error is what makes Deliver log it as a failure.
void HttpClient::TransferCore::Fail(std::string why, bool timedOut) {
    // A partial answer is no answer.
    response.status = 0;
    response.body.clear();
    response.timedOut = timedOut;
    response.error = Head() + " " + std::move(why);
}

void HttpClient::TransferCore::FailTimedOut() {
    Fail("timed out after " + HttpSecondsText(timeoutSeconds) + " s", true);
}

void HttpClient::TransferCore::FailTooLarge() {
    Fail("failed: the answer is larger than " + std::to_string(MAX_BODY_BYTES) + " bytes");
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
    std::unique_ptr<TransferCore> t = MakeTransfer();
    // Filled in before any check, because a refused request goes through Deliver as well and needs
    // its callback, owner and log text there.
    t->method = method;
    t->contentType = contentType;
    t->logUrl = LoggableUrl(url);
    t->timeoutSeconds = timeoutSeconds;
    t->callback = std::move(callback);
    t->owner = owner;
    // Kept apart from the pointer so that Deliver can tell "never had an owner" from "the owner is
    // gone".
    t->hasOwner = owner != nullptr;
    // Taken now because t is moved into running_ or ended_ below.
    HttpRequest handle(t->state);

    // Refusals answer at the next poll rather than throwing or logging here: the caller may be
    // a log subscriber, which runs under the log's lock.
    auto refuse = [&](std::string why) {
        t->response.error = t->Head() + " refused: " + std::move(why);
        ended_.push_back(std::move(t));
        return handle;
    };
    std::string scheme = SchemeOf(url);
    // The type becomes part of a header line, where a line break would begin another header.
    if (t->contentType.find_first_of("\r\n") != std::string::npos) return refuse("the content type holds a line break");
    if (scheme.empty()) return refuse("the URL has no scheme (http:// or https:// expected)");
    if (scheme != "http" && scheme != "https")
        return refuse("scheme \"" + scheme + "\" is not supported (only http and https)");
    // NaN compares false with everything, so the sign test alone would let it through.
    if (!std::isfinite(timeoutSeconds) || timeoutSeconds <= 0.0)
        return refuse("time-out must be a positive number of seconds, got " + HttpSecondsText(timeoutSeconds));
    if (std::string why = Launch(*t, std::string(url), std::move(body)); !why.empty()) return refuse(std::move(why));
    running_.push_back(std::move(t));
    return handle;
}

// The count is reset before Advance, which adds to it. Deliver runs even with nothing in flight,
// since refusals go straight to ended_.
void HttpClient::BeginFrame() {
    DropAbandoned();
    pollBytes_ = 0;
    if (!running_.empty()) Advance();
    Deliver();
}

void HttpClient::DropAbandoned() {
    std::erase_if(running_, [](const std::unique_ptr<TransferCore>& t) {
        if (!t->Abandoned()) return false;
        // Set before the erase destroys the transfer, whose destructor withdraws it from the
        // transport.
        t->state->finished = true;
        return true;
    });
}

void HttpClient::Deliver() {
    // Callbacks may post (refusals land in ended_ for the next poll) or cancel others of the batch.
    std::vector<std::unique_ptr<TransferCore>> batch;
    // A callback's refused post appends to ended_, which would invalidate this loop's iterators if
    // it ran over ended_ itself. The batch also keeps each response alive while its callback reads
    // it.
    batch.swap(ended_);
    for (auto& t : batch) {
        // Tested per item, since an earlier callback in this batch may have cancelled this one. It
        // is then skipped without a log line.
        if (t->state->cancelled) continue;
        t->state->finished = true;
        const HttpResponse& r = t->response;
        // At most one warning per answer, the error first because Fail zeroes the status: 404
        // takes the second branch, 302 the third, 200 none.
        if (!r.error.empty())
            Log::Warning(r.error);
        else if (r.status >= 400)
            Log::Warning(t->Head() + " answered " + std::to_string(r.status));
        else if (r.status >= 300)
            Log::Warning(t->Head() + " answered " + std::to_string(r.status) +
                         (t->redirectTo.empty() ? std::string(" without a place to go")
                                                : " redirecting to " + t->redirectTo) +
                         ", not followed (only http and https, at most " + std::to_string(MAX_REDIRECTS) + " times)");
        // Comes after the logging, so a failure is still reported when its owner is gone.
        if (t->hasOwner && !t->owner) continue;
        if (!t->callback) continue;
        // An exception leaving this loop would destroy the rest of the batch with its callbacks
        // uncalled.
        try {
            t->callback(r);
        } catch (...) {
            Log::Exception(std::current_exception());
        }
    }
}

// Abandoned requests are left out even before they are swept. Inside a callback, the batch being
// delivered is not counted either.
size_t HttpClient::PendingRequests() const {
    auto live = [](const std::unique_ptr<TransferCore>& t) { return !t->Abandoned(); };
    return size_t(std::count_if(running_.begin(), running_.end(), live) +
                  std::count_if(ended_.begin(), ended_.end(), live));
}

std::string HttpClient::EncodeForm(const FormFields& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        // After one pair out holds at least "=", so this test works even for empty names: {a, "1
        // 2"}, {b, ""} gives "a=1+2&b=".
        if (!out.empty()) out += '&';
        out += Device::EscapeURL(name);
        out += '=';
        out += Device::EscapeURL(value);
    }
    return out;
}

// Reads up to the first colon and does not require "//", so "localhost:8080/x" yields "localhost",
// which Start refuses as unsupported.
std::string HttpClient::SchemeOf(std::string_view url) {
    if (url.empty() || !std::isalpha(static_cast<unsigned char>(url[0]))) return {};
    for (size_t i = 0; i < url.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        if (c == ':') {
            std::string scheme(url.substr(0, i));
            for (char& s : scheme) s = char(std::tolower(static_cast<unsigned char>(s)));
            return scheme;
        }
        // "/a:b" ends here at the slash, so a colon further on is not taken for a scheme's end.
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return {};
    }
    return {};
}

std::string HttpClient::LoggableUrl(std::string_view url) {
    // Cut first, so that a "://" or "@" inside a query cannot mislead the searches below.
    url = url.substr(0, url.find_first_of("?#"));
    size_t authority = url.find("://");
    if (authority == std::string_view::npos) return std::string(url);
    authority += 3;
    // Without a slash find gives npos, and the minimum makes the path empty.
    size_t pathStart = std::min(url.find('/', authority), url.size());
    std::string_view host = url.substr(authority, pathStart - authority);
    if (size_t at = host.rfind('@'); at != std::string_view::npos) host.remove_prefix(at + 1);
    return std::string(url.substr(0, authority)) + std::string(host) + std::string(url.substr(pathStart));
}

}  // namespace marimo
