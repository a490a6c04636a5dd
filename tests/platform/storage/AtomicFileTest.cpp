#include "platform/storage/AtomicFile.h"

#include <gtest/gtest.h>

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
    AtomicFile::Write(file, std::string("two\0three", 9));
    EXPECT_EQ(AtomicFile::Read(file), std::string("two\0three", 9));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "id.tmp"));
}

TEST_F(AtomicFileTest, AFailedWriteNamesTheFileAndLeavesTheOldOne) {
    const auto file = dir_ / "id";
    AtomicFile::Write(file, "old");
    std::filesystem::create_directory(dir_ / "id.tmp");
    const std::string message = ErrorOf([&] { AtomicFile::Write(file, "new"); });
    EXPECT_EQ(message, (dir_ / "id.tmp").string() + ": cannot open for writing: Is a directory");
    EXPECT_EQ(AtomicFile::Read(file), "old");

    const auto nowhere = dir_ / "missing" / "id";
    EXPECT_EQ(ErrorOf([&] { AtomicFile::Write(nowhere, "x"); }),
              nowhere.string() + ".tmp: cannot open for writing: No such file or directory");
}

TEST_F(AtomicFileTest, MoveAsideNumbersCopiesSoNoneIsOverwritten) {
    const auto file = dir_ / "s.json";
    for (const char* text : {"a", "b", "c"}) {
        AtomicFile::Write(file, text);
        AtomicFile::MoveAside(file, ".corrupt");
    }
    EXPECT_EQ(AtomicFile::Read(dir_ / "s.json.corrupt"), "a");
    EXPECT_EQ(AtomicFile::Read(dir_ / "s.json.corrupt.1"), "b");
    EXPECT_EQ(AtomicFile::Read(dir_ / "s.json.corrupt.2"), "c");
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(ErrorOf([&] { AtomicFile::MoveAside(file, ".corrupt"); }).rfind(file.string() + ": cannot move aside", 0),
              0u);
}

TEST_F(AtomicFileTest, ReadNamesAMissingFile) {
    const auto file = dir_ / "nope";
    EXPECT_EQ(ErrorOf([&] { AtomicFile::Read(file); }), file.string() + ": cannot open: No such file or directory");
}

}  // namespace
}  // namespace marimo
