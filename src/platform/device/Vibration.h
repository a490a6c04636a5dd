#pragma once
// Short buzzes for the player's hands. The device behind it is chosen once: the one a test
// installs, else in the browser its vibration API where it has one (Android, not iOS), else
// SDL's rumble when controllers are allowed and a connected one has it, else nothing at all (said once in the log,
// on the first buzz). Settings hide the switch where Available() is false.

#include <memory>

namespace marimo {

class VibrationDevice {
public:
    virtual ~VibrationDevice() = default;
    // Whether a buzz does anything here.
    virtual bool Available() const = 0;
    // `seconds` long, `strength` 0..1.
    virtual void Vibrate(float seconds, float strength) = 0;
};

class Vibration {
public:
    // Replaces the device (tests install a fake one); null goes back to choosing one.
    static void Install(std::unique_ptr<VibrationDevice> device);
    // Whether choosing may open a controller to rumble. Off until the platform of a run with a
    // window allows it (headless runs and test worlds never open input devices).
    static void AllowControllers(bool allow);
    static bool Available();
    // A buzz; strength is clamped to 0..1 and a non-positive length does nothing.
    static void Vibrate(float seconds, float strength);
};

}  // namespace marimo
