/*
 * Reads clip facts through the source, with empty or zero fallbacks, and numbers plays.
 */
#include "audio/SoundEffect.h"

#include <cmath>

namespace marimo {

std::string SoundEffect::Name() const {
    auto* s = Source();
    return s && s->clip() ? s->clip()->name() : std::string();
}

float SoundEffect::Length() const {
    auto* s = Source();
    return s && s->clip() ? s->clip()->length() : 0.0f;
}

float SoundEffect::PlaybackPosition() const {
    auto* s = Source();
    return s ? s->time() : 0.0f;
}

float SoundEffect::NormalisedTime() const {
    // Checked first, since dividing by infinity gives 0 or NaN.
    if (std::isinf(duration)) return 1.0f;
    if (duration <= 0.0f) return 0.0f;
    return time / duration;
}

void SoundEffect::TakeNewTicket() {
    // Shared by all players, so no two plays get the same ticket.
    static uint64_t next = 0;
    ticket_ = ++next;
}

}  // namespace marimo
