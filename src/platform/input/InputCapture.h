#pragma once
// The seam between the player's input and a recording of it: every Input::Inject* call and every
// application pause, seen in the game's own canvas units, and the way to feed such events back.
//
// Canvas units: the 9 x 16 game viewport (Screen::Viewport) spans 0..CANVAS_WIDTH across and
// 0..CANVAS_HEIGHT down, origin top-left, whatever the window size. ToCanvas gives the simplest
// value that ToPixels maps back to the very same pixel value: a point of the 1/GRID_STEPS grid,
// else a float, else a double (which always does), so playing back on the same screen gives the
// game bit-identical input. With snapping on (a player's run), a finger's position is moved to
// the nearest grid point before the game sees it: far below a pixel, and cheap to record.
//
// A diverter (a playback) takes the player's own input meanwhile: Input's Inject* calls and the
// backend's background and foreground go to it, not to the game; Play still reaches the game.
//
// One listener at a time (a recorder); it hears events in injection order and a FrameLatched
// call each time Input latches a frame. Class-wide state; a new world forgets the listener.

#include <functional>

#include <glm/glm.hpp>

#include "platform/input/Input.h"

namespace marimo {

class World;

struct InputEvent {
    enum class Kind : unsigned char { Down, Move, Up, KeyDown, KeyUp, CancelAll, Pause, Resume };
    Kind kind = Kind::Move;
    int fingerId = 0;           // Down, Move, Up
    glm::dvec2 canvas{0.0};     // Down, Move, Up: canvas units
    Key key = Key::Left;        // KeyDown, KeyUp
};

class InputCaptureListener {
public:
    virtual ~InputCaptureListener() = default;
    virtual void OnInput(const InputEvent& event) = 0;
    // Input latched the events heard so far as one frame's.
    virtual void OnFrameLatched() = 0;
};

// Takes the player's own input instead of the game while a recording plays back: the game gets
// only what the recording says.
class InputDiverter {
public:
    virtual ~InputDiverter() = default;
    // A finger, a key, a cancel, or the application going to (Pause) or coming back from
    // (Resume) the background; positions in canvas units.
    virtual void OnPlayerInput(const InputEvent& event) = 0;
};

class InputCapture {
public:
    static constexpr float CANVAS_WIDTH = 1080.0f;
    static constexpr float CANVAS_HEIGHT = 1920.0f;
    static constexpr double GRID_STEPS = 8.0;

    // Not owned; null stops listening. The listener must outlive its registration.
    static void SetListener(InputCaptureListener* listener);
    static InputCaptureListener* Listener();

    // Not owned; null lets the player's input reach the game again. Play bypasses it.
    static void SetDiverter(InputDiverter* diverter);
    static InputDiverter* Diverter();

    // Snapping lasts until switched off or the listener is replaced.
    static void SetSnapping(bool on);

    static glm::dvec2 ToCanvas(glm::vec2 pixels);
    static glm::vec2 ToPixels(glm::dvec2 canvas);

    // Feeds one recorded event to the game as the backend would: through Input's Inject* calls,
    // or the world's application pause.
    static void Play(World& world, const InputEvent& event);

    // --- called by Input, InputSystem and the backend --------------------------------------
    // True when a diverter took this event of the player's: the caller drops it.
    static bool Divert(InputEvent::Kind kind, int fingerId = 0, glm::vec2 pixels = {}, Key key = Key::Left);
    static void Heard(const InputEvent& event);
    // Returns the position the game is to use (snapped, or as it came).
    static glm::vec2 HeardFinger(InputEvent::Kind kind, int fingerId, glm::vec2 pixels);
    // The position the game is to use, nothing heard.
    static glm::vec2 Snapped(glm::vec2 pixels);
    static void HeardLatch();
    // While an application pause is being sent, the cancel it causes is part of it.
    static void SetInPause(bool inPause);
};

}  // namespace marimo
