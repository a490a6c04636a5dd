/*
 * Stands between the sources of input and Input's state. Divert can hand an event to the diverter
 * and keep it from the game; the rest is reported to the listener through Heard and HeardFinger.
 * Finger positions travel in canvas units relative to the viewport, so Play can turn them back
 * into pixels for the current viewport and inject them again. Listener and diverter are plain
 * pointers that are not owned here, so each must be cleared before its object goes away.
 */
#include "platform/input/InputCapture.h"

#include <cmath>

#include "platform/core/ClassState.h"
#include "platform/core/World.h"
#include "platform/render/Screen.h"

namespace marimo {

namespace {

struct State {
    InputCaptureListener* listener = nullptr;
    InputDiverter* diverter = nullptr;
    bool playing = false;  // inside Play: the recording's input, never diverted
    bool inPause = false;
    bool snapping = false;
};

State& S() {
    static State state;
    return state;
}

const ClassReset captureReset([] { S() = State{}; });

// With origin 100, size 540 and a canvas size of 1080, canvas 540 becomes 100 + 540 * 540 / 1080 =
// pixel 370.
float PixelOf(double canvas, double origin, double size, double canvasSize) {
    return static_cast<float>(origin + canvas * size / canvasSize);
}

// Looks for a canvas value that PixelOf turns back into exactly this pixel, trying the rounded
// grid value first, then a float, then its neighbours. If none fits, the unrounded quotient is
// returned.
double CanvasOf(float pixel, double origin, double size, double canvasSize) {
    // An empty viewport would divide by zero below.
    if (size <= 0.0) return 0.0;
    const double exact = (static_cast<double>(pixel) - origin) * canvasSize / size;
    const double grid = std::round(exact * InputCapture::GRID_STEPS) / InputCapture::GRID_STEPS;
    if (PixelOf(grid, origin, size, canvasSize) == pixel) return grid;
    // A float within a few steps of the quotient (the mapping is monotonic).
    float guess = static_cast<float>(exact);
    if (PixelOf(guess, origin, size, canvasSize) == pixel) return guess;
    float down = guess, up = guess;
    for (int i = 0; i < 4; ++i) {
        down = std::nextafter(down, -INFINITY);
        up = std::nextafter(up, INFINITY);
        if (PixelOf(down, origin, size, canvasSize) == pixel) return down;
        if (PixelOf(up, origin, size, canvasSize) == pixel) return up;
    }
    return exact;
}

}  // namespace

void InputCapture::SetListener(InputCaptureListener* listener) {
    S().listener = listener;
    // Snapping ends with every change of listener, so SetSnapping(true) has to come after this
    // call.
    S().snapping = false;
}

void InputCapture::SetDiverter(InputDiverter* diverter) { S().diverter = diverter; }
InputDiverter* InputCapture::Diverter() { return S().diverter; }

bool InputCapture::Divert(InputEvent::Kind kind, int fingerId, glm::vec2 pixels, Key key) {
    State& s = S();
    // Played input goes through even while a diverter is set. True tells the caller to drop the
    // event.
    if (!s.diverter || s.playing) return false;
    InputEvent e;
    e.kind = kind;
    e.fingerId = fingerId;
    e.key = key;
    if (kind == InputEvent::Kind::Down || kind == InputEvent::Kind::Move || kind == InputEvent::Kind::Up)
        e.canvas = ToCanvas(pixels);
    s.diverter->OnPlayerInput(e);
    return true;
}

void InputCapture::SetSnapping(bool on) { S().snapping = on; }
InputCaptureListener* InputCapture::Listener() { return S().listener; }

glm::dvec2 InputCapture::ToCanvas(glm::vec2 pixels) {
    const PixelRect v = Screen::Viewport();
    return {CanvasOf(pixels.x, v.x, v.w, CANVAS_WIDTH), CanvasOf(pixels.y, v.y, v.h, CANVAS_HEIGHT)};
}

glm::vec2 InputCapture::ToPixels(glm::dvec2 canvas) {
    const PixelRect v = Screen::Viewport();
    return {PixelOf(canvas.x, v.x, v.w, CANVAS_WIDTH), PixelOf(canvas.y, v.y, v.h, CANVAS_HEIGHT)};
}

void InputCapture::Play(World& world, const InputEvent& e) {
    // The destructor restores the earlier value, so the flag is right again after a nested Play or
    // when an Inject call throws.
    struct Playing {
        bool before = S().playing;
        Playing() { S().playing = true; }
        ~Playing() { S().playing = before; }
    } playing;
    switch (e.kind) {
        case InputEvent::Kind::Down: Input::InjectPointerDown(e.fingerId, ToPixels(e.canvas)); break;
        case InputEvent::Kind::Move: Input::InjectPointerMove(e.fingerId, ToPixels(e.canvas)); break;
        case InputEvent::Kind::Up: Input::InjectPointerUp(e.fingerId, ToPixels(e.canvas)); break;
        case InputEvent::Kind::KeyDown: Input::InjectKey(e.key, true); break;
        case InputEvent::Kind::KeyUp: Input::InjectKey(e.key, false); break;
        case InputEvent::Kind::CancelAll: Input::InjectCancelAll(); break;
        case InputEvent::Kind::Pause: world.SetApplicationPaused(true); break;
        case InputEvent::Kind::Resume: world.SetApplicationPaused(false); break;
    }
}

void InputCapture::Heard(const InputEvent& event) {
    State& s = S();
    if (!s.listener) return;
    // InjectCancelAll produces exactly these two kinds; during a pause they are kept from the
    // listener, while other events still reach it.
    if (s.inPause && (event.kind == InputEvent::Kind::CancelAll || event.kind == InputEvent::Kind::KeyUp)) return;
    s.listener->OnInput(event);
}

glm::vec2 InputCapture::HeardFinger(InputEvent::Kind kind, int fingerId, glm::vec2 pixels) {
    if (!S().listener) return pixels;
    InputEvent e;
    e.kind = kind;
    e.fingerId = fingerId;
    e.canvas = ToCanvas(pixels);
    if (S().snapping) {
        e.canvas = glm::round(e.canvas * GRID_STEPS) / GRID_STEPS;
        // The game gets the pixels of the rounded canvas position, by the same mapping Play uses,
        // so with the same viewport a replay lands on the same pixels.
        pixels = ToPixels(e.canvas);
    }
    Heard(e);
    return pixels;
}

// Does the rounding of HeardFinger without reporting anything, because InjectPointerMove needs the
// final position before it can tell whether the move is worth hearing.
glm::vec2 InputCapture::Snapped(glm::vec2 pixels) {
    if (!S().listener || !S().snapping) return pixels;
    return ToPixels(glm::round(ToCanvas(pixels) * GRID_STEPS) / GRID_STEPS);
}

void InputCapture::HeardLatch() {
    if (S().listener) S().listener->OnFrameLatched();
}

void InputCapture::SetInPause(bool inPause) { S().inPause = inPause; }

}  // namespace marimo
