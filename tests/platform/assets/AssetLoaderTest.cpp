/*
 * Checks that asset loads take only regular files of bounded size, and that the cooperative mode
 * spreads its reading over frames. The fixture builds a folder of good and refused entries, and
 * its test runs once for each mode the build has, starting all loads together before collecting
 * any result. The second test makes its own folder and drives the loader frame by frame with a
 * small byte budget. Both put the process id in the folder name, so test processes running at once
 * do not share files.
 */
#include "platform/assets/AssetLoader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace marimo {
namespace {

namespace fs = std::filesystem;
using Mode = AssetLoader::Mode;

std::string Text(const AssetFile& f) { return std::string(f.bytes.begin(), f.bytes.end()); }

struct AssetLoaderTest : ::testing::TestWithParam<Mode> {
    fs::path root;
    void SetUp() override {
        root = fs::temp_directory_path() / ("marimo-loader-" + std::to_string(::getpid()));
        // Clears what a crashed run with the same process id may have left: mkfifo fails on a name
        // that already exists.
        fs::remove_all(root);
        fs::create_directories(root / "label");
        std::ofstream(root / "good.txt") << "good";
        std::ofstream(root / "label" / "a.txt") << "ay";
        std::ofstream(root / "label" / "c.txt") << "sea";
        ASSERT_EQ(::mkfifo((root / "pipe").c_str(), 0600), 0);
        // A FIFO between two good files of the label, so the folder load has to pass over it and
        // still reach c.txt.
        ASSERT_EQ(::mkfifo((root / "label" / "b.pipe").c_str(), 0600), 0);
        fs::create_symlink("/dev/zero", root / "zero");
        std::ofstream(root / "huge.bin").put('x');
        // One byte over the limit, the smallest size that must be refused.
        fs::resize_file(root / "huge.bin", AssetLoader::MAX_FILE_BYTES + 1);  // sparse: no disk used
        fs::create_directories(root / "folder");
    }
    void TearDown() override { fs::remove_all(root); }
};

// Before, the worker blocked for ever opening the FIFO (and the destructor then hung in join),
// and read /dev/zero until memory ran out.
TEST_P(AssetLoaderTest, OnlyRegularFilesOfBoundedSizeAreReadEachRefusalNamingTheFile) {
    struct Case {
        std::string key;
        std::string why;
    };
    const std::vector<Case> cases = {
        {"pipe", "not a regular file"},
        {"zero", "not a regular file"},
        {"huge.bin", "larger than " + std::to_string(AssetLoader::MAX_FILE_BYTES) + " bytes"},
        {"folder", "is a directory"},
        {"missing.txt", "No such file or directory"},
    };
    AssetLoader loader(root.string(), GetParam());
    std::vector<std::shared_ptr<AssetRequest>> refused;
    for (const auto& c : cases) refused.push_back(loader.Load(c.key));
    auto good = loader.Load("good.txt");
    auto label = loader.LoadLabel("label");
    // Every load has to be finished before the completion call, so that this one call settles all
    // seven requests: five refused, one file and one label.
    loader.WaitIdle();
    loader.CompleteFinished();
    for (size_t i = 0; i < cases.size(); ++i) {
        const AssetRequest& r = *refused[i];
        ASSERT_TRUE(r.IsDone()) << cases[i].key;
        EXPECT_FALSE(r.Succeeded()) << cases[i].key;
        EXPECT_TRUE(r.Files().empty()) << cases[i].key;
        const std::string path = (root / cases[i].key).string();
        // The error carries both the key and the resolved path, as in 'pipe' (<root>/pipe).
        EXPECT_NE(r.Error().find("'" + cases[i].key + "' (" + path + ")"), std::string::npos) << r.Error();
        EXPECT_NE(r.Error().find(cases[i].why), std::string::npos) << r.Error();
    }
    // The loads around them are unharmed; a label holds the regular files of its folder only.
    ASSERT_TRUE(good->Succeeded()) << good->Error();
    EXPECT_EQ(Text(good->Files().at(0)), "good");
    ASSERT_TRUE(label->Succeeded()) << label->Error();
    // Stops the test here on a wrong count, since the lines below index the list. Of a.txt, b.pipe
    // and c.txt two remain, in name order, with the folder as part of the key.
    ASSERT_EQ(label->Files().size(), 2u);
    EXPECT_EQ(label->Files()[0].key, "label/a.txt");
    EXPECT_EQ(Text(label->Files()[1]), "sea");
}

// A build without threads has the cooperative mode only.
#if defined(MARIMO_NO_THREADS)
#define MARIMO_LOADER_MODES ::testing::Values(Mode::Cooperative)
#else
#define MARIMO_LOADER_MODES ::testing::Values(Mode::Threaded, Mode::Cooperative)
#endif
INSTANTIATE_TEST_SUITE_P(Modes, AssetLoaderTest, MARIMO_LOADER_MODES,
                         [](const auto& info) { return info.param == Mode::Threaded ? "Threaded" : "Cooperative"; });

TEST(AssetLoaderCooperativeTest, ReadsABoundedSliceEachFrameAndCompletesAtTheStartOfAFrame) {
    const fs::path root = fs::temp_directory_path() / ("marimo-slices-" + std::to_string(::getpid()));
    fs::create_directories(root);
    std::string big;
    // The letters repeat every 26 bytes and a slice is 1000 bytes, 12 more than a multiple of 26,
    // so a slice lost, repeated or swapped changes the text compared below.
    for (int i = 0; i < 3500; ++i) big += static_cast<char>('a' + i % 26);
    std::ofstream(root / "big.bin") << big;
    std::ofstream(root / "small.txt") << "small";
    std::ofstream(root / "empty.txt");

    constexpr size_t BUDGET = 1000;
    AssetLoader loader(root.string(), Mode::Cooperative, BUDGET);
    std::vector<std::string> completed;
    auto record = [&](AssetRequest& r) { completed.push_back(r.Key()); };
    auto bigLoad = loader.Load("big.bin");
    auto small = loader.Load("small.txt");
    auto empty = loader.Load("empty.txt");
    for (auto* r : {&bigLoad, &small, &empty}) (*r)->OnCompleted(record);
    EXPECT_FALSE(empty->IsDone());  // never inside the call that starts it

    std::vector<size_t> slices;
    // The limit of 10 frames turns a loader that never finishes into a failure instead of a hang.
    for (int frame = 0; frame < 10 && completed.size() < 3; ++frame) {
        loader.BeginFrame();
        slices.push_back(loader.LastSliceBytes());
        EXPECT_LE(loader.LastSliceBytes(), BUDGET) << "frame " << frame;
        // After frames 0 to 2 only 3000 of the 3500 bytes are read; frame 3 brings the last 500.
        EXPECT_EQ(bigLoad->IsDone(), frame >= 3) << "frame " << frame;
    }
    // Frame 3 has 500 bytes of budget left after big.bin, which covers the 5 of small.txt and the
    // 0 of empty.txt: 505 in all.
    EXPECT_EQ(slices, (std::vector<size_t>{1000, 1000, 1000, 505}));  // 500 of big.bin, then the rest
    EXPECT_EQ(completed, (std::vector<std::string>{"big.bin", "small.txt", "empty.txt"}));
    ASSERT_TRUE(bigLoad->Succeeded());
    EXPECT_EQ(Text(bigLoad->Files().at(0)), big);
    EXPECT_EQ(Text(small->Files().at(0)), "small");
    EXPECT_TRUE(empty->Succeeded());
    EXPECT_TRUE(empty->Files().at(0).bytes.empty());

    // A budget of nothing would never finish a load.
    EXPECT_THROW(AssetLoader(root.string(), Mode::Cooperative, 0), std::invalid_argument);
    fs::remove_all(root);
}

}  // namespace
}  // namespace marimo
