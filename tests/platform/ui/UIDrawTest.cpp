// Offscreen pictures of the screen layer: the render system's software device draws the frame
// and the tests read its pixels.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "UITestSupport.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace marimo {
namespace {

// 540 x 960 output: the whole output is the 9 x 16 viewport, half a pixel per layer unit.
struct DrawWorld {
    // The render system is installed before the canvas is made; the last test in this file covers
    // the opposite order. The black empty colour is what lets the pixel tests below tell drawn
    // from undrawn places.
    DrawWorld() {
        Input::Reset();
        render = &RenderSystem::Install(world, 540, 960);
        render->emptyColor = Color::Black();
        world.SetDrawingEnabled(true);
        canvas = &UIFactory::CreateCanvas(world, "Canvas");
    }
    Transform& Root() { return canvas->transform(); }
    // Changes to the elements show up in the pixel helpers only after another call of this,
    // because they read the copy taken here. Before the first call that copy is empty and must not
    // be indexed.
    void Frame() {
        world.StepFrames(1);
        pixels = render->GetGraphics().ReadPixels();
    }
    // Pixels lie row after row, four bytes each, so (295, 480) starts at byte (480 * 540 + 295) *
    // 4. The coordinates are not checked.
    const uint8_t* At(int x, int y) const { return &pixels[(size_t(y) * 540 + x) * 4]; }
    // The upper bounds are exclusive, so 0, 0, 540, 960 covers the whole output.
    int Count(int x0, int y0, int x1, int y1, bool (*match)(const uint8_t*)) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += match(At(x, y)) ? 1 : 0;
        return n;
    }
    // Rows in [x0, x1) holding a bright pixel.
    int InkHeight(int x0, int x1) const {
        // Only the first channel is looked at, so white or red counts as bright while pure blue
        // does not.
        int top = -1, bottom = -1;
        for (int y = 0; y < 960; ++y)
            for (int x = x0; x < x1; ++x)
                if (At(x, y)[0] > 128) {
                    if (top < 0) top = y;
                    bottom = y;
                    break;
                }
        return top < 0 ? 0 : bottom - top + 1;
    }
    // Bounds [x0, x1) x [y0, y1) of the bright pixels on the whole output.
    struct Box {
        // Starts inside out so that the first bright pixel sets all four edges. With no bright
        // pixel it stays that way and Width and Height are negative.
        int x0 = 540, y0 = 960, x1 = 0, y1 = 0;
        int Width() const { return x1 - x0; }
        int Height() const { return y1 - y0; }
    };
    Box InkBox() const {
        Box b;
        for (int y = 0; y < 960; ++y)
            for (int x = 0; x < 540; ++x)
                if (At(x, y)[0] > 128)
                    b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x + 1), std::max(b.y1, y + 1)};
        return b;
    }

    // Declared first and so destroyed last. The two pointers below refer to what was set up for
    // this world and are not deleted here.
    TestWorld world;
    RenderSystem* render = nullptr;
    Canvas* canvas = nullptr;
    std::vector<uint8_t> pixels;
};

// The limits leave room for blending and rounding; a half-faded edge pixel matches none of the
// three colours.
bool IsRed(const uint8_t* p) { return p[0] > 200 && p[1] < 60 && p[2] < 60; }
bool IsBlue(const uint8_t* p) { return p[2] > 200 && p[0] < 60 && p[1] < 60; }
bool IsBlack(const uint8_t* p) { return p[0] < 20 && p[1] < 20 && p[2] < 20; }

TEST(UIDrawTest, SizeMarkupChangesGlyphHeight) {
    DrawWorld d;
    // The boxes are 500 units, or 250 pixels, wide and centred on pixels 135 and 405, so each text
    // stays in its own half of the output and can be measured by columns.
    Text& plain = UIFactory::CreateText(d.Root(), "Plain", "H", 80, {-270, 0}, {500, 400});
    Text& marked = UIFactory::CreateText(d.Root(), "Marked", "<size=160>H</size>", 80, {270, 0}, {500, 400});
    d.Frame();
    int small = d.InkHeight(0, 270), big = d.InkHeight(270, 540);
    ASSERT_GT(small, 20) << "80 layer units at half a pixel each";
    EXPECT_NEAR(double(big) / small, 2.0, 0.15);
    EXPECT_EQ(plain.RenderCount(), 1);

    // Unchanged content reuses the picture; new content makes a new one.
    d.Frame();
    EXPECT_EQ(marked.RenderCount(), 1);
    marked.SetText("<size=40>H</size>");
    d.Frame();
    EXPECT_EQ(marked.RenderCount(), 2);
    // 40 against the plain 80 gives half the height, measured against the first frame's result.
    EXPECT_NEAR(double(d.InkHeight(270, 540)) / small, 0.5, 0.15);
}

