#include "platform/render/SpriteRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

#include <glm/gtc/quaternion.hpp>

#include "platform/render/SdlGraphics.h"
#include "platform/render/RenderFixture.h"

// Allocations counted for the whole test program; a test reads the difference over a call.
#include "support/CountedAllocations.h"

namespace marimo {
namespace {

constexpr Rgba RED{255, 0, 0, 255};
constexpr Rgba GREEN{0, 255, 0, 255};
// Also the background colour, so in most cases finding it means that no sprite was drawn there.
constexpr Rgba BLUE{0, 0, 255, 255};

using SpriteRendererTest = RenderFixture;

TEST_F(SpriteRendererTest, SpriteLandsWhereTheCameraProjectsIt) {
    camera->SetTilt(-30.0f);
    // Keeps the camera 10 units from the origin and aimed at it: 10 * sin 30 = 5 and 10 * cos 30 =
    // 8.66.
    camera->transform().SetPosition({0, -5, -8.66f});
    const glm::vec3 at(1.2f, 0.8f, 0.0f);
    auto& sr = AddSprite("red", SolidSprite(RED), at);
    sr.transform().SetRotation(camera->transform().Rotation());  // a billboard
    Draw();
    glm::vec3 s = camera->WorldToScreenPoint(at);
    EXPECT_TRUE(Near(At(s), RED)) << At(s);
    // Half a unit is 16 px: just outside the quad is background again.
    EXPECT_TRUE(Near(At(static_cast<int>(s.x) + 20, static_cast<int>(s.y)), BLUE));
    EXPECT_TRUE(Near(At(static_cast<int>(s.x), static_cast<int>(s.y) - 20), BLUE));
    // 13 px is inside the 16 px half size and the 20 px probed above is outside, which leaves a
    // few pixels for rounding at the edges.
    EXPECT_TRUE(Near(At(static_cast<int>(s.x) + 13, static_cast<int>(s.y) + 13), RED));
}

TEST_F(SpriteRendererTest, PivotSitsOnThePosition) {
    auto sprite = SolidSprite(RED);
    // With the pivot at the bottom edge the whole quad stands above the position, so 4 px up hits
    // it and 4 px down misses.
    sprite->pivot = {0.5f, 0.0f};  // feet
    AddSprite("feet", sprite, {0, 0, 0});
    Draw();
    glm::vec3 s = camera->WorldToScreenPoint({0, 0, 0});
    EXPECT_TRUE(Near(At(static_cast<int>(s.x), static_cast<int>(s.y) - 4), RED));   // above the feet
    EXPECT_TRUE(Near(At(static_cast<int>(s.x), static_cast<int>(s.y) + 4), BLUE));  // nothing below
}

TEST_F(SpriteRendererTest, HitEffectBlendWhitensTheSprite) {
    // Green starts at 0 and goes towards 255 with the blend: 0.5 gives about 128, inside 120 to
    // 135. A blend of 3 must look like 1, so values above 1 are clamped. Red is already full and
    // stays there.
    struct Case {
        float blend;
        int minGreen, maxGreen;
    } cases[] = {{0.0f, 0, 3}, {0.5f, 120, 135}, {1.0f, 252, 255}, {3.0f, 252, 255}};
    auto sprite = SolidSprite(RED);
    auto& sr = AddSprite("flash", sprite, {0, 0, 0});
    EXPECT_EQ(sr.GetFloat(SpriteRenderer::HIT_EFFECT_BLEND), 0.0f);
    for (const Case& c : cases) {
        sr.SetFloat(SpriteRenderer::HIT_EFFECT_BLEND, c.blend);
        Draw();
        Rgba p = At(camera->WorldToScreenPoint({0, 0, 0}));
        EXPECT_GE(p.r, 250) << c.blend;
        EXPECT_GE(p.g, c.minGreen) << c.blend << " " << p;
        EXPECT_LE(p.g, c.maxGreen) << c.blend << " " << p;
        EXPECT_NEAR(p.g, p.b, 2) << c.blend;
    }
}

TEST_F(SpriteRendererTest, FlashKeepsTransparentTexelsTransparent) {
    // Left half opaque red, right half fully transparent.
    std::vector<uint8_t> px(16 * 16 * 4, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) {
            // Texel (x, y) starts at byte (y * 16 + x) * 4. Setting red and alpha is enough, as
            // the buffer starts out as zeros.
            px[(y * 16 + x) * 4] = 255;
            px[(y * 16 + x) * 4 + 3] = 255;
        }
    auto& sr = AddSprite("half", MakeSprite(16, 16, px, 16.0f), {0, 0, 0});
    sr.SetFloat(SpriteRenderer::HIT_EFFECT_BLEND, 1.0f);
    Draw();
    glm::vec3 c = camera->WorldToScreenPoint({0, 0, 0});
    EXPECT_TRUE(Near(At(static_cast<int>(c.x) - 8, static_cast<int>(c.y)), {255, 255, 255, 255}));
    // 8 px right of the centre is the middle of the transparent half. If the flash filled the
    // whole quad, this point would be white.
    EXPECT_TRUE(Near(At(static_cast<int>(c.x) + 8, static_cast<int>(c.y)), BLUE));
}

TEST_F(SpriteRendererTest, ColourMultipliesAndAlphaZeroHides) {
    auto& sr = AddSprite("tinted", SolidSprite({255, 255, 255, 255}), {0, 0, 0});
    sr.SetColor({0, 1, 0, 1});
    Draw();
    glm::vec3 c = camera->WorldToScreenPoint({0, 0, 0});
    EXPECT_TRUE(Near(At(c), GREEN)) << At(c);
    sr.SetColor({1, 1, 1, 0.5f});
    Draw();
    // Half-transparent white over blue: red and green become 0.5 * 255, about 128, while blue gets
    // a half from each side and stays at 255.
    EXPECT_TRUE(Near(At(c), {128, 128, 255, 255}, 8)) << At(c);
    sr.SetColor({1, 1, 1, 0});
    Draw();
    EXPECT_TRUE(Near(At(c), BLUE));
}

TEST_F(SpriteRendererTest, NegativeScaleAndFlipMirrorTheSprite) {
    // Red on the left half, green on the right.
    std::vector<uint8_t> px(16 * 16 * 4, 255);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            uint8_t* p = &px[(y * 16 + x) * 4];
            p[0] = x < 8 ? 255 : 0;
            p[1] = x < 8 ? 0 : 255;
            p[2] = 0;
        }
    auto sprite = MakeSprite(16, 16, px, 16.0f);
    auto& sr = AddSprite("mirror", sprite, {0, 0, 0});
    glm::vec3 c = camera->WorldToScreenPoint({0, 0, 0});
    // Both probes read the latest copied frame, so each needs a Draw before it. The centre is
    // worked out once because neither the camera nor the sprite's position changes.
    auto left = [&] { return At(static_cast<int>(c.x) - 8, static_cast<int>(c.y)); };
    auto right = [&] { return At(static_cast<int>(c.x) + 8, static_cast<int>(c.y)); };
    Draw();
    EXPECT_TRUE(Near(left(), RED));
    EXPECT_TRUE(Near(right(), GREEN));
    // A negative scale also reverses the winding of the quad's corners, and it must still be
    // drawn.
    sr.transform().SetLocalScale({-1, 1, 1});
    Draw();
    EXPECT_TRUE(Near(left(), GREEN)) << left();
    EXPECT_TRUE(Near(right(), RED)) << right();
    sr.transform().SetLocalScale({1, 1, 1});
    sr.SetFlipX(true);
    Draw();
    EXPECT_TRUE(Near(left(), GREEN));
    EXPECT_TRUE(Near(right(), RED));
}

TEST_F(SpriteRendererTest, FartherSpritesAreDrawnFirst) {
    // Tilted: larger y is farther away. Both overlap on screen at the near one's centre.
    camera->SetTilt(-30.0f);
    camera->transform().SetPosition({0, -5, -8.66f});
    // The far quad's centre appears about 0.87 units above the near one, and it reaches 2 units
    // from its centre, so it covers the point probed below. Being added second, it would end up on
    // top if creation order decided.
    auto big = SolidSprite(RED, 16, 16, 4.0f);  // 4 units across
    AddSprite("near", SolidSprite(GREEN), {0, 0, 0}).transform().SetRotation(camera->transform().Rotation());
    AddSprite("far", big, {0, 1, 0}).transform().SetRotation(camera->transform().Rotation());
    Draw();
    EXPECT_TRUE(Near(At(camera->WorldToScreenPoint({0, 0, 0})), GREEN)) << "created first but nearer";
}

TEST_F(SpriteRendererTest, SortingOrderComesBeforeDepth) {
    auto big = SolidSprite(RED, 16, 16, 4.0f);
    // The ground: a big flat quad nearer the camera, but ordered below.
    AddSprite("ground", big, {0, 0, -1}, -100);
    // The camera is at z = -10, so the ground is 9 units away and this sprite 10. By depth alone
    // the ground would be drawn last and hide it.
    AddSprite("unit", SolidSprite(GREEN), {0, 0, 0}, 0);
    Draw();
    EXPECT_TRUE(Near(At(camera->WorldToScreenPoint({0, 0, 0})), GREEN));
    // Equal order and depth: the one enabled later is on top.
    AddSprite("later", SolidSprite(BLUE), {0, 0, 0}, 0);
    Draw();
    // The red and green sprites still cover this point, so blue can only come from the sprite just
    // added.
    EXPECT_TRUE(Near(At(camera->WorldToScreenPoint({0, 0, 0})), BLUE));
}

TEST_F(SpriteRendererTest, DisabledAndDestroyedRenderersAreNotDrawn) {
    auto& sr = AddSprite("red", SolidSprite(RED), {0, 0, 0});
    glm::vec3 c = camera->WorldToScreenPoint({0, 0, 0});
    sr.SetEnabled(false);
    Draw();
    EXPECT_TRUE(Near(At(c), BLUE));
    sr.SetEnabled(true);
    Draw();
    EXPECT_TRUE(Near(At(c), RED));
    sr.gameObject().SetActive(false);
    Draw();
    EXPECT_TRUE(Near(At(c), BLUE));
    // Active again before it is destroyed, so that the empty picture below is due to the
    // destruction and not to the inactive state.
    sr.gameObject().SetActive(true);
    world.Destroy(&sr.gameObject());
    Draw();  // gone at the end of the frame
    Draw();
    EXPECT_TRUE(Near(At(c), BLUE));
    // Not merely invisible: the renderer is no longer counted among those drawn.
    EXPECT_EQ(render.LastDrawnRenderers(), 0);
}

// Drawing allocates per frame at most, never per sprite: the same count for 4 sprites as for
// 64, whether they are drawn or culled off the camera's picture.
TEST_F(SpriteRendererTest, SpritesDrawnOrCulledAllocateNothingEach) {
    auto sprite = SolidSprite(RED);
    auto allocationsPerFrame = [&](int count, float x) {
        std::vector<GameObject*> made;
        for (int i = 0; i < count; ++i)
            made.push_back(&AddSprite("s", sprite, {x + 0.01f * float(i), 0.1f * float(i % 7), 0}).gameObject());
        render.DrawFrame();  // warm: buffers sized
        const long before = testing::AllocationsSoFar();
        render.DrawFrame();
        const long used = testing::AllocationsSoFar() - before;
        for (GameObject* o : made) world.Destroy(o);
        world.StepFrames(1);
        return used;
    };
    EXPECT_EQ(allocationsPerFrame(4, 0.0f), allocationsPerFrame(64, 0.0f)) << "drawn";
    EXPECT_EQ(allocationsPerFrame(4, 500.0f), allocationsPerFrame(64, 500.0f)) << "culled";
}

// A tinted sprite drawn as a copy leaves the shared texture untinted for the next draw through
// it, here a turned sprite (drawn as triangles).
TEST_F(SpriteRendererTest, ATintedCopyLeavesTheSharedTextureUntinted) {
    auto white = SolidSprite({255, 255, 255, 255});
    auto& tinted = AddSprite("tinted", white, {-2, 0, 0});
    tinted.SetColor({0, 1, 0, 1});
    auto& turned = AddSprite("turned", white, {2, 0, 0});
    turned.transform().SetRotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 0, 1)));
    Draw();
    EXPECT_TRUE(Near(At(camera->WorldToScreenPoint({-2, 0, 0})), GREEN));
    EXPECT_TRUE(Near(At(camera->WorldToScreenPoint({2, 0, 0})), {255, 255, 255, 255}));
}

