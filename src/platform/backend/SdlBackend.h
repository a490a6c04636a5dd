#pragma once
// The desktop/phone backend over SDL2: a resizable, high-DPI window whose picture keeps 9 x 16
// (letterboxed), a vsynced renderer handed to the world's RenderSystem, and the events:
// quit, resize, keys, the mouse (finger -1) and fingers fed to Input, and the application
// lifecycle. Going to the background (or minimising the window) pauses the world at once,
// inside SDL's event filter, because a phone may give the app no more time after it; coming
// back resumes it.
//
// One backend per process. Construction initialises SDL video and throws std::runtime_error
// with SDL's message when there is no display, or when the display named (DISPLAY,
// WAYLAND_DISPLAY) cannot be opened and SDL would fall back to its offscreen or dummy driver
// without being asked to (SdlBackendOptions::videoDriver, or SDL_VIDEODRIVER); the caller may
// then run headless.

#include <string>

#include "platform/backend/Backend.h"

struct SDL_Window;
union SDL_Event;

namespace marimo {

class World;

struct SdlBackendOptions {
    int width = 540;   // window size in screen coordinates
    int height = 960;
    std::string title = "Marimo Squad";
    bool vsync = true;
    // In the browser, the canvas's pixels per CSS pixel are at most this (devicePixelRatio
    // beyond it costs frames, not sharpness a player sees); 0 leaves the browser's ratio.
    float maxPixelRatio = 0.0f;
    // The SDL video driver asked for; empty: SDL's own choice.
    std::string videoDriver;
};

class SdlBackend : public Backend {
public:
    SdlBackend(World& world, const SdlBackendOptions& options = {});
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // True when a display can be used with that video driver ("": SDL's choice): it is not one
    // that draws nowhere and, on X11/Wayland, a display variable is set.
    static bool DisplayAvailable(const std::string& videoDriver = "");

    bool PollEvents(World& world) override;
    void Present() override;
    double Now() override;
    void Sleep(double seconds) override;
    bool TakeBackgrounded() override;

    SDL_Window* Window() const { return window_; }

    // Handles one event; public so the event handling can be driven in tests.
    bool HandleEvent(World& world, const SDL_Event& event);

private:
    static int EventFilter(void* self, SDL_Event* event);
    bool LifecycleEvent(const SDL_Event& event);
    // The application goes to the background (true) or comes back.
    void Background(bool away);

    World& world_;
    SDL_Window* window_ = nullptr;
    bool ownsSdl_ = false;
    bool backgrounded_ = false;  // since the last TakeBackgrounded
};

}  // namespace marimo
