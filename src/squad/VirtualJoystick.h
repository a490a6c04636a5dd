#pragma once
// The steering input of a frame. A held on-screen joystick wins: its direction past the dead
// zone (length 0.2) counts as full deflection, so the cursor moves at full speed or not at all.
// Whenever the joystick is not held (it is always in the scene, but only shown under a finger)
// the raw keyboard axes steer, unnormalised: a diagonal has length sqrt(2).

#include <glm/glm.hpp>
#include <string_view>

namespace marimo {

class Joystick;

class VirtualJoystick {
public:
    // Deflections up to this length give no movement.
    static constexpr float DEAD_ZONE = 0.2f;

    static glm::vec2 Axis();
    // The raw input axis of that name ("Horizontal", "Vertical").
    static float GetAxis(std::string_view key);

    // The on-screen joystick, looked up by kind while none is held; null when the scene has none.
    static Joystick* FindJoystick();
    // The joystick's contribution alone: normalised past the dead zone, zero inside it.
    static glm::vec2 JoystickAxis(glm::vec2 direction);
};

}  // namespace marimo