TEST(UIDrawTest, WrappedTextGrowsDownInsideItsWidth) {
    DrawWorld d;
    // 400 layer units wide: pixels 170..370.
    Text& text = UIFactory::CreateText(d.Root(), "Offer", "Rolls faster over wet moss and leaves a slippery trail",
                                       60, {0, 0}, {400, 900});
    text.SetAlignment(Text::Anchor::UpperLeft);
    // The test never sets the mode, so wrapping has to be what a newly created text does.
    ASSERT_EQ(text.HorizontalOverflow(), Text::WrapMode::Wrap);
    d.Frame();
    auto wrapped = d.InkBox();
    EXPECT_GE(wrapped.x0, 170);
    EXPECT_LE(wrapped.x1, 370);
    // This size is in layer units, so it is compared with 400 and not with the 200 pixels on the
    // output.
    EXPECT_LE(text.RenderedSize().x, 400.0f);
    d.Frame();
    EXPECT_EQ(text.RenderCount(), 1) << "an unchanged width keeps the picture";

    // The string stays the same here, so the changed width alone has to cause a new layout.
    text.Rect().SetSizeDelta({700, 900});  // wider: fewer lines
    d.Frame();
    auto wider = d.InkBox();
    EXPECT_LT(wider.Height(), wrapped.Height());
    // 700 units are 350 pixels, which reach 175 to either side of the centre at 270.
    EXPECT_LE(wider.x1, 270 + 175);

    text.SetHorizontalOverflow(Text::WrapMode::Overflow);
    d.Frame();
    auto single = d.InkBox();
    EXPECT_GT(single.x1, 270 + 175) << "one line runs past the rect";
    EXPECT_GT(wrapped.Height(), 2 * single.Height()) << "at least three lines";
}

TEST(UIDrawTest, FilledImageDrawsItsShare) {
    DrawWorld d;
    Image& bar = UIFactory::CreateImage(d.Root(), "Bar", "", {0, 0}, {400, 100});  // 200 x 50 pixels
    bar.SetColor({1, 0, 0, 1});
    bar.SetType(Image::Type::Filled);
    bar.SetFillAmount(0.25f);
    d.Frame();
    // The tolerance of 60 is a little more than one column of 50 pixels, so the cut edge may be
    // off by one column.
    EXPECT_NEAR(d.Count(0, 0, 540, 960, IsRed), 200 * 50 / 4, 60);
    // The bar spans pixels 170..370; a quarter from the left ends near 220.
    EXPECT_EQ(d.Count(0, 0, 225, 960, IsRed), d.Count(0, 0, 540, 960, IsRed)) << "fills from the left";

    bar.SetFillMethod(Image::FillMethod::Radial360);
    bar.SetFillAmount(0.5f);
    d.Frame();
    // Half of 10000 pixels is 5000. The tolerance is wider than for the straight cut above.
    EXPECT_NEAR(d.Count(0, 0, 540, 960, IsRed), 200 * 50 / 2, 120);
}

TEST(UIDrawTest, LaterSiblingsDrawOnTopAndGroupsFade) {
    DrawWorld d;
    Image& under = UIFactory::CreateImage(d.Root(), "Under", "", {0, 0}, {200, 200});
    under.SetColor({1, 0, 0, 1});
    Image& over = UIFactory::CreateImage(d.Root(), "Over", "", {100, 0}, {200, 200});
    over.SetColor({0, 0, 1, 1});
    d.Frame();
    // Centre of the overlap, layer (50, 0) -> pixel (295, 480).
    EXPECT_TRUE(IsBlue(d.At(295, 480)));
    // Pixel 240 is layer x -60. The red square covers pixels 220 to 320 and the blue one 270 to
    // 370, so only red lies here.
    EXPECT_TRUE(IsRed(d.At(240, 480)));

    CanvasGroup& group = over.gameObject().AddComponent<CanvasGroup>();
    group.SetAlpha(0.0f);
    d.Frame();
    EXPECT_TRUE(IsRed(d.At(295, 480)));
    // Pixel 330 lies under the blue square alone, so with that faded out nothing but the empty
    // colour is left.
    EXPECT_TRUE(IsBlack(d.At(330, 480)));
}

TEST(UIDrawTest, SpritesDrawAndAMissingOneIsNamedWithoutBlankingTheRest) {
    DrawWorld d;
    Image& white = UIFactory::CreateImage(d.Root(), "White", "white", {-200, 0}, {100, 100});
    white.SetColor({1, 0, 0, 1});
    Image& missing = UIFactory::CreateImage(d.Root(), "Broken", "no_such_sprite", {200, 0}, {100, 100});
    std::string message;
    // The callback writes to the local string by reference, so it is unsubscribed before the
    // string goes away.
    int token = Log::Subscribe([&](const std::string& m, const std::string&, LogType type) {
        if (type == LogType::Error) message += m;
    });
    d.Frame();
    Log::Unsubscribe(token);
    EXPECT_NE(message.find("Broken"), std::string::npos) << message;
    EXPECT_NE(message.find("no_such_sprite"), std::string::npos) << message;
    EXPECT_FALSE(missing.Enabled()) << "reported once, not every frame";
    // The good sprite is at most 50 x 50 pixels, 2500 in all; more than 1600 red ones show that
    // the broken neighbour did not stop it from drawing.
    EXPECT_GT(d.Count(0, 0, 270, 960, IsRed), 40 * 40);
}

TEST(UIDrawTest, ALayerMadeBeforeTheRenderSystemStillDrawsOverTheWorld) {
    Input::Reset();
    // Built by hand because DrawWorld installs the render system before it makes its canvas.
    TestWorld world;
    Canvas& canvas = UIFactory::CreateCanvas(world, "Early");
    Image& box = UIFactory::CreateImage(canvas.transform(), "Box", "", {0, 0}, {200, 200});
    box.SetColor({1, 0, 0, 1});
    RenderSystem& render = RenderSystem::Install(world, 540, 960);
    world.SetDrawingEnabled(true);
    world.StepFrames(1);
    auto pixels = render.GetGraphics().ReadPixels();
    // The centre pixel of the output, well inside the box, which covers pixels 220 to 320 across.
    EXPECT_TRUE(IsRed(&pixels[(size_t(480) * 540 + 270) * 4]));
}

}  // namespace
}  // namespace marimo
