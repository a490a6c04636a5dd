/*
 * Drives the window backend with hand-made SDL events and reads the outcome elsewhere: touches and
 * keys from Input, pausing from the world, the drawing device from RenderSystem. Events take two
 * routes. Those given to HandleEvent go straight to the backend and are read from Input after a
 * frame has been stepped, while those raised with SDL_PushEvent have taken effect by the time the
 * push returns. The input system has to be installed before the backend opens, and the backend has
 * to go before the world it was built on.
 */
#include "platform/backend/SdlBackend.h"

#include <gtest/gtest.h>

#include <memory>

#include <SDL.h>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/render/NullGraphics.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SdlGraphics.h"
#include "platform/testing/TestWorld.h"

namespace marimo {
namespace {

// Keeps the pause notices in order, so a missing, doubled or swapped one shows in a single
// comparison.
class PauseProbe : public Component {
public:
    std::vector<bool> calls;

protected:
    void OnApplicationPause(bool paused) override { calls.push_back(paused); }
};

// Runs on SDL's offscreen video driver (set for every test), which opens windows without a display.
class SdlBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Input is read through static calls, so its state is cleared before this test's world
        // starts to use it.
        Input::Reset();
        InputSystem::Install(world);
        try {
            // A throw from the constructor means that no window can be opened on this machine. The
            // test is then skipped, not failed, and backend stays null.
            backend = std::make_unique<SdlBackend>(world);
        } catch (const std::exception& e) {
            GTEST_SKIP() << "no SDL video driver here: " << e.what();
        }
    }
    // Runs after a skip too, where resetting the null pointer does nothing.
    void TearDown() override { backend.reset(); }

    // SDL_Event is a union, so the coordinates have to go into the member that belongs to the
    // event type: motion for moves, button for presses and releases.
    SDL_Event Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        return e;
    }

    // Declared before backend, so that it also outlives it when the members are destroyed in
    // reverse order.
    TestWorld world;
    std::unique_ptr<SdlBackend> backend;
};

TEST_F(SdlBackendTest, WindowDeviceBecomesTheRenderSystemsDevice) {
    auto* rs = RenderSystem::Find(world);
    ASSERT_NE(rs, nullptr);
    ASSERT_TRUE(rs->HasGraphics());
    EXPECT_EQ(Graphics::Current(), &rs->GetGraphics());
    Graphics& g = rs->GetGraphics();
    EXPECT_GT(g.OutputWidth(), 0);
    PixelRect vp = g.Viewport();
    // 9/16 is 0.5625, so a portrait viewport between 0.5525 and 0.5725 passes.
    EXPECT_NEAR(static_cast<double>(vp.w) / vp.h, 9.0 / 16.0, 0.01);
    world.SetDrawingEnabled(true);
    world.StepFrames(1);
    backend->Present();
    // Closed here while the world still lives, so the render system can be asked what it holds
    // afterwards. TearDown then finds a null pointer.
    backend.reset();
    // The window took its renderer along; the render system let go of it first.
    EXPECT_FALSE(rs->HasGraphics());
    EXPECT_EQ(Graphics::Current(), &NullGraphics::Instance());
    world.StepFrames(1);  // drawing with no device does nothing
}

TEST_F(SdlBackendTest, MouseIsFingerMinusOneInOutputPixels) {
    Graphics& g = RenderSystem::Find(world)->GetGraphics();
    int winW = 0, winH = 0;
    SDL_GetWindowSize(backend->Window(), &winW, &winH);
    // Mouse events come in window units and touches are read in output pixels. With a window 400
    // wide and an output 800 wide the scale is 2, and x = 100 arrives as 200.
    const float scale = static_cast<float>(g.OutputWidth()) / winW;
    EXPECT_TRUE(backend->HandleEvent(world, Mouse(SDL_MOUSEBUTTONDOWN, 100, 200)));
    world.StepFrames(1);
    ASSERT_EQ(Input::TouchCount(), 1);
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.fingerId, Input::MOUSE_FINGER);
    EXPECT_EQ(t.phase, TouchPhase::Began);
    EXPECT_NEAR(t.position.x, 100 * scale, 1e-3f);
    EXPECT_NEAR(t.position.y, 200 * scale, 1e-3f);
    // The move and the release fall between the same two frames, and they still make one touch,
    // seen in its last phase.
    backend->HandleEvent(world, Mouse(SDL_MOUSEMOTION, 120, 210));
    backend->HandleEvent(world, Mouse(SDL_MOUSEBUTTONUP, 120, 210));
    world.StepFrames(1);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(SdlBackendTest, FingersArriveWithTheirOwnIds) {
    Graphics& g = RenderSystem::Find(world)->GetGraphics();
    SDL_Event e{};
    // SDL gives finger positions as fractions of the window from 0 to 1, so they are multiplied by
    // the output size and need no window scale.
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 7;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;
    backend->HandleEvent(world, e);
    world.StepFrames(1);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
    EXPECT_NEAR(Input::GetTouch(0).position.x, 0.5f * g.OutputWidth(), 1e-3f);
    EXPECT_NEAR(Input::GetTouch(0).position.y, 0.25f * g.OutputHeight(), 1e-3f);
}

