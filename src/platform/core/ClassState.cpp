/*
 * Keeps one process-wide list of callbacks, which ClassReset constructors append to and RunAll
 * calls front to back.
 */
#include "platform/core/ClassState.h"

#include <stdexcept>
#include <vector>

namespace marimo {

namespace {
// A function-local static: registrations happen during static initialisation of other files.
std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}
// True during RunAll, where a push_back could reallocate the vector being looped over; the
// constructor throws instead.
bool running = false;
}  // namespace

ClassReset::ClassReset(std::function<void()> reset) {
    if (running) throw std::logic_error("ClassReset: registering a reset from inside a reset");
    if (!reset) throw std::invalid_argument("ClassReset: empty reset");
    Resets().push_back(std::move(reset));
}

void ClassReset::RunAll() {
    running = true;
    try {
        for (auto& r : Resets()) r();
    } catch (...) {
        // Left true, this would make later registrations throw.
        running = false;
        throw;
    }
    running = false;
}

size_t ClassReset::Count() { return Resets().size(); }

}  // namespace marimo
