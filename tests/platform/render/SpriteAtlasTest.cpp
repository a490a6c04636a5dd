/*
 * Checks the packing of sprite images into shared pages, the reading of the atlas list, and the
 * shipped pages themselves. The packing tests make patterned images in memory and compare the page
 * with them byte by byte, gutters included. The list tests write broken JSON to a temporary file
 * and look at the error that comes back. The last test needs a render system, since it gets the
 * sprites through the library and compares their part of the page with the image loaded from their
 * own file.
 */
#include "platform/render/SpriteAtlas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/assets/DataError.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Sprite.h"
#include "platform/testing/TestWorld.h"
#include "support/ThrownMessage.h"

namespace marimo {
namespace {

// An image whose every texel is distinct, with a transparent border `margin` texels wide.
std::vector<uint8_t> Pattern(int w, int h, int seed, int margin = 0) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            // The values wrap at 256, but 7 and 5 are odd, so red repeats only after 256 columns
            // and green after 256 rows, more than the images here have. Blue holds the seed, which
            // tells images of the same size apart.
            p[0] = static_cast<uint8_t>(x * 7 + seed), p[1] = static_cast<uint8_t>(y * 5 + seed), p[2] = static_cast<uint8_t>(seed);
            const bool inside = x >= margin && y >= margin && x < w - margin && y < h - margin;
            // The border loses its alpha but keeps its colours, so a copy that dropped the colour
            // of transparent texels would show.
            p[3] = inside ? 255 : 0;
        }
    return px;
}

// Gives the four RGBA bytes of one texel in the row-by-row page. The pointer is valid only as long
// as the page's buffer.
const uint8_t* At(const SpriteAtlas::Packed& page, int x, int y) {
    return &page.rgba[(static_cast<size_t>(y) * page.width + x) * 4];
}

// Every image lands whole, apart from the others, with its edge texels copied into the gutter.
TEST(SpriteAtlasTest, PackedImagesKeepTheirTexelsApartWithEdgeGutters) {
    // Two equal sizes, a wide one, a flat one and a single texel. The 1 x 1 image is the extreme
    // case for gutters: with padding 2 its one texel fills a 5 x 5 block.
    const std::vector<std::pair<int, int>> sizes = {{64, 64}, {30, 50}, {128, 20}, {1, 1}, {64, 64}, {90, 7}};
    std::vector<std::vector<uint8_t>> texels;
    std::vector<SpriteAtlas::Image> images;
    for (size_t i = 0; i < sizes.size(); ++i) texels.push_back(Pattern(sizes[i].first, sizes[i].second, int(i) * 40, i == 0 ? 5 : 0));
    // A separate loop, because the images point into texels. Taking addresses while that vector
    // was still growing could leave them dangling after a reallocation.
    for (size_t i = 0; i < sizes.size(); ++i) images.push_back({sizes[i].first, sizes[i].second, &texels[i]});
    const int padding = 2;
    const SpriteAtlas::Packed page = SpriteAtlas::Pack("test", images, 512, padding);
    ASSERT_EQ(page.regions.size(), images.size());
    EXPECT_LE(page.width, 512);
    EXPECT_LE(page.height, 512);
    for (size_t i = 0; i < images.size(); ++i) {
        const PixelRect r = page.regions[i];
        EXPECT_EQ(r.w, images[i].width);
        EXPECT_EQ(r.h, images[i].height);
        // The gutter has to fit at the page's border too, not just between images.
        ASSERT_TRUE(r.x >= padding && r.y >= padding && r.x + r.w + padding <= page.width && r.y + r.h + padding <= page.height) << i;
        for (size_t j = 0; j < i; ++j) {
            const PixelRect o = page.regions[j];
            // Both neighbours have a gutter of their own, so they stand at least 4 texels apart:
            // an image at x = 2 that is 64 wide ends at 66, and the next one beside it starts at
            // 70 or later.
            const bool apart = r.x + r.w + 2 * padding <= o.x || o.x + o.w + 2 * padding <= r.x ||
                               r.y + r.h + 2 * padding <= o.y || o.y + o.h + 2 * padding <= r.y;
            EXPECT_TRUE(apart) << i << " overlaps " << j << " or its gutter";
        }
        for (int y = -padding; y < r.h + padding; ++y)
            for (int x = -padding; x < r.w + padding; ++x) {
                // Clamping turns a gutter position into the nearest edge texel. For a width of 30,
                // x = -2 reads column 0 and x = 31 reads column 29; inside the image nothing
                // changes.
                const int sx = std::clamp(x, 0, r.w - 1), sy = std::clamp(y, 0, r.h - 1);
                const uint8_t* want = &texels[i][(static_cast<size_t>(sy) * r.w + sx) * 4];
                ASSERT_EQ(std::memcmp(At(page, r.x + x, r.y + y), want, 4), 0) << "image " << i << " at " << x << ", " << y;
            }
    }
    // The visible part is measured from the image's own corner. The 5 texel border leaves 64 - 2 *
    // 5 = 54 columns, while an opaque image stays visible in full.
    EXPECT_EQ(page.visible[0].x, 5);
    EXPECT_EQ(page.visible[0].w, 54);
    EXPECT_EQ(page.visible[1].w, 30);
}

