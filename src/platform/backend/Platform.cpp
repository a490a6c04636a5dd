/*
 * Start applies the folders, tries for a window and lets the outcome, not the request, decide
 * whether the systems are installed headless. OpenWindow turns a missing display or a
 * std::exception from the backend into a log line and a null result, so the run goes on. Start and
 * Install share InstallSystems, which keeps the order of the systems the same for both.
 */
#include "platform/backend/Platform.h"

#include <exception>
#include <string>

#include "platform/assets/AssetRoot.h"
#include "platform/audio/AudioSystem.h"
#include "platform/backend/SdlBackend.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/device/Vibration.h"
#include "platform/input/InputSystem.h"
#include "platform/nav/NavSystem.h"
#include "platform/net/HttpClient.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/AnimationSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UISystem.h"

namespace marimo {

namespace {

// The window, or null with the reason logged: the run goes on headless.
std::unique_ptr<Backend> OpenWindow(World& world, const PlatformConfig& config) {
    if (!SdlBackend::DisplayAvailable(config.videoDriver)) {
        Log::Info("marimo-squad: no display, running headless");
        return nullptr;
    }
    try {
        SdlBackendOptions window;
        window.maxPixelRatio = config.maxPixelRatio;
        window.videoDriver = config.videoDriver;
        return std::make_unique<SdlBackend>(world, window);
    } catch (const std::exception& e) {
        Log::Info(std::string("marimo-squad: ") + e.what() + "; running headless");
        return nullptr;
    }
}

void InstallSystems(World& world, bool headless, const std::string& audioDriver) {
    InputSystem::Install(world);
    // When a window opened, SdlBackend's constructor has already given this world a RenderSystem
    // that draws through the window's renderer.
    RenderSystem::Install(world);  // the screen UI measures itself against the drawing device
    UISystem::Install(world);
    PhysicsSystem::Install(world);
    NavSystem::Install(world);
    // A driver named in the configuration wins even headless; an empty one becomes "null" headless
    // and stays empty with a window.
    AudioSystem::Install(world, "", audioDriver.empty() && headless ? "null" : audioDriver);
    AnimationSystem::Install(world);
    HttpClient::Install(world);
    Vibration::AllowControllers(!headless);
}

}  // namespace

void Platform::UseFolders(const PlatformConfig& config) {
    if (!config.assetRoot.empty()) AssetRoot::Use(config.assetRoot);
    if (!config.dataFolder.empty()) Device::UseDataDirectory(config.dataFolder);
}

Platform::Started Platform::Start(World& world, const PlatformConfig& config) {
    UseFolders(config);
    Started started;
    // The window comes first, so that the drawing device is the window's.
    if (!config.headless) started.backend = OpenWindow(world, config);
    // A window that was asked for but failed to open leaves the pointer null and so counts as
    // headless too.
    started.headless = started.backend == nullptr;
    InstallSystems(world, started.headless, config.audioDriver);
    return started;
}

void Platform::Install(World& world) { InstallSystems(world, true, ""); }

}  // namespace marimo
