#pragma once
// Runs the world against the wall clock of a Backend. The game's logic moves in fixed steps of
// HeadlessDriver::kFrameTime (1/60 s, the very frame a headless run uses), taken from an
// accumulator of wall time; each pass draws once, on its last step. So the game does the same
// whatever the display: a pass at the battery saver's 30 fps takes two steps and draws one,
// and a window run's input, filed per step, replays exactly headless.
//
// Passes aim at Application::TargetFrameRate() (60 unless the game sets another). After a stall
// a pass takes at most `maxCatchUpSteps` steps (times the speed) and lets the rest of the time
// go, so the game slows down rather than spiralling. While the application is in the background
// no steps run and the time spent there is not counted, so coming back resumes without a jump.
//
// On the desktop Run loops until the run ends. In the browser the page owns the loop: the
// BrowserFrameDriver calls Step once per animation frame instead; both share Step.

#include <functional>

namespace marimo {

class Backend;
class World;

class RealTimeDriver {
public:
    // Steps a pass may take to catch up after a stall, unless the game sets another.
    static constexpr int DEFAULT_MAX_CATCH_UP_STEPS = 4;

    RealTimeDriver(World& world, Backend& backend);
    // Runs until the player quits, the world asks to quit, or `maxSteps` steps (0 = no limit).
    void Run(unsigned long maxSteps = 0);

    // One pass: the pending events, then the steps the wall time since the last pass holds
    // (none in the background), the last one drawn and presented. False once the run is over
    // (the player or the world quit); no step runs then.
    bool Step();
    // Seconds the last Step spent on its steps and drawing (0 when it ran none).
    double LastFrameSeconds() const { return lastFrameSeconds_; }
    // Fixed steps (world frames) run so far.
    unsigned long Frames() const { return frames_; }
    // Passes that drew and presented a frame.
    unsigned long Presented() const { return presented_; }

    // 1 or more: game steps per second of wall time, as a multiple of 60 (a replay's fast
    // forward). The game's own time scale is left alone.
    void SetSpeed(int stepsPerStep);
    int Speed() const { return speed_; }
    // At least 1.
    void SetMaxCatchUpSteps(int steps);
    // Held: no steps and no drawing, and the time meanwhile does not count, as in the background
    // (a playback whose player went away: the game itself is not paused).
    void SetHeld(bool held) { held_ = held; }
    bool Held() const { return held_; }
    // No pass runs the steps beyond `steps` in all (0 = no limit); Run sets it.
    void SetStepLimit(unsigned long steps) { stepLimit_ = steps; }

    // Called around every fixed step (a recorder files input per step; a replay feeds it).
    // Either may be empty.
    void SetStepHooks(std::function<void()> before, std::function<void()> after);

private:
    World& world_;
    Backend& backend_;
    double last_ = 0.0;
    double accumulator_ = 0.0;
    bool started_ = false;
    double lastFrameSeconds_ = 0.0;
    bool lastPassStepped_ = false;
    bool held_ = false;
    unsigned long frames_ = 0;
    unsigned long presented_ = 0;
    int speed_ = 1;
    int maxCatchUpSteps_ = DEFAULT_MAX_CATCH_UP_STEPS;
    unsigned long stepLimit_ = 0;
    std::function<void()> beforeStep_, afterStep_;
};

}  // namespace marimo