TEST(SpriteAtlasTest, ImagesThatDoNotFitNameThePage) {
    std::vector<uint8_t> big = Pattern(200, 200, 1);
    // Two images of 200 do not fit side by side or one above the other in 256, so three cannot
    // share the page. They can all use one buffer because an image just points at its texels.
    std::vector<SpriteAtlas::Image> images(3, SpriteAtlas::Image{200, 200, &big});
    const std::string error = testing::ThrownMessage([&] { SpriteAtlas::Pack("crowded", images, 256, 2); });
    EXPECT_NE(error.find("crowded"), std::string::npos) << error;
    EXPECT_NE(error.find("256"), std::string::npos) << error;
}

class AtlasListTest : public ::testing::Test {
protected:
    std::string Write(const std::string& text) {
        const std::string path = ::testing::TempDir() + "marimo_atlas_" + std::to_string(::getpid()) + ".json";
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before the path is returned.
        std::ofstream(path) << text;
        return path;
    }
};

// A broken list stops with the file and the place named, never half read.
TEST_F(AtlasListTest, ABrokenListNamesTheFileAndThePlace) {
    struct Case {
        const char* text;
        const char* where;
        const char* problem;
    };
    // Covers an unknown key, numbers out of range, a sprite that does not exist, a wrong type and
    // text cut short. A sprite listed on two pages is reported at its second place, here
    // pages[1].sprites[1].
    const Case cases[] = {
        {R"({"maxSide": 2048, "padding": 2, "pages": [{"name": "p", "sprites": ["spark"]}], "extra": 1})", "", "extra"},
        {R"({"maxSide": 20, "padding": 2, "pages": []})", "maxSide", ""},
        {R"({"maxSide": 2048, "padding": 99, "pages": []})", "padding", ""},
        {R"({"maxSide": 2048, "padding": 2, "pages": [{"name": "p", "sprites": ["no_such_sprite"]}]})", "sprites[0]", "no_such_sprite"},
        {R"({"maxSide": 2048, "padding": 2, "pages": [{"name": "p", "sprites": ["spark"]}, {"name": "q", "sprites": ["dust", "spark"]}]})",
         "pages[1].sprites[1]", "spark"},
        {R"({"maxSide": 2048, "padding": 2, "pages": [{"name": "", "sprites": []}]})", "name", ""},
        {R"({"maxSide": 2048, "padding": 2, "pages": [{"name": "p", "sprites": [3]}]})", "sprites[0]", ""},
        {R"({"maxSide": 2048, "padding": 2, "pages": [)", "", ""},
    };
    for (const Case& c : cases) {
        const std::string path = Write(c.text);
        std::string message;
        try {
            SpriteAtlas::Read(path);
            ADD_FAILURE() << "accepted: " << c.text;
            // There is no message to check when the list was accepted. The file left behind does
            // no harm, as the next case writes to the same path.
            continue;
        } catch (const DataError& e) {
            message = e.what();
            EXPECT_EQ(e.File(), path) << c.text;
            // Both where and problem are looked for as parts of the text, so the wording around
            // them can change freely.
            EXPECT_NE(e.Where().find(c.where), std::string::npos) << c.text << " -> " << message;
        }
        EXPECT_NE(message.find(c.problem), std::string::npos) << c.text << " -> " << message;
        std::filesystem::remove(path);
    }
}

// The shipped list: the sprites of a page share one texture within the size limit, and each
// shows exactly the texels of its own file.
TEST(SpriteLibraryAtlasTest, ShippedPagesHoldTheirSpritesTexelForTexel) {
    TestWorld world;
    // Installed before the first sprite is asked for, because loading textures needs a graphics
    // device.
    auto& render = RenderSystem::Install(world);
    const SpriteAtlas::List list = SpriteAtlas::Read(SpriteLibrary::AtlasList());
    ASSERT_FALSE(list.pages.empty());
    for (const SpriteAtlas::Page& page : list.pages) {
        // Has to stop the test, since front() on an empty list is undefined.
        ASSERT_FALSE(page.sprites.empty()) << page.name;
        const auto first = SpriteLibrary::Get(page.sprites.front());
        EXPECT_LE(first->texture->Width(), list.maxSide) << page.name;
        EXPECT_LE(first->texture->Height(), list.maxSide) << page.name;
        for (const std::string& name : page.sprites) {
            const auto sprite = SpriteLibrary::Get(name);
            EXPECT_EQ(sprite->texture, first->texture) << name << " is not on page " << page.name;
            const auto own = render.GetGraphics().LoadTexture(SpriteLibrary::Directory() + "/" + name + ".svg");
            ASSERT_EQ(sprite->sizePixels, glm::vec2(own->Width(), own->Height())) << name;
            // Turns the texture coordinate back into a whole texel. Rounding matters: the float
            // product can come out just below the integer, and cutting it off would start one
            // texel too early.
            const int x0 = static_cast<int>(std::lround(sprite->uvMin.x * static_cast<float>(sprite->texture->Width())));
            const int y0 = static_cast<int>(std::lround(sprite->uvMin.y * static_cast<float>(sprite->texture->Height())));
            const std::vector<uint8_t>& pageTexels = *sprite->texture->Texels();
            const std::vector<uint8_t>& ownTexels = *own->Texels();
            // Compared row by row because the page's rows are as wide as the whole texture; after
            // one sprite row the next begins a full page width later.
            for (int y = 0; y < own->Height(); ++y)
                ASSERT_EQ(std::memcmp(&pageTexels[(static_cast<size_t>(y0 + y) * sprite->texture->Width() + x0) * 4],
                                      &ownTexels[static_cast<size_t>(y) * own->Width() * 4], static_cast<size_t>(own->Width()) * 4),
                          0)
                    << name << " row " << y;
        }
    }
}

}  // namespace
}  // namespace marimo
