#pragma once
// A handle to one request of the HttpClient. Copyable and cheap; it does not own the request,
// and it reads as not pending once the request is answered, cancelled or its client is gone.
// Main thread only.

#include <memory>

namespace marimo {

class HttpRequest {
public:
    // An empty handle: never pending; Cancel does nothing.
    HttpRequest() = default;

    // The callback will never be called; the transfer is dropped at the client's next poll.
    // Allowed at any time, also from inside another request's callback; does nothing once the
    // request is answered or cancelled.
    void Cancel();
    // Neither answered (callback called or skipped) nor cancelled, and its client still exists.
    bool Pending() const;

private:
    friend class HttpClient;
    struct State {
        bool cancelled = false;
        bool finished = false;
    };
    explicit HttpRequest(std::weak_ptr<State> state) : state_(std::move(state)) {}

    std::weak_ptr<State> state_;
};

}  // namespace marimo
