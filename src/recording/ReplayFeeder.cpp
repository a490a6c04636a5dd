/*
 * Feeds the recorded events in stored order, each once, stopping at the first with a later frame.
 */
#include "recording/ReplayFeeder.h"

namespace marimo {

void ReplayFeeder::BeforeFrame(World& world, uint64_t frame) {
    const auto& events = recording_.events;
    while (next_ < events.size() && events[next_].frame <= frame) InputCapture::Play(world, events[next_++].event);
}

}  // namespace marimo
