#include "platform/input/InputSystem.h"

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/InputCapture.h"

namespace marimo {

InputSystem::InputSystem() { Input::Reset(); }

InputSystem& InputSystem::Install(World& world) {
    if (auto* s = world.GetSubsystem<InputSystem>()) return *s;
    InputSystem& s = world.AddSubsystem<InputSystem>();
    s.world_ = &world;
    return s;
}

InputSystem* InputSystem::Find(const World& world) { return world.GetSubsystem<InputSystem>(); }

void InputSystem::BeginFrame() {
    // Install sets world_; a system added without it falls back to the current world.
    World& w = world_ ? *world_ : World::Current();
    Input::BeginFrame(w.GetTime().UnscaledDeltaTime());
}

void InputSystem::ApplicationPause(bool paused) {
    InputEvent heard;
    heard.kind = paused ? InputEvent::Kind::Pause : InputEvent::Kind::Resume;
    InputCapture::Heard(heard);
    // Fingers lifted while the app was away never report their up; playing the pause back
    // cancels them again, so the cancel is not heard apart.
    InputCapture::SetInPause(true);
    if (paused) Input::InjectCancelAll();
    InputCapture::SetInPause(false);
}

}  // namespace marimo
