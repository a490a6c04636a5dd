// The marimo-squad executable: the game in a window, or headless (fixed 1/60 s frames as fast
// as the machine allows) with --headless, or when no display can be opened. `--help` lists the
// options (Options.h).
//
// Exit codes: 0 done; 1 a fault in the program (or the screenshot could not be written);
// 2 a usage error, or assets that are missing or broken (one line naming what and where).

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "AssetManifest.h"
#include "Options.h"
#include "combat/MainThreadDispatcher.h"
#include "content/ShowcaseScene.h"
#include "platform/assets/AssetRoot.h"
#include "platform/assets/DataError.h"
#include "platform/backend/HeadlessDriver.h"
#include "platform/backend/Platform.h"
#include "platform/backend/RealTimeDriver.h"
#include "platform/backend/SdlBackend.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"

namespace {

// Bad input from the user or the asset folder: exit 2 with its message, no stack trace.
struct UserError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The asset folder this run uses, checked against the files the game was built with.
std::string FindAssets(const marimo::Options& options) {
    std::string root;
    try {
        root = options.assets.empty() ? marimo::AssetRoot::Path() : options.assets;
    } catch (const marimo::AssetRootError& e) {
        throw UserError(e.what());
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec)) {
        auto files = marimo::AssetManifest();
        throw UserError("asset folder '" + root + "' does not exist" +
                        (files.empty() ? std::string() : std::string(" (it should hold ") + files[0] + ", ...)"));
    }
    std::string missing = marimo::AssetRoot::FirstMissing(root, marimo::AssetManifest());
    if (!missing.empty()) throw UserError("asset folder '" + root + "' is incomplete: " + missing + " is missing");
    return root;
}

bool SaveScreenshot(marimo::RenderSystem& rs, const std::string& path) {
    if (!rs.HasGraphics() || !rs.GetGraphics().SavePng(path)) {
        std::fprintf(stderr, "marimo-squad: could not write screenshot '%s'\n", path.c_str());
        return false;
    }
    return true;
}

int Run(marimo::Options options) {
    marimo::AssetRoot::Use(FindAssets(options));
    if (const char* env = std::getenv("MARIMO_HEADLESS"); env && std::strcmp(env, "1") == 0) options.headless = true;
    const bool screenshot = !options.screenshot.empty();

    marimo::World world;
    std::unique_ptr<marimo::SdlBackend> backend;
    bool headless = options.headless;
    if (!headless) {
        if (!marimo::SdlBackend::DisplayAvailable()) {
            marimo::Log::Info("marimo-squad: no display, running headless");
            headless = true;
        } else {
            try {
                backend = std::make_unique<marimo::SdlBackend>(world);
            } catch (const std::exception& e) {
                marimo::Log::Info(std::string("marimo-squad: ") + e.what() + "; running headless");
                headless = true;
            }
        }
    }
    // Headless runs use the silent sound driver; drawing still has an offscreen device, so
    // sprites load the same way.
    if (headless) setenv("MARIMO_HEADLESS", "1", 1);
    marimo::Platform::Install(world);
    // The global routine runner (timers, time stop) appears right after the first scene.
    marimo::MainThreadDispatcher::Install(world);
    marimo::RenderSystem& rs = *marimo::RenderSystem::Find(world);

    marimo::ShowcaseScene::Register(world);
    world.LoadScene(marimo::ShowcaseScene::NAME);

    // A screenshot is of a drawn frame, so a screenshot run runs at least one.
    uint64_t ran = 0;
    if (headless) {
        uint64_t frames = options.frames.value_or(marimo::Options::DEFAULT_HEADLESS_FRAMES);
        if (screenshot && frames == 0) frames = 1;
        marimo::HeadlessDriver driver(world);
        // Only the last frame is drawn, and only for a screenshot.
        ran = driver.RunUntilQuit(screenshot ? frames - 1 : frames);
        if (screenshot) {
            world.SetDrawingEnabled(true);
            if (!world.QuitRequested()) {
                driver.StepFrames(1);
                ++ran;
            } else {
                rs.DrawFrame();
            }
            if (!SaveScreenshot(rs, options.screenshot)) return 1;
        }
    } else {
        world.SetDrawingEnabled(true);
        marimo::RealTimeDriver driver(world, *backend);
        uint64_t frames = options.frames.value_or(0);
        if (screenshot && options.frames && frames == 0) frames = 1;
        // --frames 0 runs none; no --frames runs until the window closes.
        if (!options.frames || frames > 0) driver.Run(static_cast<unsigned long>(frames));
        ran = world.GetTime().FrameCount();
        if (screenshot) {
            rs.DrawFrame();
            if (!SaveScreenshot(rs, options.screenshot)) return 1;
        }
    }
    std::printf("{\"frames\": %llu, \"gameTime\": %.3f, \"headless\": %s}\n", static_cast<unsigned long long>(ran),
                world.GetTime().Time(), headless ? "true" : "false");
    backend.reset();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    marimo::Options options;
    if (std::optional<int> stop = marimo::ParseOptions(argc, argv, options)) return *stop;
    try {
        return Run(options);
    } catch (const UserError& e) {
        std::fprintf(stderr, "marimo-squad: %s\n", e.what());
        return 2;
    } catch (const marimo::DataError& e) {
        std::fprintf(stderr, "marimo-squad: %s\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "marimo-squad: %s\n", e.what());
        return 1;
    }
}
