/*
 * Checks a bounded, file-backed queue of analytics events against real files under dir_. Events go
 * in with Append, are read back with Oldest and leave through Remove by id range, while the static
 * Check judges a file without an outbox object and answers an empty string when it finds nothing
 * wrong. The tests cover reopening, overflow, partial removal, unusable files and a writer process
 * killed mid-stream. Named fills each record with the same fixed fields, so the name alone tells
 * events apart.
 */
#include "platform/analytics/AnalyticsOutbox.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/storage/TempDataDir.h"

namespace marimo {
namespace {

AnalyticsRecord Named(std::string name) {
    AnalyticsRecord r;
    r.name = std::move(name);
    r.timeUnixNano = 1'700'000'000'000'000'000;
    r.sessionId = "session";
    r.userId = "user";
    r.appVersion = "0.1.0";
    r.systemLanguage = "English";
    return r;
}

std::vector<std::string> Names(const std::vector<AnalyticsRecord>& records) {
    std::vector<std::string> out;
    for (const auto& r : records) out.push_back(r.name);
    return out;
}

using AnalyticsOutboxTest = TempDataDir;

TEST_F(AnalyticsOutboxTest, KeepsEveryFieldInWritingOrderAcrossReopening) {
    auto file = dir_ / AnalyticsOutbox::FILE_NAME;
    {
        AnalyticsOutbox box(file, 100);
        for (const char* n : {"f_tutorial_start", "f_game_start", "e_totem_1"}) box.Append(Named(n));
    }
    // The inner scope has destroyed the first box by now, so these records can only come from the
    // file.
    AnalyticsOutbox box(file, 100);
    EXPECT_EQ(box.Count(), 3u);
    auto records = box.Oldest(10);
    EXPECT_EQ(Names(records), (std::vector<std::string>{"f_tutorial_start", "f_game_start", "e_totem_1"}));
    const AnalyticsRecord& r = records[1];
    EXPECT_EQ(r.timeUnixNano, 1'700'000'000'000'000'000);
    EXPECT_EQ(r.sessionId, "session");
    EXPECT_EQ(r.userId, "user");
    EXPECT_EQ(r.appVersion, "0.1.0");
    EXPECT_EQ(r.systemLanguage, "English");
    // Ids grow in writing order, which is what lets a first and last id describe a batch for
    // Remove.
    EXPECT_LT(records[0].id, records[1].id);
    EXPECT_EQ(AnalyticsOutbox::Check(file), "");
}

TEST_F(AnalyticsOutboxTest, AFullOutboxDropsTheOldestFirst) {
    AnalyticsOutbox box(dir_ / "outbox.sqlite", 3);
    std::vector<size_t> dropped;
    for (int i = 1; i <= 5; ++i) dropped.push_back(box.Append(Named("e" + std::to_string(i))));
    // Append returns how many old events it pushed out. With room for 3, the first three calls
    // drop none, then the fourth drops e1 and the fifth drops e2.
    EXPECT_EQ(dropped, (std::vector<size_t>{0, 0, 0, 1, 1}));
    EXPECT_EQ(box.Count(), 3u);
    EXPECT_EQ(Names(box.Oldest(10)), (std::vector<std::string>{"e3", "e4", "e5"}));
}

TEST_F(AnalyticsOutboxTest, RemoveTakesOnlyTheGivenRange) {
    AnalyticsOutbox box(dir_ / "outbox.sqlite", 10);
    for (int i = 1; i <= 4; ++i) box.Append(Named("e" + std::to_string(i)));
    auto first = box.Oldest(2);
    // Added between reading the batch and removing it, as happens when events arrive during an
    // upload. Its id lies past the batch's last id, so it must survive.
    box.Append(Named("e5"));
    box.Remove(first.front().id, first.back().id);
    EXPECT_EQ(Names(box.Oldest(10)), (std::vector<std::string>{"e3", "e4", "e5"}));
    EXPECT_EQ(box.Count(), 3u);
}

TEST_F(AnalyticsOutboxTest, AnUnusableFileIsAnErrorNamingItAndADamagedOneFailsTheCheck) {
    WriteFile(dir_ / "not-a-folder", "x");
    try {
        AnalyticsOutbox box(dir_ / "not-a-folder" / "outbox.sqlite", 10);
        FAIL() << "opened an outbox under a plain file";
    } catch (const AnalyticsOutboxError& e) {
        EXPECT_NE(std::string(e.what()).find("not-a-folder"), std::string::npos) << e.what();
    }
    WriteFile(dir_ / "garbage.sqlite", std::string(4096, 'g'));
    EXPECT_NE(AnalyticsOutbox::Check(dir_ / "garbage.sqlite"), "");
    EXPECT_NE(AnalyticsOutbox::Check(dir_ / "missing.sqlite"), "");
    // A capacity of zero is a caller's mistake, reported as invalid_argument rather than as an
    // AnalyticsOutboxError.
    EXPECT_THROW(AnalyticsOutbox(dir_ / "zero.sqlite", 0), std::invalid_argument);
}

// A child process writes events as fast as it can and is killed with SIGKILL in the middle;
// the outbox it leaves must read back whole: every event the child reported as written, each
// complete, in order.
TEST_F(AnalyticsOutboxTest, AProcessKilledWhileWritingLeavesAReadableOutbox) {
    auto file = dir_ / AnalyticsOutbox::FILE_NAME;
    constexpr int kReported = 200;
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        try {
            // The limit is far above what the child should write before it dies, since dropped
            // events would shift the names compared below.
            AnalyticsOutbox box(file, 1'000'000);
            // The loop has no exit: the child ends by the signal or by _exit, and so never returns
            // into the test runner it was forked from.
            for (int i = 1;; ++i) {
                box.Append(Named("event_" + std::to_string(i)));
                if (i == kReported) {
                    char done = 1;
                    if (write(pipeFds[1], &done, 1) != 1) _exit(3);
                }
            }
        } catch (...) {
            _exit(2);
        }
    }
    // The parent must give up its own write end. Otherwise read would wait forever if the child
    // died early, instead of returning 0 at end of file.
    close(pipeFds[1]);
    char done = 0;
    ASSERT_EQ(read(pipeFds[0], &done, 1), 1) << "the writer ended before reporting";
    close(pipeFds[0]);
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Proves the signal ended the child, not one of its own _exit calls.
    ASSERT_TRUE(WIFSIGNALED(status));

    EXPECT_EQ(AnalyticsOutbox::Check(file), "");
    AnalyticsOutbox box(file, 1'000'000);
    auto records = box.Oldest(2'000'000);
    // The child kept writing after its report, so more than 200 events may be there, but not
    // fewer.
    ASSERT_GE(records.size(), size_t(kReported));
    for (size_t i = 0; i < records.size(); ++i) {
        ASSERT_EQ(records[i].name, "event_" + std::to_string(i + 1));
        ASSERT_EQ(records[i].systemLanguage, "English");
    }
    // Still writable after the kill.
    box.Append(Named("after"));
    EXPECT_EQ(box.Oldest(2'000'000).back().name, "after");
}

}  // namespace
}  // namespace marimo
