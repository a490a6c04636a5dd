/*
 * Keeps a schedule that moves on by whole target times, so one early or late callback does not
 * shift later frames.
 */
#include "platform/backend/FramePacer.h"

namespace marimo {

bool FramePacer::Due(double now, double targetSeconds) {
    if (targetSeconds <= 0.0) return true;
    if (started_ && now < nextDue_ - targetSeconds * 0.25) return false;
    nextDue_ = started_ ? nextDue_ + targetSeconds : now + targetSeconds;
    if (nextDue_ < now) nextDue_ = now + targetSeconds;
    started_ = true;
    return true;
}

}  // namespace marimo
