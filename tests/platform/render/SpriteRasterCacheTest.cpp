/*
 * Checks that a rasterised SVG is kept on disk and reused, by loading one small picture through
 * the fixture's graphics and looking at both its pixels and the files in the sprite-cache folder.
 * SetUp gives each test a fresh data folder, so Entries sees only what that test's loads wrote.
 * Most tests then change one thing between loads, such as the art, the kept entry or the scale,
 * and check that the cache follows.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/RenderFixture.h"
#include "platform/render/SdlTexture.h"
#include "platform/render/SpriteRasterCache.h"
#include "platform/device/Device.h"

namespace marimo {
namespace {

namespace fs = std::filesystem;

// A data folder of its own (the cache lives there) and an SVG sprite to load.
class SpriteRasterCacheTest : public RenderFixture {
protected:
    // The process id and test name keep parallel runs apart. GoogleTest has already set the
    // current test when it constructs the fixture, so the name is available here.
    fs::path root =
        fs::temp_directory_path() / ("marimo-raster-" + std::to_string(::getpid()) + "-" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path svg = root / "art" / "blob.svg";
    fs::path before;

    void SetUp() override {
        fs::remove_all(root);
        fs::create_directories(root / "art");
        fs::create_directories(root / "data");
        // Read before the override below, so that TearDown can put the earlier choice back.
        before = Device::ChosenDataDirectory();
        Device::UseDataDirectory(root / "data");
        WriteSvg("#ff0000");
    }
    void TearDown() override {
        Device::UseDataDirectory(before);
        fs::remove_all(root);
    }

    // The fill covers the whole 8 x 4 picture, so the first pixel shows its colour. Opening the
    // stream truncates the file, so a second call replaces the art under the same path.
    void WriteSvg(const std::string& fill) {
        std::ofstream(svg)
            << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"4\" viewBox=\"0 0 8 4\">"
            << "<rect x=\"0\" y=\"0\" width=\"8\" height=\"4\" fill=\"" << fill << "\"/></svg>";
    }

    std::vector<uint8_t> Load(float scale = 1.0f, int* w = nullptr) {
        auto t = render.GetGraphics().LoadTexture(svg.string(), scale);
        if (w) *w = t->Width();
        // The cast is unchecked and relies on the fixture's graphics making SdlTexture objects.
        // Returning by value keeps the pixels after the texture is released.
        return static_cast<SdlTexture&>(*t).Pixels();
    }

    std::vector<fs::path> Entries() const {
        std::vector<fs::path> out;
        std::error_code ec;
        // With an error code, a missing folder gives an empty list instead of an exception.
        for (auto& e : fs::directory_iterator(root / "data" / "sprite-cache", ec)) out.push_back(e.path());
        return out;
    }
};

TEST_F(SpriteRasterCacheTest, TheSecondLoadReadsThePixelsKeptByTheFirst) {
    std::vector<uint8_t> first = Load();
    ASSERT_EQ(first.size(), 8u * 4 * 4);
    EXPECT_EQ(first[0], 255);  // red
    ASSERT_EQ(Entries().size(), 1u);
    // Mark the kept pixels: a load that rasterised again would not see the mark.
    fs::path entry = Entries()[0];
    {
        std::fstream f(entry, std::ios::in | std::ios::out | std::ios::binary);
        // The pixels are taken to be the entry's last 128 bytes, so this lands on the first
        // pixel's red. A checksum over the pixels would reject the mark and break this test.
        f.seekp(static_cast<std::streamoff>(fs::file_size(entry) - first.size()));
        f.put(static_cast<char>(7));
    }
    std::vector<uint8_t> second = Load();
    EXPECT_EQ(second[0], 7);
    EXPECT_EQ(std::vector<uint8_t>(second.begin() + 1, second.end()),
              std::vector<uint8_t>(first.begin() + 1, first.end()));
}

TEST_F(SpriteRasterCacheTest, ChangedArtIsRasterisedAgainAndReplacesItsOldEntry) {
    Load();
    WriteSvg("#0000ff");
    std::vector<uint8_t> now = Load();
    EXPECT_EQ(now[0], 0);
    EXPECT_EQ(now[2], 255);  // blue
    EXPECT_EQ(Entries().size(), 1u);
}

TEST_F(SpriteRasterCacheTest, ADamagedOrForeignEntryIsIgnoredAndWrittenAgain) {
    std::vector<uint8_t> good = Load();
    fs::path entry = Entries().at(0);
    const uintmax_t size = fs::file_size(entry);
    // The plus turns each lambda into a plain function pointer, giving the list one element type.
    for (auto damage : {+[](const fs::path& p) { fs::resize_file(p, fs::file_size(p) / 2); },
                        +[](const fs::path& p) { std::ofstream(p, std::ios::app) << "trailing"; },
                        +[](const fs::path& p) { std::ofstream(p, std::ios::trunc) << "not an entry"; }}) {
        damage(entry);
        EXPECT_EQ(Load(), good);
        // A full-size entry is also what the next kind of damage starts from.
        EXPECT_EQ(fs::file_size(entry), size);
    }
}

TEST_F(SpriteRasterCacheTest, EachScaleHasItsOwnEntry) {
    int w1 = 0, w2 = 0;
    Load(1.0f, &w1);
    Load(2.0f, &w2);
    EXPECT_EQ(w1, 8);
    EXPECT_EQ(w2, 16);
    EXPECT_EQ(Entries().size(), 2u);
    Load(2.0f, &w2);
    EXPECT_EQ(w2, 16);
}

TEST_F(SpriteRasterCacheTest, WithoutAUsableDataFolderSpritesStillLoad) {
    std::ofstream(root / "plain-file") << "x";
    // No folder can be made beneath a plain file, whatever the user's permissions.
    Device::UseDataDirectory(root / "plain-file" / "data");
    Log::SetEcho(false);
    EXPECT_EQ(Load()[0], 255);
    EXPECT_EQ(Load()[0], 255);
    EXPECT_FALSE(SpriteRasterCache(svg.string(), 1.0f).HasKey());
}

}  // namespace
}  // namespace marimo
