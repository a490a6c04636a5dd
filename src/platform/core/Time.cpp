/*
 * Advances game, real and fixed time from one frame delta and banks scaled time for physics.
 * BeginFrame fills the accumulator, TakePhysicsStep empties it in fixed steps, and the static Time
 * functions read the current world's clock.
 */
#include "platform/core/Time.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace marimo {

void Clock::SetTimeScale(float scale) {
    // Negated so that NaN, which fails every comparison, is refused too.
    if (!(scale >= 0.0f)) {
        Log::Error("Time scale must be 0 or more, got " + std::to_string(scale));
        return;
    }
    timeScale_ = scale;
}

void Clock::BeginFrame(float unscaledDeltaTime) {
    float raw = std::max(0.0f, unscaledDeltaTime);
    realTime_ += raw;
    // Real time has already taken the uncapped value: a 0.5 s frame at scale 2 adds 0.5 to
    // realTime_ but about 0.667 to time_.
    unscaledDeltaTime_ = std::min(raw, kMaximumDeltaTime);
    deltaTime_ = unscaledDeltaTime_ * timeScale_;
    time_ += deltaTime_;
    accumulator_ += deltaTime_;
    ++frameCount_;
}

bool Clock::TakePhysicsStep() {
    // A small tolerance keeps 1/60 s frames from drifting a step late through rounding.
    if (accumulator_ + 1e-9 < kFixedDeltaTime) return false;
    // The remainder carries over: 0.05 s gives two steps and leaves 0.01.
    accumulator_ -= kFixedDeltaTime;
    fixedTime_ += kFixedDeltaTime;
    return true;
}

float Time::DeltaTime() { return World::Current().GetTime().DeltaTime(); }
float Time::UnscaledDeltaTime() { return World::Current().GetTime().UnscaledDeltaTime(); }
float Time::FixedDeltaTime() { return Clock::kFixedDeltaTime; }
float Time::TimeScale() { return World::Current().GetTime().TimeScale(); }
void Time::SetTimeScale(float scale) { World::Current().GetTime().SetTimeScale(scale); }
double Time::GameTime() { return World::Current().GetTime().Time(); }
double Time::RealTime() { return World::Current().GetTime().RealTime(); }
uint64_t Time::FrameCount() { return World::Current().GetTime().FrameCount(); }

}  // namespace marimo