// Sprites drawn at many sizes, mirrored and not, more sizes than the device keeps stretched:
// each draw shows the sprite at its size the right way round, and the first size again after.
TEST_F(SpriteRendererTest, StretchedSpritesKeepTheirLookAcrossManySizesAndMirrors) {
    std::vector<uint8_t> px(32 * 16 * 4, 255);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            uint8_t* p = &px[(y * 32 + x) * 4];
            p[0] = x < 16 ? 255 : 0;
            p[1] = x < 16 ? 0 : 255;
            p[2] = 0;
        }
    auto& sr = AddSprite("stretched", MakeSprite(32, 16, px, 16.0f), {0, 0, 0});
    const glm::vec3 c = camera->WorldToScreenPoint({0, 0, 0});
    const std::vector<float> scales = {1.0f, 1.5f, 2.0f, 0.75f, 2.5f, 0.5f, 1.25f, 1.75f, 2.25f, 0.6f, 1.0f};
    for (float scale : scales)
        for (bool mirrored : {false, true}) {
            sr.transform().SetLocalScale({mirrored ? -scale : scale, scale, 1.0f});
            Draw();
            const float ppu = camera->PixelsPerUnit();
            const int reach = static_cast<int>(0.5f * scale * ppu);  // a quarter of the width, in pixels
            const Rgba left = At(static_cast<int>(c.x) - reach, static_cast<int>(c.y));
            const Rgba right = At(static_cast<int>(c.x) + reach, static_cast<int>(c.y));
            EXPECT_TRUE(Near(left, mirrored ? GREEN : RED)) << scale << (mirrored ? " mirrored " : " ") << left;
            EXPECT_TRUE(Near(right, mirrored ? RED : GREEN)) << scale << (mirrored ? " mirrored " : " ") << right;
            // Just past its edge: the background.
            const int edge = static_cast<int>(1.0f * scale * ppu) + 2;
            EXPECT_TRUE(Near(At(static_cast<int>(c.x) + edge, static_cast<int>(c.y)), BLUE)) << scale;
        }
}

