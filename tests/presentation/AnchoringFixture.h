#pragma once
// A world camera over the ground and a screen layer with the anchoring root, on the default
// headless screen (1080 x 1920 pixels, so one layer unit is one pixel). With the camera's
// half-height of 5 a world unit is 192 layer units and the world origin is the screen centre.

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/testing/TestWorld.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIFactory.h"
#include "platform/ui/UISystem.h"
#include "presentation/CanvasSpaceHelper.h"
#include "presentation/UISpaceManager.h"

namespace marimo::anchoringtest {

constexpr float kUnit = 192.0f;  // layer units per world unit

struct AnchoringWorld {
    AnchoringWorld() {
        Input::Reset();
        Screen::SetHeadlessScreen({0, 0, 1080, 1920});
        GameObject& cam = world.CreateObject("Main Camera");
        cam.transform().SetPosition({0, 0, -10});
        camera = &cam.AddComponent<Camera>();
        Canvas& canvas = UIFactory::CreateCanvas(world, "Canvas");
        layer = &canvas;
        helper = &canvas.gameObject().AddComponent<CanvasSpaceHelper>();
        RectTransform& root = UIFactory::CreateStretched(canvas.transform(), "UISpace");
        manager = &root.gameObject().AddComponent<UISpaceManager>();
        manager->worldCamera = camera;
        manager->canvasSpaceHelper = helper;
    }

    TestWorld world;
    Camera* camera = nullptr;
    Canvas* layer = nullptr;
    CanvasSpaceHelper* helper = nullptr;
    UISpaceManager* manager = nullptr;
};

}  // namespace marimo::anchoringtest
