/*
 * Sends a buzz to one device that is picked on first use and then kept. Vibration's calls go
 * through Current, which asks Choose for a device when there is none, so dropping the device is
 * enough to have it chosen again. The device and the controller permission are shared by the whole
 * process, with no lock around them.
 */
#include "platform/device/Vibration.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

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
        // Vibration::Vibrate has clamped strength to 0..1, so this fits 16 bits: 1 gives 65535 and
        // 0.5 gives 32767.
        const auto level = static_cast<Uint16>(strength * 0xFFFF);
        SDL_GameControllerRumble(controller_, level, level, static_cast<Uint32>(seconds * 1000.0f));
    }

private:
    SDL_GameController* controller_;
};

#ifdef __EMSCRIPTEN__
// The browser's vibration API: Android browsers have it, iOS Safari does not.
EM_JS(int, marimo_can_vibrate, (), { return (typeof navigator !== "undefined" && typeof navigator.vibrate === "function") ? 1 : 0; });
EM_JS(void, marimo_vibrate, (int ms), { try { navigator.vibrate(ms); } catch (e) {} });

class BrowserVibration : public VibrationDevice {
public:
    bool Available() const override { return true; }
    // Browsers take no strength: a weaker buzz is a shorter one.
    void Vibrate(float seconds, float strength) override {
        // 0.2 s at strength 0.5 lasts 100 ms; at 0.1 the floor of 0.25 applies and it lasts 50 ms.
        const int ms = static_cast<int>(seconds * 1000.0f * std::max(strength, 0.25f));
        // Under a millisecond truncates to 0, which the browser would take as a request to stop
        // the running buzz.
        if (ms > 0) marimo_vibrate(ms);
    }
};
#endif

// No way to buzz: every call is dropped, and the first one says so.
class NoVibration : public VibrationDevice {
public:
    NoVibration() { Log::Info("Vibration: this device cannot vibrate; the setting is hidden and buzzes are dropped"); }
    bool Available() const override { return false; }
    void Vibrate(float, float) override {}
};

std::unique_ptr<VibrationDevice> device;
bool controllersAllowed = false;
const ClassReset vibrationReset([] {
    device.reset();
    controllersAllowed = false;
});

std::unique_ptr<VibrationDevice> Choose() {
#ifdef __EMSCRIPTEN__
    if (marimo_can_vibrate()) return std::make_unique<BrowserVibration>();
    return std::make_unique<NoVibration>();
#else
    if (controllersAllowed && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (!SDL_IsGameController(i)) continue;
            SDL_GameController* c = SDL_GameControllerOpen(i);
            // The SdlRumble now owns the open controller and closes it when destroyed; one without
            // rumble is closed below.
            if (c && SDL_GameControllerHasRumble(c)) return std::make_unique<SdlRumble>(c);
            if (c) SDL_GameControllerClose(c);
        }
    }
    return std::make_unique<NoVibration>();
#endif
}

VibrationDevice& Current() {
    if (!device) device = Choose();
    return *device;
}

}  // namespace

void Vibration::Install(std::unique_ptr<VibrationDevice> d) { device = std::move(d); }

void Vibration::AllowControllers(bool allow) {
    if (allow == controllersAllowed) return;
    controllersAllowed = allow;
    // This also drops a device given to Install.
    device.reset();  // chosen again on the next use
}

bool Vibration::Available() { return Current().Available(); }

void Vibration::Vibrate(float seconds, float strength) {
    // Written as a negation so that NaN is turned away too.
    if (!(seconds > 0.0f)) return;
    Current().Vibrate(seconds, std::clamp(strength, 0.0f, 1.0f));
}

}  // namespace marimo
