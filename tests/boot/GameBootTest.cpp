// The one boot every caller starts the game through: what it refuses (a missing or incomplete
// asset folder, a broken data file, an unknown first scene) says what and where, and leaves
// nothing started; what it starts is the game's first scene, headless unless a window opens.

#include "boot/GameBoot.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "content/GameContent.h"
#include "platform/assets/AssetRoot.h"
#include "platform/assets/DataError.h"
#include "platform/backend/Backend.h"
#include "platform/core/Log.h"
#include "platform/render/Graphics.h"
#include "platform/render/NullGraphics.h"
#include "platform/testing/TestWorld.h"
#include "support/ThrownMessage.h"

namespace marimo {
namespace {

namespace fs = std::filesystem;

class GameBootTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        root_ = AssetRoot::Path();
        dir_ = fs::path(::testing::TempDir()) / ("marimo_boot_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // A boot makes its asset folder the process's: the next test starts from the real one.
        AssetRoot::Use(root_);
        fs::remove_all(dir_);
        Log::SetEcho(true);
    }

    // A copy of the game's assets with its own data folder, for one file to break.
    fs::path CopyOfAssets() {
        const fs::path copy = dir_ / "assets";
        fs::create_directories(copy);
        for (const auto& entry : fs::directory_iterator(root_)) {
            if (entry.path().filename() == "data")
                fs::copy(entry.path(), copy / "data", fs::copy_options::recursive);
            else
                fs::create_directory_symlink(fs::canonical(entry.path()), copy / entry.path().filename());
        }
        return copy;
    }

    std::string root_;
    fs::path dir_;
};

TEST_F(GameBootTest, AMissingOrIncompleteAssetFolderIsNamedAndNothingStarts) {
    const std::array<const char*, 2> files = {"data/squad.json", "data/no_such_file.json"};
    struct Case {
        std::string folder;
        std::string says;
    };
    const Case cases[] = {
        {(dir_ / "nowhere").string(), "asset folder '" + (dir_ / "nowhere").string() +
                                          "' does not exist (it should hold data/squad.json, ...)"},
        {root_, "asset folder '" + root_ + "' is incomplete: data/no_such_file.json is missing"},
    };
    for (const Case& c : cases) {
        TestWorld world;
        BootOptions options;
        options.platform.assetRoot = c.folder;
        options.assetFiles = files;
        EXPECT_EQ(testing::ThrownMessage<BootError>([&] { GameBoot::Start(world, options); }), c.says);
        world.StepFrames(1);
        EXPECT_EQ(world.ActiveSceneName(), "") << c.folder;
        EXPECT_EQ(AssetRoot::Path(), root_) << "a refused folder is not taken for the process";
    }
}

TEST_F(GameBootTest, ABrokenDataFileStopsTheBootNamingTheFile) {
    // display.json is read before the platform starts, the others with the game's data.
    for (const char* file : {"display.json", "squad.json", "strings.en.json"}) {
        const fs::path assets = CopyOfAssets();
        { std::ofstream(assets / "data" / file, std::ios::trunc) << "{\"broken\": "; }
        TestWorld world;
        BootOptions options;
        options.platform.assetRoot = assets.string();
        const std::string message = testing::ThrownMessage<DataError>([&] { GameBoot::Start(world, options); });
        EXPECT_NE(message.find(file), std::string::npos) << message;
        world.StepFrames(1);
        EXPECT_EQ(world.ActiveSceneName(), "") << file;
        AssetRoot::Use(root_);
        fs::remove_all(assets);
    }
}

TEST_F(GameBootTest, AnUnknownFirstSceneIsRefused) {
    TestWorld world;
    BootOptions options;
    options.scene = "Nowhere";
    EXPECT_EQ(testing::ThrownMessage<BootError>([&] { GameBoot::Start(world, options); }),
              "--scene: no scene named 'Nowhere'");
    world.StepFrames(1);
    EXPECT_EQ(world.ActiveSceneName(), "");
}

TEST_F(GameBootTest, StartsTheBootSceneOrTheOneAsked) {
    for (const std::string scene : {"", "MainScene"}) {
        TestWorld world;
        BootOptions options;
        options.scene = scene;
        BootedGame game = GameBoot::Start(world, options);
        EXPECT_TRUE(game.headless);
        EXPECT_EQ(game.backend, nullptr);
        ASSERT_NE(game.content, nullptr);
        EXPECT_NE(Graphics::Current(), &NullGraphics::Instance()) << "headless drawing has an offscreen device";
        world.StepFrames(1);
        EXPECT_EQ(world.ActiveSceneName(), scene.empty() ? std::string(GameContent::BOOT_SCENE) : scene);
    }
}

// A window asked for where none can open (a driver that draws nowhere) is a headless run.
TEST_F(GameBootTest, AWindowThatCannotOpenIsAHeadlessRun) {
    TestWorld world;
    BootOptions options;
    options.platform.headless = false;
    options.platform.videoDriver = "dummy";
    BootedGame game = GameBoot::Start(world, options);
    EXPECT_TRUE(game.headless);
    EXPECT_EQ(game.backend, nullptr);
    world.StepFrames(1);
    EXPECT_EQ(world.ActiveSceneName(), GameContent::BOOT_SCENE);
}

}  // namespace
}  // namespace marimo
