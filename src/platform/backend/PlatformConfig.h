#pragma once
// How the platform runs this process: whether it opens a window, where the assets and the
// stored data are, which drivers it asks for. The executable fills it from its options and the
// environment a user sets (MARIMO_HEADLESS, MARIMO_ASSETS, MARIMO_DATA_DIR, SDL_VIDEODRIVER),
// reading them once; tests and benchmarks fill it in code. The default opens nothing: no
// window, no speaker, no controller.

#include <string>

namespace marimo {

struct PlatformConfig {
    // No window: drawing goes to an offscreen surface, sound to OpenAL's null driver and no
    // input device is opened. A run that asks for a window and finds no display runs headless.
    bool headless = true;
    // The asset folder (data/, sprites/, sounds/, fonts/); empty: AssetRoot finds one.
    std::string assetRoot;
    // The folder for settings, the device id and the analytics outbox; empty: the system's
    // per-user folder for the game.
    std::string dataFolder;
    // The SDL video driver for the window (e.g. "x11", "wayland"); empty: SDL's own choice.
    std::string videoDriver;
    // The OpenAL Soft driver; empty: "null" headless, else OpenAL's own choice.
    std::string audioDriver;
    // In the browser, the canvas's most pixels per CSS pixel (display.json); 0: the browser's.
    float maxPixelRatio = 0.0f;
};

}  // namespace marimo