// An opaque texture is copied without blending; a translucent tint must still blend it over
// the background, whether the sprite goes as a copy (facing the camera) or as triangles (turned).
TEST_F(SpriteRendererTest, ATranslucentTintBlendsAnOpaqueTextureOverTheBackground) {
    struct Case {
        const char* name;
        float turn;
        float alpha;
        Rgba expected;
    };
    const Case cases[] = {
        {"copy, untinted", 0.0f, 1.0f, RED},
        {"copy, half alpha", 0.0f, 0.5f, {128, 0, 127, 255}},
        {"triangles, untinted", 30.0f, 1.0f, RED},
        {"triangles, half alpha", 30.0f, 0.5f, {128, 0, 127, 255}},
    };
    auto opaque = SolidSprite(RED);
    for (const Case& c : cases) {
        auto& sr = AddSprite(c.name, opaque, {0, 0, 0});
        sr.transform().SetRotation(glm::angleAxis(glm::radians(c.turn), glm::vec3(0, 0, 1)));
        sr.SetColor({1, 1, 1, c.alpha});
        Draw();
        EXPECT_TRUE(Near(At(camera->WorldToScreenPoint({0, 0, 0})), c.expected))
            << c.name << ": " << At(camera->WorldToScreenPoint({0, 0, 0}));
        world.Destroy(&sr.gameObject());
        world.StepFrames(1);
    }
}

