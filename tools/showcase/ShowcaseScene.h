#pragma once
// The art showcase, a program of its own beside the game (tools/showcase): the drawing at work
// under a tilted camera (grass, marimos, enemies, coins, a totem, a spark burst, a flying shot
// with a trail). Over it the screen layer: a gauge over a marimo, a counter with markup, a
// joystick.

#include <string>

#include "platform/core/Object.h"

namespace marimo {

class Camera;
class GameObject;
class World;

class ShowcaseScene {
public:
    static constexpr const char* NAME = "Showcase";

    // What the screen layer anchors to.
    struct Objects {
        Ref<Camera> camera;
        Ref<GameObject> gaugeTarget;  // the front marimo: put a health gauge over it
        Ref<GameObject> totem;        // the totem base
    };

    // Registers the scene under NAME. Building it needs a graphics device (the sprites).
    static void Register(World& world);
    static void Build(World& world);
};

}  // namespace marimo
