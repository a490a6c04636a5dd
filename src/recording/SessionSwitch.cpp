/*
 * Holds one pending request and an availability flag in function-local statics, which outlast any
 * world. A second Request replaces the first, and Take empties the slot as it reads it.
 */
#include "recording/SessionSwitch.h"

#include <utility>

namespace marimo {

namespace {

std::optional<NextSession>& Pending() {
    static std::optional<NextSession> next;
    return next;
}

bool& AvailableFlag() {
    static bool available = false;
    return available;
}

}  // namespace

void SessionSwitch::SetAvailable(bool available) { AvailableFlag() = available; }
bool SessionSwitch::Available() { return AvailableFlag(); }

void SessionSwitch::Request(NextSession next) { Pending() = std::move(next); }

std::optional<NextSession> SessionSwitch::Take() { return std::exchange(Pending(), std::nullopt); }

}  // namespace marimo
