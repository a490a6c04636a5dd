// The runs kept in the data folder: the last few and the best, each written whole, never more
// than the bound, and a damaged file costs only itself.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/assets/AssetRoot.h"
#include "platform/assets/DataFile.h"
#include "platform/storage/AtomicFile.h"
#include "recording/RunStore.h"
#include "support/CatalogRead.h"
#include "support/LogCapture.h"
#include "support/ThrownMessage.h"

namespace marimo {
namespace {

namespace fs = std::filesystem;

// Event i sits on frame i, so the run needs one frame more than it has events: 10 events fill
// frames 0 to 9 and give 11 frames. The hash starts from a fixed value, so the same arguments
// build the same recording each time.
Recording MakeRun(int score, size_t events = 10) {
    Recording r;
    r.version = "1.0";
    r.dataDigest = "0123456789abcdef";
    r.target = "desktop";
    r.source = "player";
    r.seed = 5;
    r.frames = events + 1;
    r.score = score;
    uint32_t h = 1;
    for (size_t i = 0; i < events; ++i) {
        InputEvent e;
        e.kind = InputEvent::Kind::Move;
        // Jumps all over the screen: a file packs no smaller than its events' count suggests.
        h = h * 1103515245u + 12345u;
        // The remainders divided by 8 give x from 0 to 999.875 and y from 0 to 1874.875 in steps
        // of an eighth, which a double holds exactly. y takes higher bits of h because the low
        // bits of such a generator repeat quickly.
        e.canvas = {static_cast<double>(h % 8000) / 8, static_cast<double>((h >> 13) % 15000) / 8};
        r.events.push_back({i, e});
    }
    return r;
}

struct RunStoreTest : ::testing::Test {
    // The process id keeps test processes that run side by side out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("marimo-runstore-" + std::to_string(::getpid()));
    RunStoreData data;
    void SetUp() override {
        // A crashed process with the same id may have left files. The folder is not made again
        // here, so the store has to create it.
        fs::remove_all(dir);
        data.keptRuns = 5;
        data.maxRunKilobytes = 16;
    }
    void TearDown() override { fs::remove_all(dir); }
    // Directory order is unspecified, so the names are sorted before they are compared.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir / RunStore::FOLDER)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(RunStoreTest, KeepsTheLastFiveAndTheBest) {
    RunStore store(dir, data);
    const int scores[] = {10, 50, 20, 30, 5, 40, 15, 25};
    for (int score : scores) ASSERT_TRUE(store.Keep(store.NextNumber(), MakeRun(score)));
    const std::vector<StoredRun> recent = store.Recent();
    ASSERT_EQ(recent.size(), 5u);
    for (size_t i = 0; i < recent.size(); ++i) {
        // Recent gives the newest first: index 0 is run 8 with score 25, index 4 is run 4 with
        // score 30.
        EXPECT_EQ(recent[i].number, 8u - i);
        EXPECT_EQ(recent[i].recording.score, scores[7 - i]);
    }
    ASSERT_TRUE(store.Best());
    EXPECT_EQ(store.Best()->score, 50);  // run 2, long gone from the recent ones
    // Nothing else in the folder: no temporary file left behind.
    const std::vector<std::string> want = {"best.mrpl", "run-4.mrpl", "run-5.mrpl", "run-6.mrpl", "run-7.mrpl", "run-8.mrpl"};
    // Sorting as text matches the run order only while numbers have one digit; "run-10" would come
    // before "run-4".
    EXPECT_EQ(Files(), want);
}

// A run kept on going to the background is the same run kept again at its end: one file.
TEST_F(RunStoreTest, KeepingARunAgainReplacesIt) {
    RunStore store(dir, data);
    const uint64_t n = store.NextNumber();
    ASSERT_TRUE(store.Keep(n, MakeRun(100, 5)));
    ASSERT_TRUE(store.Keep(n, MakeRun(100, 40)));
    const std::vector<StoredRun> recent = store.Recent();
    ASSERT_EQ(recent.size(), 1u);
    EXPECT_EQ(recent[0].recording.events.size(), 40u);
    // Both versions score 100, so a tie must replace the best as well, or it would stay at the
    // shorter version with 5 events.
    EXPECT_EQ(store.Best()->events.size(), 40u);
    // Two keeps under one number use up only that number.
    EXPECT_EQ(store.NextNumber(), n + 1);
}

TEST_F(RunStoreTest, ARunAboveTheBoundIsNotKeptAndNothingStoredChanges) {
    testing::LogCapture log;
    RunStore store(dir, data);
    ASSERT_TRUE(store.Keep(1, MakeRun(10)));
    // The score of 99 would beat the stored 10, so this also shows that the best is not touched by
    // a refused run. The bound is 16 * 1024 = 16384 bytes, less than one byte for each of the
    // 20000 events.
    EXPECT_FALSE(store.Keep(2, MakeRun(99, 20000)));  // far past 16 KB
    ASSERT_EQ(log.warnings.size(), 1u);
    EXPECT_NE(log.warnings[0].find("not kept"), std::string::npos) << log.warnings[0];
    EXPECT_EQ(store.Recent().size(), 1u);
    EXPECT_EQ(store.Best()->score, 10);
    for (const auto& e : fs::directory_iterator(dir / RunStore::FOLDER))
        EXPECT_LE(fs::file_size(e.path()), static_cast<uintmax_t>(data.maxRunKilobytes) * 1024);
}

TEST_F(RunStoreTest, ADamagedRunIsSkippedWithOneWarningAndCostsNothingElse) {
    RunStore store(dir, data);
    for (int score : {10, 20, 30}) ASSERT_TRUE(store.Keep(store.NextNumber(), MakeRun(score)));
    const fs::path damaged = dir / RunStore::FOLDER / "run-2.mrpl";
    std::string bytes = AtomicFile::Read(damaged);
    // One flipped bit leaves the file's length as it was, so the damage can only be found from the
    // content.
    bytes[bytes.size() / 2] ^= 0x20;
    AtomicFile::Write(damaged, bytes);
    AtomicFile::Write(dir / RunStore::FOLDER / RunStore::BEST_FILE, "not a recording");

    // The capture starts after the damage is done, so the count below covers the reads and the
    // later keep, not the setup.
    testing::LogCapture log;
    for (int pass = 0; pass < 2; ++pass) {
        const std::vector<StoredRun> recent = store.Recent();
        ASSERT_EQ(recent.size(), 2u);
        EXPECT_EQ(recent[0].number, 3u);
        EXPECT_EQ(recent[1].number, 1u);
        EXPECT_FALSE(store.Best());
    }
    // Recent runs before Best in each pass, which is why the warning for run-2 comes first.
    ASSERT_EQ(log.warnings.size(), 2u);  // once per file, however often it is read
    EXPECT_NE(log.warnings[0].find("run-2.mrpl"), std::string::npos) << log.warnings[0];
    EXPECT_NE(log.warnings[1].find("best.mrpl"), std::string::npos) << log.warnings[1];
    EXPECT_TRUE(fs::exists(damaged));  // left as it was, not deleted

    // The next run takes the best's place and the store goes on.
    ASSERT_TRUE(store.Keep(store.NextNumber(), MakeRun(5)));
    // An unreadable best counts as none, so a score of 5 takes its place even though run 3 with 30
    // is still stored. The best is not rebuilt from the recent runs.
    EXPECT_EQ(store.Best()->score, 5);
    // Runs 4, 3 and 1; the damaged run 2 is still skipped.
    EXPECT_EQ(store.Recent().size(), 3u);
    EXPECT_TRUE(log.errors.empty());
}

TEST_F(RunStoreTest, AFolderThatCannotBeWrittenFailsTheKeepAndNothingElse) {
    testing::LogCapture log;
    fs::create_directories(dir);
    // The parent must exist first, since a stream creates no folders. The temporary stream closes
    // at the end of this statement, so the file is in place before the store is made.
    std::ofstream(dir / RunStore::FOLDER) << "a file where the folder should be";
    RunStore store(dir, data);
    EXPECT_FALSE(store.Keep(1, MakeRun(10)));
    // Counted before Recent and Best are called, so this one warning comes from the keep.
    ASSERT_EQ(log.warnings.size(), 1u);
    EXPECT_NE(log.warnings[0].find("could not be kept"), std::string::npos) << log.warnings[0];
    EXPECT_TRUE(store.Recent().empty());
    EXPECT_FALSE(store.Best());
}

TEST(RunStoreDataTest, TheShippedValuesAndWrongOnesNamed) {
    const RunStoreData d = ReadCatalogFile<RunStoreData>(AssetRoot::Path(), "replays.json");
    EXPECT_EQ(d.keptRuns, 5);
    EXPECT_GE(d.maxRunKilobytes, 16);
    struct Case {
        const char *text, *path;
    };
    // The cases are a count below its range, a size below its range, a missing key and an unknown
    // key. The first two must be reported with their full path, the others at least with the key's
    // name.
    for (Case c : {Case{R"({"replays": {"keptRuns": 0, "maxRunKilobytes": 64}})", "$.replays.keptRuns"},
                   Case{R"({"replays": {"keptRuns": 5, "maxRunKilobytes": 1}})", "$.replays.maxRunKilobytes"},
                   Case{R"({"replays": {"keptRuns": 5}})", "maxRunKilobytes"},
                   Case{R"({"replays": {"keptRuns": 5, "maxRunKilobytes": 64, "kept": 1}})", "kept"}}) {
        const std::string msg = testing::ThrownMessage(
            [&] { RunStoreData::Read(DataFile::Parse(c.text, "replays.json").Root().Child("replays")); });
        EXPECT_NE(msg.find("replays.json"), std::string::npos) << msg;
        EXPECT_NE(msg.find(c.path), std::string::npos) << c.text << ": " << msg;
    }
}

}  // namespace
}  // namespace marimo
