#pragma once
// Runs the world against the wall clock of a Backend, targeting Application::TargetFrameRate()
// frames a second (60 unless the game sets another).
// While the application is in the background no frames run and the time spent there is not
// counted, so coming back resumes without a time jump.

namespace marimo {

class Backend;
class World;

class RealTimeDriver {
public:
    RealTimeDriver(World& world, Backend& backend) : world_(world), backend_(backend) {}
    // Runs until the player quits, the world asks to quit, or `maxFrames` frames (0 = no limit).
    void Run(unsigned long maxFrames = 0);

private:
    World& world_;
    Backend& backend_;
};

}  // namespace marimo
