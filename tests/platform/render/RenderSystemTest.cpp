/*
 * Checks what a render system draws in a frame and how its graphics device handles pixels,
 * textures and files. A frame draws the world's sprites first and then the overlay drawers by
 * order number; a drawer stays registered until it is removed by the id it was given. Most tests
 * use the shared fixture, draw a frame and look at single pixels. The last one builds its worlds
 * by hand, to see what happens to sprites and to the current device when a world ends.
 */
#include "platform/render/RenderSystem.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include "platform/core/Log.h"
#include <vector>

#include "platform/render/RenderFixture.h"
#include "platform/render/NullGraphics.h"
#include "platform/render/SdlTexture.h"
#include "platform/render/Screen.h"

namespace marimo {
namespace {

using RenderSystemTest = RenderFixture;

TEST_F(RenderSystemTest, IsTheCurrentDeviceAndInstallsOnce) {
    EXPECT_EQ(Graphics::Current(), &render.GetGraphics());
    EXPECT_EQ(&RenderSystem::Install(world), &render);
    EXPECT_EQ(RenderSystem::Find(world), &render);
    EXPECT_EQ(Screen::Width(), W);
    EXPECT_EQ(Screen::Height(), H);
}

TEST_F(RenderSystemTest, OverlaysDrawAfterTheWorldInTheirOrder) {
    std::vector<std::string> calls;
    AddSprite("red", SolidSprite({255, 0, 0, 255}), {0, 0, 0});
    // Registered first but with the highest order, so running last proves that the order number
    // decides. The two drawers at -5 tie and keep their order of registration.
    int late = render.AddOverlayDrawer([&](Graphics& g) {
        calls.push_back("late");
        g.FillRect({0, 0, 10, 10}, {0, 1, 0, 1});
    }, 10);
    render.AddOverlayDrawer([&](Graphics&) { calls.push_back("early"); }, -5);
    render.AddOverlayDrawer([&](Graphics&) { calls.push_back("early2"); }, -5);
    // The overlay sits over the world's picture.
    AddSprite("big", SolidSprite({255, 0, 0, 255}, 16, 16, 1.0f), {0, 0, 0});
    Draw();
    EXPECT_EQ(calls, (std::vector<std::string>{"early", "early2", "late"}));
    EXPECT_TRUE(Near(At(3, 3), {0, 255, 0, 255}));
    render.RemoveOverlayDrawer(late);
    calls.clear();
    Draw();
    EXPECT_EQ(calls, (std::vector<std::string>{"early", "early2"}));
}

TEST_F(RenderSystemTest, NothingIsDrawnWhileDrawingIsOff) {
    int drawn = 0;
    render.AddOverlayDrawer([&](Graphics&) { ++drawn; });
    world.SetDrawingEnabled(false);
    world.StepFrames(3);
    EXPECT_EQ(drawn, 0);
    world.SetDrawingEnabled(true);
    // Frames stepped while drawing was off are not made up for: one more frame brings the count to
    // 1, not 4.
    world.StepFrames(1);
    EXPECT_EQ(drawn, 1);
}

TEST_F(RenderSystemTest, AThrowingOverlayDoesNotStopTheFrame) {
    Log::SetEcho(false);
    bool after = false;
    render.AddOverlayDrawer([](Graphics&) { throw std::runtime_error("broken widget"); });
    render.AddOverlayDrawer([&](Graphics&) { after = true; }, 1);
    // The log's count is static and may already hold exceptions from earlier tests, so the rise is
    // checked rather than the total.
    int before = Log::Count(LogType::Exception);
    Draw();
    EXPECT_TRUE(after);
    EXPECT_EQ(Log::Count(LogType::Exception), before + 1);
}

TEST_F(RenderSystemTest, ScreenshotIsAPngOfTheFrame) {
    AddSprite("red", SolidSprite({255, 0, 0, 255}), {0, 0, 0});
    Draw();
    // The process id keeps test processes running side by side from writing over each other's
    // file.
    std::string path = ::testing::TempDir() + "marimo_shot_" + std::to_string(::getpid()) + ".png";
    ASSERT_TRUE(render.GetGraphics().SavePng(path));
    auto texture = render.GetGraphics().LoadTexture(path);
    EXPECT_EQ(texture->Width(), W);
    EXPECT_EQ(texture->Height(), H);
    EXPECT_EQ(static_cast<SdlTexture&>(*texture).Pixels(), render.GetGraphics().ReadPixels());  // every pixel
    std::remove(path.c_str());
    EXPECT_FALSE(render.GetGraphics().SavePng("/no/such/folder/shot.png"));
}

TEST_F(RenderSystemTest, FlatColouredTrianglesBlendAfterAnOpaqueFill) {
    Graphics& g = render.GetGraphics();
    g.FillRect({0, 0, W, H}, {0, 0, 1, 1});
    const Color halfRed{1, 0, 0, 0.5f};
    g.DrawGeometry(nullptr, {{{0, 0}, halfRed, {0, 0}}, {{40, 0}, halfRed, {0, 0}}, {{0, 40}, halfRed, {0, 0}}});
    // The triangle was drawn straight on the device, so the pixels that At() looks at are read
    // back here instead of through Draw().
    pixels = g.ReadPixels();
    // Half red over blue gives about 0.5 * 255 = 128 in both channels. Pixel (5, 5) is inside the
    // triangle because 5 + 5 is less than 40. Had the opaque fill's blending stayed on, the result
    // would be plain red.
    EXPECT_TRUE(Near(At(5, 5), {128, 0, 128, 255}, 8)) << At(5, 5);
}

// A 4 x 4 texture at four bytes a texel needs 64 bytes, and 10 are given.
TEST_F(RenderSystemTest, CreateTextureRefusesTooFewBytes) {
    try {
        render.GetGraphics().CreateTexture(4, 4, std::vector<uint8_t>(10));
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("4 x 4"), std::string::npos) << e.what();
    }
}

TEST_F(RenderSystemTest, MissingImageFileIsNamed) {
    try {
        render.GetGraphics().LoadTexture("/no/such/image.png");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/no/such/image.png"), std::string::npos) << e.what();
    }
}

TEST(RenderSystemLifetimeTest, SpritesOutlivingTheDeviceAreHarmless) {
    std::shared_ptr<Sprite> kept;
    {
        TestWorld world;
        RenderSystem::Install(world, 90, 160);
        kept = SpriteLibrary::Get("coin_1");
    }
    // The world has taken its device with it, and the current one falls back to the null device
    // instead of dangling.
    EXPECT_EQ(Graphics::Current(), &NullGraphics::Instance());
    kept.reset();  // its texture's device is gone: nothing to free twice
    TestWorld world;
    RenderSystem::Install(world, 90, 160);
    // With a new device installed, the library has to supply a texture again, not an entry emptied
    // when the old device went.
    EXPECT_NE(SpriteLibrary::Get("coin_1")->texture, nullptr);
}

}  // namespace
}  // namespace marimo
