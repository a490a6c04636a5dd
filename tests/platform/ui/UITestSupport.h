#pragma once
// Small helpers shared by the screen UI tests: a world with a canvas on the default headless
// screen (1080 x 1920 pixels at the origin, so one layer unit is one pixel) and pointer
// injection through the Input facade.

#include <glm/glm.hpp>

#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/testing/TestWorld.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIFactory.h"
#include "platform/ui/UISystem.h"

namespace marimo::uitest {

// Layer point (origin at the centre, y up) to output pixels on the default headless screen.
inline glm::vec2 Px(float x, float y) { return {x + 540.0f, 960.0f - y}; }

struct UIWorld {
    UIWorld() {
        Input::Reset();
        Screen::SetHeadlessScreen({0, 0, 1080, 1920});
        canvas = &UIFactory::CreateCanvas(world, "Canvas");
    }
    Transform& Root() { return canvas->transform(); }

    void Down(glm::vec2 p, int finger = 0) {
        Input::InjectPointerDown(finger, p);
        world.StepFrames(1);
    }
    void Move(glm::vec2 p, int finger = 0) {
        Input::InjectPointerMove(finger, p);
        world.StepFrames(1);
    }
    void Up(glm::vec2 p, int finger = 0) {
        Input::InjectPointerUp(finger, p);
        world.StepFrames(1);
    }
    void Tap(glm::vec2 p, int finger = 0) {
        Down(p, finger);
        Up(p, finger);
    }

    TestWorld world;
    Canvas* canvas = nullptr;
};

}  // namespace marimo::uitest
