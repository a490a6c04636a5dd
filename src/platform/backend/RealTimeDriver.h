#pragma once
// Runs the world against the wall clock of a Backend, targeting Application::TargetFrameRate()
// frames a second (60 unless the game sets another).
// While the application is in the background no frames run and the time spent there is not
// counted, so coming back resumes without a time jump.
//
// On the desktop Run loops until the run ends. In the browser the page owns the loop: the
// BrowserFrameDriver calls Step once per animation frame instead; both share Step.

namespace marimo {

class Backend;
class World;

class RealTimeDriver {
public:
    RealTimeDriver(World& world, Backend& backend);
    // Runs until the player quits, the world asks to quit, or `maxFrames` frames (0 = no limit).
    void Run(unsigned long maxFrames = 0);

    // One pass: the pending events, then one frame unless the application is in the background.
    // False once the run is over (the player or the world quit); no frame runs then.
    bool Step();
    // Seconds the last Step spent on its frame (0 when it ran none).
    double LastFrameSeconds() const { return lastFrameSeconds_; }
    // Frames run so far.
    unsigned long Frames() const { return frames_; }

private:
    World& world_;
    Backend& backend_;
    double last_ = 0.0;
    double lastFrameSeconds_ = 0.0;
    unsigned long frames_ = 0;
};

}  // namespace marimo
