/*
 * The showcase is built into a drawing world with a tilted camera and a sprite, then checked after
 * two frames. Build wires up a gauge, a counter, a joystick and the manager, and returns them for
 * the checks. The test ties these parts together: the gauge must stand above the sprite on the
 * output, and nothing may log an error on the way.
 */
#include "presentation/PresentationShowcase.h"

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/testing/TestWorld.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/CounterText.h"
#include "presentation/Gauge.h"

namespace marimo {
namespace {

TEST(PresentationShowcaseTest, GaugeHangsOverTheSpriteCounterShowsMarkupJoystickShowsUnderThePress) {
    // Pointer state belongs to the Input class, so a press left over from another test is cleared
    // first.
    Input::Reset();
    TestWorld world;
    // The output is half of 1080 x 1920 each way, so one layer unit covers half a pixel.
    RenderSystem& render = RenderSystem::Install(world, 540, 960);
    world.SetDrawingEnabled(true);
    GameObject& cam = world.CreateObject("Main Camera");
    cam.transform().SetPosition({0, -6, -10});
    Camera& camera = cam.AddComponent<Camera>();
    camera.SetTilt(-25.0f);
    GameObject& marimo = world.CreateObject("Marimo");
    marimo.transform().SetPosition({1, 1, 0});
    marimo.AddComponent<SpriteRenderer>().SetSprite(SpriteLibrary::Get("marimo_brawler", {0.5f, 0.0f}, 100.0f));

    int errors = Log::Count(LogType::Error), exceptions = Log::Count(LogType::Exception);
    ShowcaseUI ui = PresentationShowcase::Build(world, camera, marimo, 45, 60, glm::vec2(-200, -500));
    // The counter writes its text only when a frame runs, so the results cannot be read straight
    // after Build.
    world.StepFrames(2);
    ASSERT_TRUE(ui.gauge && ui.counter && ui.joystick && ui.manager);

    // The gauge sits 150 layer units above the sprite's screen point (75 pixels here).
    glm::vec3 feet = camera.WorldToScreenPoint(marimo.transform().Position());
    auto corners = ui.gauge->GetComponent<RectTransform>()->ScreenCorners();
    // The middle of two opposite corners is the centre, wherever the pivot lies.
    glm::vec2 centre = (corners[0] + corners[2]) * 0.5f;
    EXPECT_NEAR(centre.x, feet.x, 0.5f);
    EXPECT_NEAR(centre.y, feet.y - 75.0f, 0.5f);
    EXPECT_FLOAT_EQ(ui.gauge->image->FillAmount(), 0.75f);

    EXPECT_EQ(ui.counter->GetComponent<Text>()->GetText(), "3<size=43.2>/8</size>");
    // No pointer is injected in this test, so the hold comes from Build.
    EXPECT_TRUE(ui.joystick->IsHeld());
    EXPECT_TRUE(ui.joystick->BaseRect()->gameObject().ActiveSelf());
    EXPECT_EQ(Log::Count(LogType::Error), errors);
    EXPECT_EQ(Log::Count(LogType::Exception), exceptions);
    // The picture is only saved for viewing; nothing compares it.
    render.GetGraphics().SavePng(testing::TempDir() + "presentation_showcase.png");
}

}  // namespace
}  // namespace marimo