// The camera's background is held back under opaque sprites and filled only where they leave it
// showing; a translucent sprite drawn next blends over the background, not over stale pixels.
TEST_F(SpriteRendererTest, TheBackgroundShowsWhereOpaqueSpritesLeaveItAndUnderTranslucentOnes) {
    auto& device = static_cast<SdlGraphics&>(render.GetGraphics());
    device.FillRect({0, 0, W, H}, {0, 1, 0, 1});  // stale green the frame must paint over
    auto opaque = SolidSprite(RED);
    AddSprite("opaque", opaque, {-1.5f, 0, 0});
    auto& glass = AddSprite("glass", opaque, {1.5f, 0, 0});
    glass.SetColor({1, 1, 1, 0.5f});
    glass.SetSortingOrder(1);
    Draw();
    EXPECT_TRUE(Near(At(camera->WorldToScreenPoint({-1.5f, 0, 0})), RED));
    EXPECT_TRUE(Near(At(camera->WorldToScreenPoint({1.5f, 0, 0})), {128, 0, 127, 255}))
        << At(camera->WorldToScreenPoint({1.5f, 0, 0}));
    for (glm::vec3 p : {glm::vec3(0, 3, 0), glm::vec3(-1.5f, -3, 0), glm::vec3(0, 0, 0)})
        EXPECT_TRUE(Near(At(camera->WorldToScreenPoint(p)), BLUE)) << p.x << ", " << p.y;
    // Opaque sprites alone (nothing drawn after them in the frame): the rest is background too.
    world.Destroy(&glass.gameObject());
    world.StepFrames(1);
    Draw();
    EXPECT_TRUE(Near(At(camera->WorldToScreenPoint({1.5f, 0, 0})), BLUE));
    EXPECT_TRUE(Near(At(camera->WorldToScreenPoint({-1.5f, 0, 0})), RED));
}

