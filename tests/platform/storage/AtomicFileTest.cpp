/*
 * Checks that a file is replaced as a whole or left as it was, that unwanted files are moved aside
 * without loss, and that reading refuses odd sources with a clear message. Every case works in
 * dir_, which comes from the fixture. Writing goes through a neighbour with .tmp added to the
 * name, so several cases look at what happens to that neighbour. ErrorOf turns a failure into
 * text, and most messages are compared in full.
 */
#include "platform/storage/AtomicFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/storage/TempDataDir.h"

namespace marimo {
namespace {

using AtomicFileTest = TempDataDir;

std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(no error)";
}

TEST_F(AtomicFileTest, WriteReplacesTheFileAndLeavesNoTemporary) {
    const auto file = dir_ / "id";
    AtomicFile::Write(file, "one");
    // The length is given because the text holds a zero byte: 3 + 1 + 5 = 9. Without it the string
    // would end after "two".
    AtomicFile::Write(file, std::string("two\0three", 9));
    EXPECT_EQ(AtomicFile::Read(file), std::string("two\0three", 9));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "id.tmp"));
}

TEST_F(AtomicFileTest, AFailedWriteNamesTheFileAndLeavesTheOldOne) {
    const auto file = dir_ / "id";
    AtomicFile::Write(file, "old");
    const auto nowhere = dir_ / "missing" / "id";
    // The missing folder is not created. The temporary is the first file to be opened, so the
    // message carries its name.
    EXPECT_EQ(ErrorOf([&] { AtomicFile::Write(nowhere, "x"); }),
              nowhere.string() + ".tmp: cannot open for writing: No such file or directory");
    EXPECT_EQ(AtomicFile::Read(file), "old");
}

// A folder left where the temporary file goes must not block every later write.
TEST_F(AtomicFileTest, AFolderInTheTemporarysPlaceIsWrittenAround) {
    const auto file = dir_ / "id";
    AtomicFile::Write(file, "old");
    // The inner folder keeps id.tmp from being empty, so a plain remove could not clear it out of
    // the way.
    std::filesystem::create_directories(dir_ / "id.tmp" / "inner");
    AtomicFile::Write(file, "new");
    EXPECT_EQ(AtomicFile::Read(file), "new");
    EXPECT_TRUE(std::filesystem::is_directory(dir_ / "id.tmp" / "inner"));
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) entries += e.path().filename() != "" ? 1 : 0;
    // Relies on dir_ being empty when the case starts.
    EXPECT_EQ(entries, 2) << "only the file and the folder, no temporary left";
}

TEST_F(AtomicFileTest, MoveAsideNumbersCopiesSoNoneIsOverwritten) {
    const auto file = dir_ / "s.json";
    for (const char* text : {"a", "b", "c"}) {
        // The previous round moved the file away, so each round writes a new one. The first copy
        // gets the bare suffix, the next ones .1 and .2.
        AtomicFile::Write(file, text);
        AtomicFile::MoveAside(file, ".corrupt");
    }
    EXPECT_EQ(AtomicFile::Read(dir_ / "s.json.corrupt"), "a");
    EXPECT_EQ(AtomicFile::Read(dir_ / "s.json.corrupt.1"), "b");
    EXPECT_EQ(AtomicFile::Read(dir_ / "s.json.corrupt.2"), "c");
    EXPECT_FALSE(std::filesystem::exists(file));
    // The file is gone after the last round. Searching backwards from position 0 finds the text
    // only at the very start, so this tests the beginning of the message and leaves the system's
    // reason open.
    EXPECT_EQ(ErrorOf([&] { AtomicFile::MoveAside(file, ".corrupt"); }).rfind(file.string() + ": cannot move aside", 0),
              0u);
}

TEST_F(AtomicFileTest, ReadRefusesWhatIsNotASaneFileWithoutBlocking) {
    const auto fifo = dir_ / "fifo";
    // Opening a pipe for reading normally waits for a writer, and none ever comes. A reader that
    // simply opened it would hang the test here.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(ErrorOf([&] { AtomicFile::Read(fifo); }), fifo.string() + ": cannot read: not a regular file");
    // This device never reports an end, so reading until the end would not finish.
    EXPECT_EQ(ErrorOf([] { AtomicFile::Read("/dev/zero"); }), "/dev/zero: cannot read: not a regular file");
    EXPECT_EQ(ErrorOf([&] { AtomicFile::Read(dir_); }), dir_.string() + ": cannot read: Is a directory");
    const auto big = dir_ / "big";
    AtomicFile::Write(big, std::string(101, 'x'));
    EXPECT_EQ(ErrorOf([&] { AtomicFile::Read(big, 100); }), big.string() + ": cannot read: larger than 100 bytes");
    // The limit is inclusive: 101 bytes are refused at 100 and accepted at 101.
    EXPECT_EQ(AtomicFile::Read(big, 101).size(), 101u);
}

TEST_F(AtomicFileTest, ReadNamesAMissingFile) {
    const auto file = dir_ / "nope";
    // A missing file fails on opening, and its message differs from the "cannot read" given for
    // sources that exist but are refused.
    EXPECT_EQ(ErrorOf([&] { AtomicFile::Read(file); }), file.string() + ": cannot open: No such file or directory");
}

}  // namespace
}  // namespace marimo
