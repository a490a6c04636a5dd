#pragma once
// The scene the game opens until the real scenes exist: the drawing at work under a tilted
// camera (grass, marimos, enemies, coins, a totem, a spark burst, a flying shot with a trail).
// The screen widgets (a gauge over a marimo, a counter, a joystick) come from the UI side
// through the optional UI hook, so this scene needs nothing from the screen layer.

#include <functional>
#include <string>

#include "platform/core/Object.h"

namespace marimo {

class Camera;
class GameObject;
class World;

class ShowcaseScene {
public:
    static constexpr const char* NAME = "Showcase";

    // What the UI hook may anchor widgets to.
    struct Objects {
        Ref<Camera> camera;
        Ref<GameObject> gaugeTarget;  // the front marimo: put a health gauge over it
        Ref<GameObject> totem;        // the totem base
    };
    using UiHook = std::function<void(World& world, const Objects& objects)>;

    // Registers the scene under NAME. Building it needs a graphics device (the sprites).
    static void Register(World& world);
    static void Build(World& world);

    // Called at the end of every build with the scene's objects; empty by default.
    static void SetAddUi(UiHook hook);
    static const UiHook& AddUi();
};

}  // namespace marimo
