// The marimo-squad executable: the game in a window, or headless (fixed 1/60 s frames as fast
// as the machine allows) with --headless, or when no display is available.
//
//   marimo-squad [--headless] [--frames N] [--screenshot FILE]

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "combat/MainThreadDispatcher.h"
#include "content/ShowcaseScene.h"
#include "platform/backend/HeadlessDriver.h"
#include "platform/backend/Platform.h"
#include "platform/backend/RealTimeDriver.h"
#include "platform/backend/SdlBackend.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"

namespace {

constexpr long DEFAULT_HEADLESS_FRAMES = 60;

void Usage() {
    std::fprintf(stderr,
                 "usage: marimo-squad [--headless] [--frames N] [--screenshot FILE]\n"
                 "  --headless         no window: fixed 1/60 s frames, as fast as possible\n"
                 "  --frames N         stop after N frames (headless default %ld, window: until closed)\n"
                 "  --screenshot FILE  save the last frame as a PNG\n",
                 DEFAULT_HEADLESS_FRAMES);
}

bool ParseCount(const char* text, long& out) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!end || *end != '\0' || v < 0) return false;
    out = v;
    return true;
}

bool SaveScreenshot(marimo::RenderSystem& rs, const std::string& path) {
    if (!rs.HasGraphics() || !rs.GetGraphics().SavePng(path)) {
        std::fprintf(stderr, "marimo-squad: could not write screenshot '%s'\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    bool headless = false;
    long frames = -1;
    std::string screenshot;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0) {
            headless = true;
        } else if (std::strcmp(argv[i], "--frames") == 0) {
            if (i + 1 >= argc || !ParseCount(argv[i + 1], frames)) {
                std::fprintf(stderr, "marimo-squad: --frames needs a whole number of frames\n");
                return 2;
            }
            ++i;
        } else if (std::strcmp(argv[i], "--screenshot") == 0) {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                std::fprintf(stderr, "marimo-squad: --screenshot needs a file name\n");
                return 2;
            }
            screenshot = argv[++i];
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            Usage();
            return 0;
        } else {
            std::fprintf(stderr, "marimo-squad: unknown option '%s'\n", argv[i]);
            Usage();
            return 2;
        }
    }
    if (const char* env = std::getenv("MARIMO_HEADLESS"); env && std::strcmp(env, "1") == 0) headless = true;

    try {
        marimo::World world;
        std::unique_ptr<marimo::SdlBackend> backend;
        if (!headless) {
            if (!marimo::SdlBackend::DisplayAvailable()) {
                marimo::Log::Info("marimo-squad: no display, running headless");
                headless = true;
            } else {
                try {
                    backend = std::make_unique<marimo::SdlBackend>(world);
                } catch (const std::exception& e) {
                    marimo::Log::Warning(std::string("marimo-squad: ") + e.what() + "; running headless");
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

        long ran = 0;
        if (headless) {
            if (frames < 0) frames = DEFAULT_HEADLESS_FRAMES;
            marimo::HeadlessDriver driver(world);
            // Only the last frame is drawn, and only for a screenshot.
            long quiet = screenshot.empty() ? frames : frames - 1;
            ran = static_cast<long>(driver.RunUntilQuit(static_cast<uint64_t>(quiet > 0 ? quiet : 0)));
            if (!screenshot.empty()) {
                world.SetDrawingEnabled(true);
                if (frames > 0 && !world.QuitRequested()) {
                    driver.StepFrames(1);
                    ++ran;
                } else {
                    rs.DrawFrame();
                }
                if (!SaveScreenshot(rs, screenshot)) return 1;
            }
        } else {
            world.SetDrawingEnabled(true);
            marimo::RealTimeDriver driver(world, *backend);
            driver.Run(frames < 0 ? 0 : static_cast<unsigned long>(frames));
            ran = static_cast<long>(world.GetTime().FrameCount());
            if (!screenshot.empty()) {
                rs.DrawFrame();
                if (!SaveScreenshot(rs, screenshot)) return 1;
            }
        }
        std::printf("{\"frames\": %ld, \"gameTime\": %.3f, \"headless\": %s}\n", ran, world.GetTime().Time(),
                    headless ? "true" : "false");
        backend.reset();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "marimo-squad: %s\n", e.what());
        return 1;
    }
    return 0;
}
