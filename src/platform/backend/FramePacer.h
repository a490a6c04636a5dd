#pragma once
// Decides which of a display's callbacks run a frame when the display calls back faster than
// the game's target rate (a browser's animation frames at 90, 120 or 144 Hz): frames are due
// every target frame time, a quarter frame early still counts since callbacks wobble, and a
// frame more than a whole frame late starts the schedule again from it instead of bunching
// frames up to catch up. So a 90 Hz display runs two callbacks of three, a 120 Hz one every
// other, and a 60 Hz one every callback.

namespace marimo {

class FramePacer {
public:
    // True when a frame should run at `now` (seconds, any monotonic clock); it then counts as
    // run. `targetSeconds` <= 0 runs every callback.
    bool Due(double now, double targetSeconds);

private:
    double nextDue_ = 0.0;
    bool started_ = false;
};

}  // namespace marimo
