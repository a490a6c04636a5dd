/*
 * Writes a small folder of text files to the temp directory, loads them through AssetLoadUtil and
 * checks results, callbacks and the shared LoadingCount. A load runs in two stages: WaitIdle lets
 * the loader finish its work, then a stepped frame on the main thread completes the handles and
 * runs the callbacks. A test must therefore install the loader into a live world first, and look
 * at results only after both steps. Failed and refused cases must bring the count back too.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/assets/AssetLoader.h"
#include "platform/testing/TestWorld.h"
#include "toolkit/AssetLoadUtil.h"

namespace marimo {
namespace {

namespace fs = std::filesystem;

// The process id in the folder name keeps test programs that run at the same time out of each
// other's files.
struct AssetFixture : ::testing::Test {
    fs::path root;
    void SetUp() override {
        root = fs::temp_directory_path() / ("marimo-assets-" + std::to_string(::getpid()));
        fs::create_directories(root / "cues");
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // load starts.
        std::ofstream(root / "hello.txt") << "hello";
        // b is written before a, so the expected order "ay", "bee" cannot come from the order of
        // creation.
        std::ofstream(root / "cues" / "b.txt") << "bee";
        std::ofstream(root / "cues" / "a.txt") << "ay";
    }
    void TearDown() override { fs::remove_all(root); }
};

TEST_F(AssetFixture, LoadsCountCompletesOnMainThreadAndLabelsListTheirFolder) {
    TestWorld w;
    auto& loader = AssetLoader::Install(w, root.string());
    std::string text;
    std::vector<std::string> list;
    auto h = AssetLoadUtil::SetOnComplete<std::string>(AssetLoadUtil::LoadAssetAsync<std::string>("hello.txt"),
                                                       [&](const std::string& t) { text = t; });
    AssetLoadUtil::SetOnComplete<std::vector<std::string>>(AssetLoadUtil::LoadAssetsAsync<std::string>("cues"),
                                                           [&](const std::vector<std::string>& l) { list = l; });
    // A folder counts as one load however many files it holds: one for hello.txt plus one for cues
    // gives 2.
    EXPECT_EQ(AssetLoadUtil::LoadingCount, 2);
    loader.WaitIdle();
    EXPECT_TRUE(text.empty());  // not before the main thread completes it
    w.StepFrames(1);
    EXPECT_EQ(text, "hello");
    EXPECT_EQ(list, (std::vector<std::string>{"ay", "bee"}));
    EXPECT_EQ(AssetLoadUtil::LoadingCount, 0);
    EXPECT_TRUE(h.Succeeded());
}

TEST_F(AssetFixture, FailedLoadCallsNothingButStillCountsDownAndKeysStayInsideTheRoot) {
    TestWorld w;
    auto& loader = AssetLoader::Install(w, root.string());
    bool called = false;
    auto missing = AssetLoadUtil::SetOnComplete<std::string>(AssetLoadUtil::LoadAssetAsync<std::string>("nope.txt"),
                                                             [&](const std::string&) { called = true; });
    // The key climbs out of the root; the call itself does not throw, the handle just ends as
    // failed.
    auto escape = AssetLoadUtil::LoadAssetAsync<std::string>("../etc/passwd");
    loader.WaitIdle();
    w.StepFrames(1);
    EXPECT_FALSE(called);
    EXPECT_TRUE(missing.IsDone());
    EXPECT_FALSE(missing.Succeeded());
    EXPECT_NE(missing.request->Error().find("nope.txt"), std::string::npos);
    EXPECT_FALSE(escape.Succeeded());
    EXPECT_EQ(AssetLoadUtil::LoadingCount, 0);
}

TEST_F(AssetFixture, ALoadThatCannotStartLeavesTheCountAlone) {
    // With no world the load has nothing to run in, which is the condition under test.
    ASSERT_FALSE(World::Exists());
    // The count is shared by the whole process, so it is compared with its earlier value.
    const int before = AssetLoadUtil::LoadingCount;
    EXPECT_THROW(AssetLoadUtil::LoadAssetAsync<std::string>("hello.txt"), std::logic_error);
    EXPECT_THROW(AssetLoadUtil::LoadAssetsAsync<std::string>("cues"), std::logic_error);
    EXPECT_EQ(AssetLoadUtil::LoadingCount, before);
}

TEST_F(AssetFixture, AnEmptyCallbackIsRefusedAtOnceAndTheLoadStillCountsDown) {
    TestWorld w;
    auto& loader = AssetLoader::Install(w, root.string());
    auto h = AssetLoadUtil::LoadAssetAsync<std::string>("hello.txt");
    try {
        // The refusal comes from SetOnComplete alone; the load behind h is already running and
        // must still finish.
        AssetLoadUtil::SetOnComplete<std::string>(h, nullptr);
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()), "AssetLoadUtil::SetOnComplete: the callback for 'hello.txt' is empty");
    }
    loader.WaitIdle();
    w.StepFrames(1);
    EXPECT_TRUE(h.Succeeded());
    EXPECT_EQ(AssetLoadUtil::LoadingCount, 0);
}

}  // namespace
}  // namespace marimo