// A steady tint is baked into the device's copy of the sprite; each frame must still show the
// tint of that frame, whether it holds, changes or goes, at the art's own size and stretched.
TEST_F(SpriteRendererTest, EachFrameShowsItsOwnTintThroughTheBakedCopies) {
    const Color sequence[] = {{0, 1, 0, 1}, {0, 1, 0, 1}, {0, 1, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1},
                              {1, 1, 1, 1}, {0, 1, 0, 1}, {0, 1, 0, 0.5f}, {0, 1, 0, 0.5f}, {0, 1, 0, 0.5f}};
    const Rgba expected[] = {GREEN, GREEN, GREEN, RED, RED, {255, 255, 255, 255}, GREEN,
                             {0, 128, 127, 255}, {0, 128, 127, 255}, {0, 128, 127, 255}};
    auto white = SolidSprite({255, 255, 255, 255}, 16, 16, 16.0f);
    auto& own = AddSprite("own size", white, {-1.5f, 0, 0});
    auto& stretched = AddSprite("stretched", white, {1.5f, 0, 0});
    own.transform().SetLocalScale(glm::vec3(16.0f / camera->PixelsPerUnit()));  // 16 texels on 16 pixels
    stretched.transform().SetLocalScale({1.7f, 1.3f, 1.0f});
    for (size_t i = 0; i < std::size(sequence); ++i) {
        own.SetColor(sequence[i]);
        stretched.SetColor(sequence[i]);
        Draw();
        EXPECT_TRUE(Near(At(camera->WorldToScreenPoint({-1.5f, 0, 0})), expected[i], 3))
            << "frame " << i << ", own size: " << At(camera->WorldToScreenPoint({-1.5f, 0, 0}));
        EXPECT_TRUE(Near(At(camera->WorldToScreenPoint({1.5f, 0, 0})), expected[i], 3))
            << "frame " << i << ", stretched: " << At(camera->WorldToScreenPoint({1.5f, 0, 0}));
    }
}

// A sprite whose art sits inside a transparent margin draws only that part: the same picture
// (the edge's filtering aside) for fewer pixels, mirrored or not.
TEST_F(SpriteRendererTest, OnlyTheVisiblePartOfASpriteIsDrawn) {
    std::vector<uint8_t> px(32 * 32 * 4, 0);
    for (int y = 8; y < 20; ++y)  // the art: 16 x 12 texels, off centre
        for (int x = 4; x < 20; ++x) {
            uint8_t* p = &px[(y * 32 + x) * 4];
            p[0] = x < 12 ? 255 : 0, p[1] = x < 12 ? 0 : 255, p[2] = 0, p[3] = 255;
        }
    auto whole = MakeSprite(32, 32, px, 8.0f);
    auto fitted = MakeSprite(32, 32, px, 8.0f);
    fitted->FitDrawnPart();
    EXPECT_EQ(fitted->drawMin, glm::vec2(3.0f / 32.0f, 7.0f / 32.0f));
    EXPECT_EQ(fitted->drawMax, glm::vec2(21.0f / 32.0f, 21.0f / 32.0f));
    auto& device = static_cast<SdlGraphics&>(render.GetGraphics());
    for (bool mirrored : {false, true}) {
        auto picture = [&](const std::shared_ptr<Sprite>& sprite, int64_t& filled) {
            auto& sr = AddSprite("art", sprite, {0.3f, -0.2f, 0});
            sr.SetFlipX(mirrored);
            Draw();
            filled = device.Stats().pixelsFilled;
            world.Destroy(&sr.gameObject());
            world.StepFrames(1);
            return pixels;
        };
        int64_t wholeFilled = 0, fittedFilled = 0;
        const std::vector<uint8_t> a = picture(whole, wholeFilled);
        const std::vector<uint8_t> b = picture(fitted, fittedFilled);
        ASSERT_EQ(a.size(), b.size());
        int differing = 0, far = 0;
        for (size_t i = 0; i < a.size(); i += 4) {
            int d = 0;
            for (int k = 0; k < 3; ++k) d = std::max(d, std::abs(int(a[i + k]) - int(b[i + k])));
            differing += d > 0;
            far += d > 96;
        }
        EXPECT_EQ(far, 0) << (mirrored ? "mirrored" : "plain");
        EXPECT_LT(differing, 200) << (mirrored ? "mirrored" : "plain");  // the art's outline only
        EXPECT_LT(fittedFilled, wholeFilled) << (mirrored ? "mirrored" : "plain");
    }
}

