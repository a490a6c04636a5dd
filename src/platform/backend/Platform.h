#pragma once
// Readies the platform of a game world: applies the configuration (asset and data folders),
// opens the window when one is asked for, then installs every platform system in the order
// their frame work relies on: input is read first, then the drawing device exists before the
// screen UI routes this frame's presses against it; physics, navigation, sound, animation and
// the HTTP client follow. Safe to call twice; each system is installed once.
//
//   PlatformConfig config;  config.headless = false;
//   Platform::Started started = Platform::Start(world, config);   // started.backend: the window
//
// Without a window drawing goes to an offscreen surface.

#include <memory>

#include "platform/backend/Backend.h"
#include "platform/backend/PlatformConfig.h"

namespace marimo {

class World;

class Platform {
public:
    struct Started {
        std::unique_ptr<Backend> backend;  // the window; null headless
        bool headless = true;              // also when a window was asked for and none opened
    };

    // Applies the folders, opens a window when one is asked for and a display can be opened
    // (otherwise says why in one info line and runs headless), then installs every system.
    static Started Start(World& world, const PlatformConfig& config);
    // Every system of a headless run, with the folders as they are (tests, tools).
    static void Install(World& world);
    // Makes the configuration's folders the process's (those given; empty ones stay as set).
    static void UseFolders(const PlatformConfig& config);
};

}  // namespace marimo
