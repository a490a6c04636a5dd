#pragma once
// Installs every platform system a game world needs, in the order their frame work relies on:
// input is read first, then the drawing device exists before the screen UI routes this frame's
// presses against it; physics, navigation, sound, animation and the HTTP client follow. Safe to call twice; each system is installed once.
//
// The SDL backend, when there is one, is created before this so that the drawing device is
// the window's; without it drawing goes to an offscreen surface.

namespace marimo {

class World;

class Platform {
public:
    static void Install(World& world);
};

}  // namespace marimo