// An output wider than 9:16 gets bars left and right; a taller one above and below.
class LetterboxTest : public RenderFixture {
protected:
    // For a height of 320 the viewport is 320 * 9 / 16 = 180 wide, which leaves (400 - 180) / 2 =
    // 110 px on each side.
    LetterboxTest() : RenderFixture(400, 320) {}
};

TEST_F(LetterboxTest, BarsAreBlackAndTheViewportIsCentredNineBySixteen) {
    PixelRect vp = render.GetGraphics().Viewport();
    EXPECT_EQ(vp.w, 180);
    EXPECT_EQ(vp.h, 320);
    EXPECT_EQ(vp.x, 110);
    EXPECT_EQ(vp.y, 0);
    Draw();
    for (int y : {0, 160, 319}) {
        EXPECT_TRUE(Near(At(5, y), {0, 0, 0, 255}, 0)) << y;
        // Columns 110 to 289 belong to the picture. Its first and last columns and their
        // neighbours in the bars are compared with no tolerance, so a shift by one pixel fails.
        EXPECT_TRUE(Near(At(109, y), {0, 0, 0, 255}, 0)) << y;
        EXPECT_TRUE(Near(At(110, y), BLUE, 0)) << y;
        EXPECT_TRUE(Near(At(289, y), BLUE, 0)) << y;
        EXPECT_TRUE(Near(At(290, y), {0, 0, 0, 255}, 0)) << y;
    }
    // The camera's picture keeps its proportions inside the bars.
    EXPECT_NEAR(camera->WorldToScreenPoint({0, 0, 0}).x, 200.0f, 1e-3f);
    // The same scale as for a 180 x 320 output: the bars take nothing away from the picture's
    // height.
    EXPECT_NEAR(camera->PixelsPerUnit(), 32.0f, 1e-3f);
}

TEST(LetterboxViewportTest, LargestCentredNineBySixteenRectangle) {
    // For 1920 x 1080 the width is 1080 * 9 / 16 = 607.5, rounded to 608, and x is (1920 - 608) /
    // 2 = 656. For 1000 x 1000 it is 562.5, rounded to 563, and half of the remaining 437 is cut
    // to 218. An output without width gives an empty rectangle.
    struct Case {
        int w, h;
        PixelRect expected;
    } cases[] = {
        {540, 960, {0, 0, 540, 960}},      {1080, 1920, {0, 0, 1080, 1920}}, {1920, 1080, {656, 0, 608, 1080}},
        {540, 1170, {0, 105, 540, 960}},   {1000, 1000, {218, 0, 563, 1000}}, {0, 100, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        PixelRect r = SdlGraphics::LetterboxViewport(c.w, c.h);
        EXPECT_EQ(r.x, c.expected.x) << c.w << "x" << c.h;
        EXPECT_EQ(r.y, c.expected.y) << c.w << "x" << c.h;
        EXPECT_EQ(r.w, c.expected.w) << c.w << "x" << c.h;
        EXPECT_EQ(r.h, c.expected.h) << c.w << "x" << c.h;
    }
}

}  // namespace
}  // namespace marimo
