/*
 * Opens the SDL window and renderer, hands the renderer to the world's RenderSystem and turns SDL
 * events into injected input and pause changes. Events take two paths: the filter sees them as
 * they are raised and handles going to and from the background, then PollEvents drains the queue
 * through HandleEvent for quit, resizing, keys and pointers. The backgrounded_ flag carries news
 * from the first path to the driver, which collects it with TakeBackgrounded. The destructor still
 * uses the world, so the world must outlive the backend.
 */
#include "platform/backend/SdlBackend.h"

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include <SDL.h>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/InputCapture.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SdlGraphics.h"

#ifdef __EMSCRIPTEN__
// backend/web/browser.js: the ratio SDL reads through emscripten_get_device_pixel_ratio.
extern "C" void marimo_set_pixel_ratio_cap(double cap);
#endif

namespace marimo {

namespace {

// Works on key codes, not scan codes, so letters follow the user's keyboard layout. A phone's back
// button acts as Escape; a key not listed gives nullopt and is dropped by HandleEvent.
std::optional<Key> MapKey(SDL_Keycode code) {
    switch (code) {
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_w: return Key::W;
        case SDLK_a: return Key::A;
        case SDLK_s: return Key::S;
        case SDLK_d: return Key::D;
        case SDLK_SPACE: return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Enter;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return Key::Escape;
        case SDLK_p: return Key::P;
        default: return std::nullopt;
    }
}

// A variable set to an empty string counts as unset.
bool EnvSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

bool IsHeadlessDriver(const std::string& driver) { return driver == "offscreen" || driver == "dummy"; }

// Whether a video driver was asked of SDL, by the options (a hint) or by SDL's own variable.
bool DriverAsked() {
    // SDL_GetHint falls back to the environment variable of the same name, so one lookup covers
    // both ways of asking.
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return asked && *asked;
}

std::string DisplayName() {
    // The first one set is reported: with both present the message names the Wayland display.
    for (const char* name : {"WAYLAND_DISPLAY", "DISPLAY"})
        if (EnvSet(name)) return std::string(name) + "=" + std::getenv(name);
    return "(none named)";
}

}  // namespace

bool SdlBackend::DisplayAvailable(const std::string& videoDriver) {
#if defined(__linux__) && !defined(__ANDROID__)
    // These drivers show nothing on a screen, so asking for one means running without a window.
    if (IsHeadlessDriver(videoDriver)) return false;
    // kmsdrm draws to the screen without a display server, so it needs neither variable.
    if (!EnvSet("DISPLAY") && !EnvSet("WAYLAND_DISPLAY") && videoDriver != "kmsdrm") return false;
#else
    (void)videoDriver;
#endif
    // Elsewhere there is nothing to check beforehand; the constructor throws if no window can be
    // had.
    return true;
}

// The destructor does not run when a constructor throws, so each failure below undoes what was
// started before it. Hints come first because SDL reads them while it starts or creates things.
SdlBackend::SdlBackend(World& world, const SdlBackendOptions& options) : world_(world) {
    // Fingers arrive as finger events only; a touch must not come again as a mouse press.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The same the other way round: a mouse press must not come again as a finger.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait");
    // Asks for linear filtering; SDL reads this as a texture is created.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
#ifdef __EMSCRIPTEN__
    // SDL sizes the canvas from the page's CSS box times the device pixel ratio, asked here.
    marimo_set_pixel_ratio_cap(options.maxPixelRatio);
#endif
    if (!options.videoDriver.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, options.videoDriver.c_str());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
        throw std::runtime_error(std::string("SdlBackend: cannot start video: ") + SDL_GetError());
    ownsSdl_ = true;
    // A display that is named but cannot be opened makes SDL fall back, without a word, to a
    // driver that draws nowhere: the game would run an invisible window until killed.
    if (std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        IsHeadlessDriver(driver) && !DriverAsked()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
        ownsSdl_ = false;
        throw std::runtime_error("SdlBackend: cannot open the display " + DisplayName() + " (SDL found only its " +
                                 driver + " driver)");
    }
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                               options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        // Copied before the cleanup, since further SDL calls may replace the error text.
        std::string error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
        ownsSdl_ = false;
        throw std::runtime_error("SdlBackend: cannot open a window: " + error);
    }
    Uint32 flags = SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    // -1 takes the first render driver that supports the flags.
    SDL_Renderer* renderer = SDL_CreateRenderer(window_, -1, flags);
    if (!renderer) {
        Log::Warning(std::string("SdlBackend: no accelerated renderer (") + SDL_GetError() + "), drawing in software");
        // The software renderer is created without vsync, whatever the options say.
        renderer = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) {
        std::string error = SDL_GetError();
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
        ownsSdl_ = false;
        throw std::runtime_error("SdlBackend: cannot create a renderer: " + error);
    }
    RenderSystem::Install(world_, std::make_unique<SdlGraphics>(renderer));
    // Set last, after everything that can throw, so a failed construction never leaves SDL holding
    // a pointer to a dead object.
    SDL_SetEventFilter(&SdlBackend::EventFilter, this);
}

