/*
 * Assembles the HUD in drawing order, from the joystick at the bottom to the counter on top, and
 * wires its components together. The canvas helper feeds the space manager, which in turn places
 * the gauge over its world target through a coordinator. Gauge values are applied at once, while
 * the counter's text and the optional injected press appear later. The returned struct holds plain
 * pointers to what was built.
 */
#include "presentation/PresentationShowcase.h"

#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TapArea.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"
#include "presentation/CanvasSpaceHelper.h"
#include "presentation/CounterText.h"
#include "presentation/Gauge.h"
#include "presentation/UISpaceCoordinator.h"
#include "presentation/UISpaceManager.h"

namespace marimo {

namespace {
// Inside a scene builder the layer is not set up yet (its start-up hooks run when the builder
// returns), so the finger goes down a frame later, where the layer really is.
Routine PressNextFrame(Ref<Canvas> canvas, glm::vec2 at) {
    // The coroutine outlives Build, so it holds a Ref and checks it after the wait in case the
    // canvas has been destroyed.
    co_await Wait::NextFrame();
    if (Canvas* c = canvas.Get()) Input::InjectPointerDown(0, c->CanvasToScreen(at));
}
}  // namespace

ShowcaseUI PresentationShowcase::Build(World& world, Camera& worldCamera, GameObject& gaugeTarget, int gaugeCurrent,
                                       int gaugeMax, std::optional<glm::vec2> pressJoystickAt) {
    ShowcaseUI ui;
    ui.canvas = &UIFactory::CreateCanvas(world, "HUD Canvas");
    Transform& root = ui.canvas->transform();
    // Added to the canvas's own object because the helper looks for its Canvas there.
    CanvasSpaceHelper& helper = ui.canvas->gameObject().AddComponent<CanvasSpaceHelper>();

    // Bottom of the layer: the play area, so everything after it takes presses first.
    ui.joystick = &UIFactory::CreateJoystick(root, "Joystick");
    ui.tapArea = &ui.joystick->gameObject().AddComponent<TapArea>();

    RectTransform& space = UIFactory::CreateStretched(root, "UISpace");
    ui.manager = &space.gameObject().AddComponent<UISpaceManager>();
    // Both references must be set before the first ToUISpace call, which throws without them.
    ui.manager->worldCamera = &worldCamera;
    ui.manager->canvasSpaceHelper = &helper;

    Image& back = UIFactory::CreateImage(root, "HealthGauge", "gauge_bg", {}, {180, 32});
    // Display parts refuse raycasts, so presses over them reach the joystick and tap area below.
    back.SetRaycastTarget(false);
    RectTransform& fillRect = UIFactory::CreateStretched(back.transform(), "Fill");
    // Stretched over the 180 x 32 background, the fill becomes 172 x 24, a border of 4 units on
    // each side.
    fillRect.SetSizeDelta({-8, -8});
    Image& fill = fillRect.gameObject().AddComponent<Image>();
    fill.SetSpriteName("gauge_fill");
    fill.SetType(Image::Type::Filled);
    fill.SetFillMethod(Image::FillMethod::Horizontal);
    fill.SetRaycastTarget(false);
    ui.gauge = &back.gameObject().AddComponent<Gauge>();
    // Text and slider stay unset, so this gauge shows just the fill: the default 30 of 120 gives
    // 0.25.
    ui.gauge->image = &fill;
    // The gauge is created under the root; on its first frame the coordinator moves it under the
    // UISpace rectangle.
    auto& follower = back.gameObject().AddComponent<UISpaceCoordinator>();
    follower.uiOffset = {0, 150};
    follower.SetTarget(&gaugeTarget);
    ui.gauge->UpdateComponents(gaugeCurrent, gaugeMax);

    RectTransform& counterBox = UIFactory::CreateElement(root, "SquadCounter", {}, {360, 110});
    // Anchor and pivot both sit at the top left corner, so the offset (40, -40) means 40 units in
    // from the left and 40 down.
    counterBox.SetAnchors({0, 1}, {0, 1});
    counterBox.SetPivot({0, 1});
    counterBox.SetAnchoredPosition({40, -40});
    Image& panel = counterBox.gameObject().AddComponent<Image>();
    panel.SetSpriteName("panel");
    panel.SetRaycastTarget(false);
    Image& icon = UIFactory::CreateImage(counterBox.transform(), "Icon", "icon_squad", {}, {80, 80});
    icon.Rect().SetAnchors({0, 0.5f}, {0, 0.5f});
    icon.Rect().SetAnchoredPosition({60, 0});
    icon.SetRaycastTarget(false);
    Text& label = UIFactory::CreateText(counterBox.transform(), "Count", "", 72, {}, {240, 110});
    label.Rect().SetAnchors({1, 0.5f}, {1, 0.5f});
    label.Rect().SetPivot({1, 0.5f});
    label.Rect().SetAnchoredPosition({-24, 0});
    label.SetAlignment(Text::Anchor::MiddleRight);
    label.SetBold(true);
    label.SetColor({0.36f, 0.22f, 0.10f, 1.0f});
    ui.counter = &label.gameObject().AddComponent<CounterText>();
    ui.counter->_maxCountFontScale = 0.6f;
    // The label was created empty; these values reach it in the counter's LateUpdate.
    ui.counter->SetCurrentCount(3);
    ui.counter->SetMaxCount(8);

    if (pressJoystickAt) {
        Routines::StartGlobal(PressNextFrame(Ref<Canvas>(ui.canvas), *pressJoystickAt));
    }
    return ui;
}

}  // namespace marimo
