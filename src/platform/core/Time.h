#pragma once
// The world's clock and the static Time facade over it.
// Game time follows the time scale; real time does not. A frame's time is capped at 1/3 s so a
// hitch never turns into a huge step. Inside a physics step DeltaTime() is the fixed step.

#include <cstdint>

namespace marimo {

class Clock {
public:
    static constexpr float kFixedDeltaTime = 0.02f;
    static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;

    float DeltaTime() const { return inPhysicsStep_ ? kFixedDeltaTime : deltaTime_; }
    float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
    float FixedDeltaTime() const { return kFixedDeltaTime; }
    float TimeScale() const { return timeScale_; }
    // Negative scales are refused (logged); 0 stops game time and physics.
    void SetTimeScale(float scale);
    double Time() const { return inPhysicsStep_ ? fixedTime_ : time_; }
    double RealTime() const { return realTime_; }
    double FixedTime() const { return fixedTime_; }
    // This frame's game time, also inside a physics step (where Time() is the fixed clock).
    double FrameTime() const { return time_; }
    uint64_t FrameCount() const { return frameCount_; }
    // Whether this frame moved game time (the time scale was above 0 when it began). Play's
    // per-frame steps (state machines, game-time waits, tweens) run only in such frames.
    bool GameTimeMoved() const { return deltaTime_ > 0.0f; }
    bool InPhysicsStep() const { return inPhysicsStep_; }

private:
    friend class World;
    void BeginFrame(float unscaledDeltaTime);
    // Takes one physics step out of the accumulator when it holds one.
    bool TakePhysicsStep();

    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    float timeScale_ = 1.0f;
    double time_ = 0.0;
    double realTime_ = 0.0;
    double fixedTime_ = 0.0;
    double accumulator_ = 0.0;
    uint64_t frameCount_ = 0;
    bool inPhysicsStep_ = false;
};

struct Time {
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float FixedDeltaTime();
    static float TimeScale();
    static void SetTimeScale(float scale);
    static double GameTime();
    static double RealTime();
    static uint64_t FrameCount();
};

}  // namespace marimo
