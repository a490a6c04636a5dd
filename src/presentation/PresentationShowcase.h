#pragma once
// Builds the screen half of the showcase scene: a layer with the anchoring root, a health gauge
// that follows a world object, a squad counter with its smaller "/max", and the floating
// joystick over the play area (with a tap area on the same object, as the play scene has it).
// The world half (camera, sprites) is the caller's.

#include <optional>

#include <glm/glm.hpp>

namespace marimo {

class Camera;
class Canvas;
class CounterText;
class GameObject;
class Gauge;
class Joystick;
class TapArea;
class UISpaceManager;
class World;

struct ShowcaseUI {
    Canvas* canvas = nullptr;
    UISpaceManager* manager = nullptr;
    Gauge* gauge = nullptr;
    CounterText* counter = nullptr;
    Joystick* joystick = nullptr;
    TapArea* tapArea = nullptr;
};

class PresentationShowcase {
public:
    // `gaugeTarget` is the world object the gauge hangs over. With `pressJoystickAt` (layer
    // units from the screen centre) a finger is put down there through the input, so the next
    // frames show the joystick.
    static ShowcaseUI Build(World& world, Camera& worldCamera, GameObject& gaugeTarget, int gaugeCurrent = 30,
                            int gaugeMax = 120, std::optional<glm::vec2> pressJoystickAt = std::nullopt);
};

}  // namespace marimo
