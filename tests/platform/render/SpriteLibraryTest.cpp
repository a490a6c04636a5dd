/*
 * Checks that SpriteLibrary shares what it loads, that its failures name what was asked for, and
 * that the shipped art loads. Each test builds a TestWorld before its first Get, and all but one
 * also install a RenderSystem. Failures go through ErrorOf, which turns the exception into text to
 * search. Two tests plant a broken file in a temporary folder, point AssetRoot at it for a single
 * load, and call Use again before they look at the message.
 */
#include "platform/render/Sprite.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/assets/AssetRoot.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SdlGraphics.h"
#include "platform/testing/TestWorld.h"

namespace marimo {
namespace {

// An empty result means the load succeeded; searching it finds nothing, so the callers' checks
// fail as they should. Only std::runtime_error becomes text: another exception type passes through
// and fails the test.
std::string ErrorOf(const std::string& name) {
    try {
        SpriteLibrary::Get(name);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

TEST(SpriteLibraryTest, LoadsOnceAndShares) {
    TestWorld world;
    RenderSystem::Install(world);
    auto a = SpriteLibrary::Get("spark");
    auto b = SpriteLibrary::Get("spark");
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->name, "spark");
    EXPECT_EQ(a->sizePixels, glm::vec2(64, 64));
    // 64 pixels making 0.25 units means 256 pixels per unit when none is given; with 128 below,
    // the same picture is 64 / 128 = 0.5 units.
    EXPECT_EQ(a->WorldSize(), glm::vec2(0.25f, 0.25f));
    // Another pivot is another sprite over the same texture.
    auto feet = SpriteLibrary::Get("spark", {0.5f, 0.0f}, 128.0f);
    EXPECT_NE(feet, a);
    EXPECT_EQ(feet->texture, a->texture);
    EXPECT_EQ(feet->WorldSize(), glm::vec2(0.5f, 0.5f));
}

TEST(SpriteLibraryTest, MissingSpriteNamesTheSpriteAndTheFolder) {
    TestWorld world;
    RenderSystem::Install(world);
    std::string error = ErrorOf("no_such_marimo");
    EXPECT_NE(error.find("no_such_marimo"), std::string::npos) << error;
    EXPECT_NE(error.find(SpriteLibrary::Directory()), std::string::npos) << error;
    // A name too long for the file system is missing too, not a file-system fault.
    std::string longName(300, 'm');
    error = ErrorOf(longName);
    EXPECT_NE(error.find("no sprite '" + longName + "'"), std::string::npos) << error;
}

TEST(SpriteLibraryTest, NamesThatLeaveTheFolderAreRefused) {
    TestWorld world;
    RenderSystem::Install(world);
    // A climb with "..", an absolute path, an empty name and a backslash are each refused for
    // their form, with a different message from that of a sprite that is merely missing.
    for (const char* bad : {"../fonts/DejaVuSans", "/etc/passwd", "", "a\\b"}) {
        std::string error = ErrorOf(bad);
        EXPECT_NE(error.find("invalid sprite name"), std::string::npos) << bad << ": " << error;
    }
}

// Without a drawing device the null one stands in: a sprite has its picture's size, and a
// missing or undecodable file fails as it does on a real device.
TEST(SpriteLibraryTest, WithoutADrawingDeviceSpritesLoadForTheirSize) {
    TestWorld world;
    auto offscreen = SdlGraphics::CreateOffscreen(90, 160);
    // The expected size comes from loading the same file on a device that nothing here hands to
    // the library.
    auto drawn = offscreen->LoadTexture(SpriteLibrary::Directory() + "/coin_1.svg");
    std::shared_ptr<Sprite> sprite = SpriteLibrary::Get("coin_1");
    ASSERT_NE(sprite->texture, nullptr);
    EXPECT_EQ(sprite->sizePixels, glm::vec2(drawn->Width(), drawn->Height()));
    EXPECT_NE(ErrorOf("no_such_sprite").find("no sprite 'no_such_sprite'"), std::string::npos);

    auto dir = ::testing::TempDir() + "marimo_null_sprites_" + std::to_string(::getpid());
    std::filesystem::create_directories(dir + "/sprites");
    { std::ofstream(dir + "/sprites/broken.png") << "not a png"; }
    AssetRoot::Use(dir);
    std::string error = ErrorOf("broken");
    AssetRoot::Use("");
    EXPECT_NE(error.find("cannot be decoded"), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

TEST(SpriteLibraryTest, UndecodableFileIsReportedWithItsName) {
    TestWorld world;
    RenderSystem::Install(world);
    auto dir = ::testing::TempDir() + "marimo_sprites_" + std::to_string(::getpid());
    std::filesystem::create_directories(dir + "/sprites");
    { std::ofstream(dir + "/sprites/broken.png") << "not a png"; }
    // The stream above was a temporary in its own block, so the file is closed and its bytes
    // written before the library reads it.
    AssetRoot::Use(dir);
    std::string error = ErrorOf("broken");
    AssetRoot::Use("");
    EXPECT_NE(error.find("broken"), std::string::npos) << error;
    EXPECT_NE(error.find("cannot be decoded"), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

TEST(SpriteLibraryTest, EveryShippedSpriteLoads) {
    TestWorld world;
    RenderSystem::Install(world);
    int count = 0;
    for (auto& entry : std::filesystem::directory_iterator(SpriteLibrary::Directory())) {
        if (entry.path().extension() != ".svg" && entry.path().extension() != ".png") continue;
        // Get takes the name without its extension: coin_1.svg is asked for as coin_1.
        auto sprite = SpriteLibrary::Get(entry.path().stem().string());
        EXPECT_GT(sprite->texture->Width(), 0) << entry.path();
        ++count;
    }
    // Without a minimum, a folder with no pictures would pass with nothing checked.
    EXPECT_GT(count, 10);
}

}  // namespace
}  // namespace marimo
