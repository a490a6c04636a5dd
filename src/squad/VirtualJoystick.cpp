/*
 * Picks one steering source per call, the held joystick or else the raw axes, and never blends
 * them. The joystick found is cached between calls until a class-state reset.
 */
#include "squad/VirtualJoystick.h"

#include "platform/core/ClassState.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Joystick.h"

namespace marimo {

namespace {
Ref<Joystick> joystick;
const ClassReset joystickReset([] { joystick.Reset(); });
}  // namespace

Joystick* VirtualJoystick::FindJoystick() {
    if (!joystick) joystick = World::Current().FindObjectOfType<Joystick>();
    return joystick.Get();
}

glm::vec2 VirtualJoystick::JoystickAxis(glm::vec2 direction) {
    const float length = glm::length(direction);
    // A direction of (0.3, 0.4) has length 0.5 and becomes (0.6, 0.8). The test also keeps a zero
    // length out of the division.
    if (length > DEAD_ZONE) return direction / length;
    return glm::vec2(0.0f);
}

glm::vec2 VirtualJoystick::Axis() {
    Joystick* stick = FindJoystick();
    if (stick && stick->IsHeld()) return JoystickAxis(stick->Direction());
    return {Input::GetAxisRaw("Horizontal"), Input::GetAxisRaw("Vertical")};
}

float VirtualJoystick::GetAxis(std::string_view key) {
    return Input::GetAxisRaw(key);
}

}  // namespace marimo
