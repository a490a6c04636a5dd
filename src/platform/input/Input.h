#pragma once
// Static facade of the player's input: keys, the keyboard axes, the pointer and touches.
//
// Everything that produces input (the SDL backend, tests, the autoplay bot) goes through the
// Inject* calls; what the game reads is latched once per frame by the InputSystem's BeginFrame,
// so a frame sees one consistent picture: GetKeyDown/GetKeyUp and the Began/Ended phases are true
// for the one frame after the change, even when a press and release both fell between two frames.
// The mouse is finger -1 and is reported as a touch like any finger.
// Positions are output pixels, origin top-left, y down. State is class-wide.

#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace marimo {

enum class Key { Left, Right, Up, Down, W, A, S, D, Space, Enter, Escape, P };

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};       // output pixels, origin top-left, y down
    glm::vec2 deltaPosition{0.0f};  // since the last frame
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    static constexpr int MOUSE_FINGER = -1;

    // "Horizontal": Right/D minus Left/A; "Vertical": Up/W minus Down/S (screen up is +1).
    // Each is -1, 0 or 1, so a diagonal is (1, 1). Another name throws std::invalid_argument.
    static float GetAxisRaw(std::string_view axis);
    // The raw axis eased at 3 units per second of real time (snapping through 0 on a reversal).
    static float GetAxis(std::string_view axis);

    static bool GetKey(Key key);
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);

    // The primary pointer (the first touch, else where a pointer was last seen).
    static glm::vec2 PointerPosition();
    // Whether any finger or the mouse is down this frame.
    static bool PointerHeld();

    static int TouchCount();
    // 0 <= index < TouchCount(); otherwise throws std::out_of_range naming the index.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& Touches();

    // Off: only one finger at a time is reported (others are ignored until all are up).
    // On by default.
    static bool MultiTouchEnabled();
    static void SetMultiTouchEnabled(bool enabled);

    // --- injection (backend, tests, bot) ------------------------------------------------
    static void InjectKey(Key key, bool down);
    // A down for a finger already down moves it; a move or up for a finger not down is ignored.
    static void InjectPointerDown(int fingerId, glm::vec2 position);
    static void InjectPointerMove(int fingerId, glm::vec2 position);
    static void InjectPointerUp(int fingerId, glm::vec2 position);
    // Every finger and key goes up: touches end as Canceled (focus lost, app paused).
    static void InjectCancelAll();

    // Latches what was injected since the last call as this frame's input (InputSystem calls it).
    static void BeginFrame(float unscaledDeltaTime);
    // Forgets all input and settings (a new world).
    static void Reset();
};

const char* ToString(Key key);
const char* ToString(TouchPhase phase);

}  // namespace marimo
