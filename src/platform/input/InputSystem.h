#pragma once
// Latches the injected input at the start of every frame (see Input). Installed once per world;
// Install is idempotent. A new InputSystem starts from blank input; pausing the app cancels
// every touch and key.

#include "platform/core/Subsystem.h"

namespace marimo {

class World;

class InputSystem : public Subsystem {
public:
    InputSystem();

    static InputSystem& Install(World& world);
    static InputSystem* Find(const World& world);

    void BeginFrame() override;
    void ApplicationPause(bool paused) override;

private:
    World* world_ = nullptr;
};

}  // namespace marimo
