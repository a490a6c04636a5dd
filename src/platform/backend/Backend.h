#pragma once
// What the real-time driver needs from a window system: events, presenting a frame and a clock.
// The SDL backend implements it; a backend owns its window and renderer.

namespace marimo {

class World;

class Backend {
public:
    virtual ~Backend() = default;
    // Handles pending window and input events; returns false when the player asked to quit.
    virtual bool PollEvents(World& world) = 0;
    // Shows the frame the world has drawn.
    virtual void Present() = 0;
    // Seconds since an arbitrary start, monotonic.
    virtual double Now() = 0;
    // Gives up the processor for about `seconds` (frame pacing).
    virtual void Sleep(double seconds) = 0;
    // True once after the application went to the background since the last call, even when it
    // has come back already (the frame clock must not count that time).
    virtual bool TakeBackgrounded() { return false; }
};

}  // namespace marimo