SdlBackend::~SdlBackend() {
    // Removed first: destroying the window can raise events, and they must not reach a backend
    // being torn down.
    SDL_SetEventFilter(nullptr, nullptr);
    // The window takes its renderer with it, so the device must go first.
    if (auto* rs = RenderSystem::Find(world_)) rs->ReleaseGraphics();
    if (window_) SDL_DestroyWindow(window_);
    if (ownsSdl_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
}

int SdlBackend::EventFilter(void* self, SDL_Event* event) {
    auto* backend = static_cast<SdlBackend*>(self);
    // The result is not needed: returning 1 keeps the event queued either way, so HandleEvent sees
    // it as well.
    backend->LifecycleEvent(*event);
    return 1;
}

void SdlBackend::Background(bool away) {
    // While a recording plays back, the game is paused only by the recording.
    if (InputCapture::Divert(away ? InputEvent::Kind::Pause : InputEvent::Kind::Resume)) return;
    // Presses still down are cancelled before the pause, as their releases may never arrive while
    // the application is away.
    if (away) Input::InjectCancelAll();
    world_.SetApplicationPaused(away);
}

bool SdlBackend::LifecycleEvent(const SDL_Event& event) {
    // Handled here, as the event is raised: a phone may give the app no more time afterwards.
    switch (event.type) {
        case SDL_APP_WILLENTERBACKGROUND:
            Background(true);
            // Set even when Background diverted the event to a playback, so the driver still
            // leaves the time away out of its clock.
            backgrounded_ = true;
            return true;
        case SDL_APP_DIDENTERFOREGROUND:
            Background(false);
            return true;
        case SDL_WINDOWEVENT:
            // A minimized or hidden window counts as background. Losing focus does not: it only
            // cancels presses, in HandleEvent.
            if (event.window.event == SDL_WINDOWEVENT_MINIMIZED || event.window.event == SDL_WINDOWEVENT_HIDDEN) {
                Background(true);
                backgrounded_ = true;
                return true;
            }
            if (event.window.event == SDL_WINDOWEVENT_RESTORED || event.window.event == SDL_WINDOWEVENT_SHOWN) {
                Background(false);
                return true;
            }
            return false;
        default:
            return false;
    }
}

bool SdlBackend::HandleEvent(World& world, const SDL_Event& event) {
    // Sizes are read anew for each event, since a resize earlier in the same queue may have
    // changed them.
    int outW = 0, outH = 0, winW = 0, winH = 0;
    if (auto* rs = RenderSystem::Find(world); rs && rs->HasGraphics()) {
        outW = rs->GetGraphics().OutputWidth();
        outH = rs->GetGraphics().OutputHeight();
    }
    if (window_) SDL_GetWindowSize(window_, &winW, &winH);
    // Mouse positions come in window points; the game works in output pixels (high DPI).
    auto fromWindow = [&](int x, int y) {
        // With a window 400 points wide and an output of 800 pixels the scale is 2, so x = 100
        // becomes 200. An unknown size leaves the position unscaled.
        float sx = (winW > 0 && outW > 0) ? static_cast<float>(outW) / winW : 1.0f;
        float sy = (winH > 0 && outH > 0) ? static_cast<float>(outH) / winH : 1.0f;
        return glm::vec2(x * sx, y * sy);
    };
    // SDL gives finger positions as fractions of the window: x = 0.25 on an output 1080 wide
    // becomes 270.
    auto fromNormalized = [&](float x, float y) { return glm::vec2(x * outW, y * outH); };
    // Finger ids are 64-bit; keep them non-negative so none collides with the mouse (-1).
    auto finger = [](SDL_FingerID id) { return static_cast<int>(static_cast<unsigned long long>(id) & 0x7fffffff); };

    switch (event.type) {
        case SDL_QUIT:
            return false;
        case SDL_WINDOWEVENT:
            // Another window gets the releases from now on, so anything held would otherwise stay
            // down.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Input::InjectCancelAll();
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_RESIZED)
                if (auto* rs = RenderSystem::Find(world); rs && rs->HasGraphics())
                    if (auto* g = dynamic_cast<SdlGraphics*>(&rs->GetGraphics())) g->RefreshSize();
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // A held key sends repeated downs; only the first press and the release get through.
            if (event.key.repeat) break;
            if (auto key = MapKey(event.key.keysym.sym)) Input::InjectKey(*key, event.type == SDL_KEYDOWN);
            break;
        case SDL_MOUSEBUTTONDOWN:
            // The mouse plays a single finger with its left button; events SDL made from touches
            // are skipped, since the finger events already carry them.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            Input::InjectPointerDown(Input::MOUSE_FINGER, fromWindow(event.button.x, event.button.y));
            break;
        case SDL_MOUSEMOTION:
            // No button is checked here, so moves are injected while the mouse merely hovers too.
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            Input::InjectPointerMove(Input::MOUSE_FINGER, fromWindow(event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            Input::InjectPointerUp(Input::MOUSE_FINGER, fromWindow(event.button.x, event.button.y));
            break;
        case SDL_FINGERDOWN:
            Input::InjectPointerDown(finger(event.tfinger.fingerId), fromNormalized(event.tfinger.x, event.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            Input::InjectPointerMove(finger(event.tfinger.fingerId), fromNormalized(event.tfinger.x, event.tfinger.y));
            break;
        case SDL_FINGERUP:
            Input::InjectPointerUp(finger(event.tfinger.fingerId), fromNormalized(event.tfinger.x, event.tfinger.y));
            break;
        default:
            break;
    }
    return true;
}

bool SdlBackend::PollEvents(World& world) {
    // The game may change its mind at any time; the display follows on the next frame.
    bool keepAwake = Application::KeepScreenAwake();
    bool saverOn = SDL_IsScreenSaverEnabled() == SDL_TRUE;
    // Equal means out of step: awake wanted with the saver on, or not wanted with it off. SDL is
    // called only then, not every frame.
    if (keepAwake == saverOn) {
        if (keepAwake) SDL_DisableScreenSaver();
        else SDL_EnableScreenSaver();
    }
    SDL_Event event;
    bool keepRunning = true;
    // A quit does not stop the draining; it is remembered until the queue is empty.
    while (SDL_PollEvent(&event))
        if (!HandleEvent(world, event)) keepRunning = false;
    return keepRunning;
}

void SdlBackend::Present() {
    // Does nothing when the world draws through another kind of graphics. With vsync on, the wait
    // for the display happens here and counts in the driver's LastFrameSeconds, which shortens its
    // sleep.
    if (auto* rs = RenderSystem::Find(world_); rs && rs->HasGraphics())
        if (auto* g = dynamic_cast<SdlGraphics*>(&rs->GetGraphics())) SDL_RenderPresent(g->Renderer());
}

double SdlBackend::Now() {
    // The counter's frequency is fixed while the system runs, so it is read once.
    static const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    return static_cast<double>(SDL_GetPerformanceCounter()) / frequency;
}

// Reads and clears in one go, so a trip to the background is reported once.
bool SdlBackend::TakeBackgrounded() { return std::exchange(backgrounded_, false); }

void SdlBackend::Sleep(double seconds) {
    if (seconds <= 0.0) return;
    // Whole milliseconds, rounded down: 0.0125 s waits 12 ms, and anything under 1 ms becomes a
    // delay of 0.
    SDL_Delay(static_cast<Uint32>(seconds * 1000.0));
}

}  // namespace marimo
