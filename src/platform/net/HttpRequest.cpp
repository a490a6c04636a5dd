/*
 * Cancelling only sets a flag in the shared state; an empty or expired handle has none.
 */
#include "platform/net/HttpRequest.h"

namespace marimo {

void HttpRequest::Cancel() {
    if (auto s = state_.lock(); s && !s->finished) s->cancelled = true;
}

bool HttpRequest::Pending() const {
    auto s = state_.lock();
    return s && !s->cancelled && !s->finished;
}

}  // namespace marimo
