#pragma once
// Process-wide settings the game asks of the device at start-up: the frame rate the real-time
// loop aims at, and whether the screen may dim while playing. The backend applies them; headless
// runs keep their fixed 1/60 s frame whatever the target.

namespace marimo {

class Application {
public:
    static constexpr int DEFAULT_FRAME_RATE = 60;

    // Frames per second the window loop aims at; 0 or less means as fast as vsync allows.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);
    // Seconds one frame should last at the target rate (0 when there is no target).
    static double TargetFrameTime();

    // True keeps the display from dimming or locking while the game runs.
    static bool KeepScreenAwake();
    static void SetKeepScreenAwake(bool awake);
};

}  // namespace marimo
