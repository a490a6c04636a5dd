#pragma once
// The one way the game starts, for the executable (every mode), the autoplay, tests and
// benchmarks: the asset folder checked, the platform (a window when asked for, else headless),
// every data file read strictly, the flow host, the game's scenes, then the first scene.
//
//   BootOptions boot;  boot.platform.headless = false;  boot.flow.dev = true;
//   BootedGame game = GameBoot::Start(world, boot);
//
// A missing or incomplete asset folder, or an unknown first scene, is a BootError; a broken
// data file a DataError naming the file and place. Both mean "bad input" (the executable's
// exit 2), and nothing has been half-started: the world has loaded no scene.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "flow/FlowHost.h"
#include "platform/backend/Platform.h"
#include "platform/backend/PlatformConfig.h"

namespace marimo {

class World;
struct GameContent;

class BootError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct BootOptions {
    PlatformConfig platform;
    // The files a complete asset folder holds ('/'-separated, relative to it), checked before
    // anything is read; empty checks only that the folder exists.
    std::span<const char* const> assetFiles;
    FlowHostOptions flow;
    // The first scene (--scene); empty: the game's boot scene.
    std::string scene;
    // Seeds the random source just before the first scene (a seeded run); unset leaves it.
    std::optional<uint32_t> seed;
    // Stored settings put in place of the data folder's (in memory) before the content reads
    // them: a replay's, so the game reads what the recorded one read.
    std::vector<std::pair<std::string, std::variant<int, float>>> settings;
    // Measures every frame's work and period (FrameStats) from the start.
    bool measureFrames = false;
};

struct BootedGame {
    std::shared_ptr<GameContent> content;  // null for a platform-only start
    std::unique_ptr<Backend> backend;      // the window; null headless
    bool headless = true;
};

class GameBoot {
public:
    // The asset folder the configuration names, else the one AssetRoot finds, checked to hold
    // `files`: a BootError names the folder and the first file missing.
    static std::string FindAssets(const PlatformConfig& config, std::span<const char* const> files);

    // Every step, up to and including the first scene's load (it runs on the first frame).
    static BootedGame Start(World& world, const BootOptions& options);
    // Every step but the first scene: the caller loads one.
    static BootedGame Ready(World& world, const BootOptions& options);
    // The assets and the platform only (the display data read, the window opened): for a
    // world that shows something other than the game.
    static BootedGame StartPlatform(World& world, const BootOptions& options);

    // Ready, headless, as a development run (analytics only logged), from `assetRoot`: what
    // tests and benchmarks start from. Load a scene after.
    static std::shared_ptr<GameContent> Prepare(World& world, const std::string& assetRoot);
};

}  // namespace marimo
