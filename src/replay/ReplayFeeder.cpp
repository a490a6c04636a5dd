/*
 * Plays recorded events through a cursor that only moves forward, so frame numbers must rise;
 * events of a skipped frame play at the next call.
 */
#include "replay/ReplayFeeder.h"

#include <algorithm>

namespace marimo {

void ReplayFeeder::BeforeFrame(World& world, uint64_t frame) {
    const auto& events = recording_.events;
    while (next_ < events.size() && events[next_].frame <= frame) InputCapture::Play(world, events[next_++].event);
}

double ReplayFeeder::Progress(uint64_t frame) const {
    if (recording_.frames == 0) return 1.0;
    return std::min(1.0, static_cast<double>(frame) / static_cast<double>(recording_.frames));
}

}  // namespace marimo
