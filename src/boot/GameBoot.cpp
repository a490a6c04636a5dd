/*
 * Starts the game in nested steps: Start calls Ready, Ready calls StartPlatform, and that calls
 * FindAssets first, so a bad asset folder stops everything before the platform is up. Each step
 * hands its BootedGame to the one above, which adds to it. Prepare takes the same path through
 * Ready and returns only the content.
 */
#include "boot/GameBoot.h"

#include <filesystem>
#include <system_error>

#include "content/GameContent.h"
#include "platform/assets/AssetRoot.h"
#include "platform/backend/Backend.h"
#include "platform/device/DisplayData.h"
#include "platform/backend/FrameStats.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/storage/Settings.h"

namespace marimo {

std::string GameBoot::FindAssets(const PlatformConfig& config, std::span<const char* const> files) {
    std::string root;
    try {
        root = config.assetRoot.empty() ? AssetRoot::Path() : config.assetRoot;
    } catch (const AssetRootError& e) {
        throw BootError(e.what());
    }
    // With an error code the check returns false instead of throwing, so a path that cannot be
    // examined also ends as a BootError.
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec))
        throw BootError("asset folder '" + root + "' does not exist" +
                        (files.empty() ? std::string() : std::string(" (it should hold ") + files[0] + ", ...)"));
    const std::string missing = AssetRoot::FirstMissing(root, files);
    if (!missing.empty()) throw BootError("asset folder '" + root + "' is incomplete: " + missing + " is missing");
    return root;
}

BootedGame GameBoot::StartPlatform(World& world, const BootOptions& options) {
    PlatformConfig platform = options.platform;
    // The checked folder goes into the copied configuration, so the display data and the platform
    // both use it.
    platform.assetRoot = FindAssets(platform, options.assetFiles);
    // Read before the window opens: it sizes the browser's canvas.
    platform.maxPixelRatio = DisplayData::LoadFile(platform.assetRoot).maxPixelRatio;
    Platform::Started started = Platform::Start(world, platform);
    if (options.measureFrames) FrameStats::Install(world);
    BootedGame game;
    game.backend = std::move(started.backend);
    game.headless = started.headless;
    return game;
}

BootedGame GameBoot::Ready(World& world, const BootOptions& options) {
    BootedGame game = StartPlatform(world, options);
    if (!options.settings.empty()) Settings::Shared().ReplaceAll(options.settings);
    // Every data file is read (strictly) before the first frame: a broken one stops here.
    game.content = GameContent::Load(world, AssetRoot::Path());
    // Needs the loaded content for its flow data, so it cannot move above the load.
    FlowHost::Start(world, options.flow, game.content->flow);
    game.content->RegisterScenes(world);
    // Checked after the scenes are registered, since before that the game's own names would be
    // unknown.
    if (!options.scene.empty() && !world.HasScene(options.scene))
        throw BootError("--scene: no scene named '" + options.scene + "'");
    return game;
}

BootedGame GameBoot::Start(World& world, const BootOptions& options) {
    BootedGame game = Ready(world, options);
    // Seeded after all loading, so random draws made during start-up cannot shift the run's
    // sequence.
    if (options.seed) Random::Seed(*options.seed);
    world.LoadScene(options.scene.empty() ? GameContent::BOOT_SCENE : options.scene);
    return game;
}

std::shared_ptr<GameContent> GameBoot::Prepare(World& world, const std::string& assetRoot) {
    BootOptions options;
    options.platform.assetRoot = assetRoot;
    options.flow.dev = true;
    return Ready(world, options).content;
}

}  // namespace marimo