TEST_F(SdlBackendTest, KeysAndQuit) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_a;
    backend->HandleEvent(world, e);
    e.key.keysym.sym = SDLK_F5;  // not one of ours
    backend->HandleEvent(world, e);
    world.StepFrames(1);
    EXPECT_TRUE(Input::GetKey(Key::A));
    // With A held and no opposite key, the axis reads full left.
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // False is the signal to stop; the mouse press above returned true.
    EXPECT_FALSE(backend->HandleEvent(world, quit));
}

TEST_F(SdlBackendTest, BackgroundPausesAtOnceAndForegroundResumes) {
    auto& probe = world.CreateObject("probe").AddComponent<PauseProbe>();
    SDL_Event e{};
    e.type = SDL_APP_WILLENTERBACKGROUND;
    SDL_PushEvent(&e);  // the filter runs as the event is raised, before any polling
    EXPECT_TRUE(world.ApplicationPaused());
    e.type = SDL_APP_DIDENTERFOREGROUND;
    SDL_PushEvent(&e);
    EXPECT_FALSE(world.ApplicationPaused());
    EXPECT_EQ(probe.calls, (std::vector<bool>{true, false}));
    // Polling after the two events must still say that the game goes on, as neither of them is a
    // quit.
    EXPECT_TRUE(backend->PollEvents(world));
}

TEST_F(SdlBackendTest, MinimisingTheWindowPausesAndRestoringResumes) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    // Addresses the event to the backend's own window.
    e.window.windowID = SDL_GetWindowID(backend->Window());
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    SDL_PushEvent(&e);
    EXPECT_TRUE(world.ApplicationPaused());
    e.window.event = SDL_WINDOWEVENT_RESTORED;
    SDL_PushEvent(&e);
    EXPECT_FALSE(world.ApplicationPaused());
}

TEST_F(SdlBackendTest, PausingCancelsHeldTouches) {
    backend->HandleEvent(world, Mouse(SDL_MOUSEBUTTONDOWN, 50, 50));
    world.StepFrames(1);
    ASSERT_TRUE(Input::PointerHeld());
    SDL_Event e{};
    e.type = SDL_APP_WILLENTERBACKGROUND;
    SDL_PushEvent(&e);
    world.SetApplicationPaused(false);
    world.StepFrames(1);
    ASSERT_EQ(Input::TouchCount(), 1);
    // No release was sent. The phase is Canceled and not Ended, so game code can tell an
    // interrupted press from a finished one.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
}

TEST(SdlBackendDisplayTest, DriversWithoutAScreenAndAMissingDisplayMeanNoDisplay) {
    // With DISPLAY set, the refusals below must come from the driver's name and not from a missing
    // display.
    setenv("DISPLAY", ":99", 1);
    for (const char* driver : {"offscreen", "dummy"}) EXPECT_FALSE(SdlBackend::DisplayAvailable(driver)) << driver;
    // Each test has its own process, so changing the environment here touches no other test.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    EXPECT_FALSE(SdlBackend::DisplayAvailable());
    // DISPLAY by itself is enough: WAYLAND_DISPLAY is still unset here.
    setenv("DISPLAY", ":99", 1);
    EXPECT_TRUE(SdlBackend::DisplayAvailable());
}

}  // namespace
}  // namespace marimo
