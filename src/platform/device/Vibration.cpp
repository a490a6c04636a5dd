#include "platform/device/Vibration.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/core/ClassState.h"
#include "platform/core/Log.h"

namespace marimo {

namespace {

// SDL's rumble on the first controller that has one.
class SdlRumble : public VibrationDevice {
public:
    explicit SdlRumble(SDL_GameController* controller) : controller_(controller) {}
    ~SdlRumble() override { SDL_GameControllerClose(controller_); }
    bool Available() const override { return true; }
    void Vibrate(float seconds, float strength) override {
        const auto level = static_cast<Uint16>(strength * 0xFFFF);
        SDL_GameControllerRumble(controller_, level, level, static_cast<Uint32>(seconds * 1000.0f));
    }

private:
    SDL_GameController* controller_;
};

// No way to buzz: every call is dropped, and the first one says so.
class NoVibration : public VibrationDevice {
public:
    NoVibration() { Log::Info("Vibration: this device cannot vibrate; the setting is hidden and buzzes are dropped"); }
    bool Available() const override { return false; }
    void Vibrate(float, float) override {}
};

std::unique_ptr<VibrationDevice> device;
const ClassReset vibrationReset([] { device.reset(); });

std::unique_ptr<VibrationDevice> Choose() {
    // Headless runs (tests, autoplay) never open input devices.
    const char* headless = std::getenv("MARIMO_HEADLESS");
    if (!(headless && std::string(headless) == "1") && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (!SDL_IsGameController(i)) continue;
            SDL_GameController* c = SDL_GameControllerOpen(i);
            if (c && SDL_GameControllerHasRumble(c)) return std::make_unique<SdlRumble>(c);
            if (c) SDL_GameControllerClose(c);
        }
    }
    return std::make_unique<NoVibration>();
}

VibrationDevice& Current() {
    if (!device) device = Choose();
    return *device;
}

}  // namespace

void Vibration::Install(std::unique_ptr<VibrationDevice> d) { device = std::move(d); }

bool Vibration::Available() { return Current().Available(); }

void Vibration::Vibrate(float seconds, float strength) {
    if (!(seconds > 0.0f)) return;
    Current().Vibrate(seconds, std::clamp(strength, 0.0f, 1.0f));
}

}  // namespace marimo
