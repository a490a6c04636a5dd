// marimo-showcase: the art showcase scene on its own, for looking at sprites, animation,
// particles and the screen widgets without the game. In a window until it is closed, or
// headless (fixed 1/60 s frames) with --headless or without a display.
//
//   marimo-showcase [--headless] [--frames N] [--screenshot FILE] [--assets DIR]
//
// Exit codes: 0 done; 1 a fault, or the screenshot could not be written; 2 a usage error or no
// asset folder.

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "ShowcaseScene.h"
#include "platform/assets/AssetRoot.h"
#include "platform/backend/HeadlessDriver.h"
#include "platform/backend/Platform.h"
#include "platform/backend/RealTimeDriver.h"
#include "platform/backend/PlatformConfig.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"

namespace {

struct ShowcaseOptions {
    bool headless = false;
    unsigned long frames = 0;  // 0: until the window closes (headless: one frame)
    std::string screenshot;
    std::string assets;
};

bool SaveScreenshot(marimo::RenderSystem& rs, const std::string& path) {
    if (rs.HasGraphics() && rs.GetGraphics().SavePng(path)) return true;
    std::fprintf(stderr, "marimo-showcase: could not write screenshot '%s'\n", path.c_str());
    return false;
}

int Run(const ShowcaseOptions& options) {
    marimo::PlatformConfig config;
    config.headless = options.headless;
    config.assetRoot = options.assets.empty() ? marimo::AssetRoot::Path() : options.assets;
    marimo::World world;
    // A window when one can open; else headless (the silent sound driver, an offscreen picture).
    marimo::Platform::Started started = marimo::Platform::Start(world, config);
    const bool headless = started.headless;
    std::unique_ptr<marimo::Backend> backend = std::move(started.backend);
    marimo::RenderSystem& rs = *marimo::RenderSystem::Find(world);
    marimo::ShowcaseScene::Register(world);
    world.LoadScene(marimo::ShowcaseScene::NAME);

    if (headless) {
        // Only the last frame is drawn.
        const unsigned long frames = options.frames == 0 ? 1 : options.frames;
        marimo::HeadlessDriver driver(world);
        driver.RunUntilQuit(frames - 1);
        world.SetDrawingEnabled(true);
        driver.StepFrames(1);
    } else {
        world.SetDrawingEnabled(true);
        marimo::RealTimeDriver(world, *backend).Run(options.frames);
        if (!options.screenshot.empty()) rs.DrawFrame();
    }
    if (!options.screenshot.empty() && !SaveScreenshot(rs, options.screenshot)) return 1;
    std::printf("{\"frames\": %llu, \"headless\": %s}\n",
                static_cast<unsigned long long>(world.GetTime().FrameCount()), headless ? "true" : "false");
    backend.reset();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    ShowcaseOptions options;
    CLI::App app("The art showcase of Marimo Squad: its drawing at work on one scene.", "marimo-showcase");
    app.add_flag("--headless", options.headless, "Run without a window (also without a display)");
    app.add_option("--frames", options.frames,
                   "Stop after N frames (headless: 1 by default; window: until closed)")
        ->type_name("N");
    app.add_option("--screenshot", options.screenshot, "Save the last frame as a PNG")->type_name("FILE");
    app.add_option("--assets", options.assets, "Asset folder (default: as the game finds it)")
        ->type_name("DIR");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : 2;
    }
    try {
        return Run(options);
    } catch (const marimo::AssetRootError& e) {
        std::fprintf(stderr, "marimo-showcase: %s\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "marimo-showcase: %s\n", e.what());
        return 1;
    }
}
