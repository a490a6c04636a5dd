/*
 * Renders parsed markup with the default font and inspects the resulting RGBA pictures. Text goes
 * through TextMarkup::Parse, in one test also through TextWrap::Wrap, and then into
 * TextRasterizer::Render with a font, a scale and a line alignment. The size tests compare one
 * rendering with another instead of with stored pictures, so they don't depend on exact glyph
 * shapes.
 */
#include "platform/ui/TextRasterizer.h"

#include <gtest/gtest.h>

#include "platform/ui/FontCache.h"
#include "platform/ui/TextWrap.h"

namespace marimo {
namespace {

// Rows holding any ink (alpha over half).
int InkHeight(const TextImage& image) {
    // -1 means no inked row has been found yet; a picture that stays that way has height 0.
    int top = -1, bottom = -1;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.rgba[(size_t(y) * image.width + x) * 4 + 3] > 128) {
                if (top < 0) top = y;
                bottom = y;
                break;
            }
    return top < 0 ? 0 : bottom - top + 1;
}

TEST(TextRasterizerTest, SizeMarkupChangesGlyphHeight) {
    auto plain = TextRasterizer::Render(TextMarkup::Parse("H", 30), FontCache::DEFAULT_FONT, 1.0f,
                                        TextRasterizer::LineAlign::Left);
    auto big = TextRasterizer::Render(TextMarkup::Parse("<size=60>H</size>", 30), FontCache::DEFAULT_FONT, 1.0f,
                                      TextRasterizer::LineAlign::Left);
    auto both = TextRasterizer::Render(TextMarkup::Parse("H<size=15>H</size>", 30), FontCache::DEFAULT_FONT, 2.0f,
                                       TextRasterizer::LineAlign::Left);
    int h30 = InkHeight(plain), h60 = InkHeight(big);
    // Stops here if hardly any ink was drawn, which also keeps the division below away from zero.
    ASSERT_GT(h30, 15);
    EXPECT_NEAR(double(h60) / h30, 2.0, 0.15);
    // At 2 pixels a unit the 30 becomes 60 pixels, and the small run shares the baseline.
    EXPECT_NEAR(InkHeight(both), h60, 2);
    // The small second H adds width but, standing on the same baseline, no height.
    EXPECT_GT(both.width, big.width);
}

TEST(TextRasterizerTest, WrappedLinesDrawLikeExplicitOnesWithTheTallestRunSettingTheHeight) {
    const std::string font = FontCache::DEFAULT_FONT;
    // Wrapping has to measure with the same font and scale that render draws with, or a line that
    // was measured as fitting could come out wider than the limit.
    auto measure = [&](std::string_view text, float size) { return TextRasterizer::RunWidth(text, size, font, 1.0f); };
    auto render = [&](const std::vector<TextLine>& lines, TextRasterizer::LineAlign align) {
        return TextRasterizer::Render(lines, font, 1.0f, align);
    };
    // Room for "wide words" but not for the next word too.
    float limit = measure("wide words", 30) + 2.0f;
    for (auto align : {TextRasterizer::LineAlign::Left, TextRasterizer::LineAlign::Center,
                       TextRasterizer::LineAlign::Right}) {
        auto wrapped = render(TextWrap::Wrap(TextMarkup::Parse("wide words a<size=60>B</size>", 30), limit, measure),
                              align);
        // The "a" at 30 and the "B" at 60 have no space between them, so they count as one word
        // and move to the next line together. The space at the break has to vanish, or centred and
        // right-aligned lines would be shifted against these.
        auto broken = render(TextMarkup::Parse("wide words\na<size=60>B</size>", 30), align);
        ASSERT_FALSE(wrapped.Empty());
        EXPECT_EQ(wrapped.width, broken.width);
        EXPECT_EQ(wrapped.height, broken.height);
        EXPECT_TRUE(wrapped.rgba == broken.rgba) << "same picture, lines aligned one by one";
        EXPECT_LE(wrapped.width, limit);
    }
    int small = render(TextMarkup::Parse("a", 30), TextRasterizer::LineAlign::Left).height;
    int big = render(TextMarkup::Parse("<size=60>B</size>", 30), TextRasterizer::LineAlign::Left).height;
    auto wrapped = render(TextWrap::Wrap(TextMarkup::Parse("wide words a<size=60>B</size>", 30), limit, measure),
                          TextRasterizer::LineAlign::Left);
    // The heights of the two lines simply add up: the first is as tall as a lone "a" at 30, the
    // second as a lone "B" at 60.
    EXPECT_EQ(wrapped.height, small + big) << "the second line is as tall as its big run";
    EXPECT_EQ(measure("", 30), 0.0f);
}

TEST(TextRasterizerTest, EmptyTextMakesNoImage) {
    // Parse turns empty text into one line without runs, so Render gets a line to lay out here,
    // not an empty list.
    auto image = TextRasterizer::Render(TextMarkup::Parse("", 30), FontCache::DEFAULT_FONT, 1.0f,
                                        TextRasterizer::LineAlign::Center);
    EXPECT_TRUE(image.Empty());
}

TEST(TextRasterizerTest, MissingFontNamesTheFileAndFolder) {
    try {
        TextRasterizer::Render(TextMarkup::Parse("x", 30), "NoSuchFont.ttf", 1.0f, TextRasterizer::LineAlign::Left);
        // The error has to be a std::runtime_error; another exception type would escape this
        // handler and fail the test.
        FAIL() << "expected an error";
    } catch (const std::runtime_error& e) {
        std::string what = e.what();
        EXPECT_NE(what.find("NoSuchFont.ttf"), std::string::npos) << what;
        EXPECT_NE(what.find(FontCache::Directory()), std::string::npos) << what;
    }
}

}  // namespace
}  // namespace marimo
