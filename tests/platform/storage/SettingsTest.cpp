#include "platform/storage/Settings.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/storage/TempDataDir.h"
#include "platform/testing/TestWorld.h"

namespace marimo {
namespace {

using StoredSettingsTest = TempDataDir;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(StoredSettingsTest, IntsAndFloatsSurviveASaveAndAReopen) {
    {
        Settings s = Settings::Open(dir_);
        EXPECT_EQ(s.FilePath(), dir_ / "settings.json");
        s.SetInt("highscore", 1250);
        s.SetInt("BGMMute", 1);
        s.SetFloat("BGMVol", 0.1f);
        s.SetFloat("SFXVol", 1.0f);
        ASSERT_TRUE(s.Save());
    }
    const Settings s = Settings::Open(dir_);
    EXPECT_EQ(s.GetInt("highscore"), 1250);
    EXPECT_EQ(s.GetInt("BGMMute"), 1);
    EXPECT_EQ(s.GetFloat("BGMVol"), 0.1f);
    EXPECT_EQ(s.GetFloat("SFXVol"), 1.0f);
    EXPECT_FALSE(s.HasKey("SFXMute"));
    EXPECT_EQ(s.GetInt("SFXMute", 7), 7);
    EXPECT_EQ(s.GetFloat("missing", 0.5f), 0.5f);
    // The file reads as a person would write it.
    EXPECT_TRUE(Contains(ReadFile(dir_ / "settings.json"), "\"BGMVol\": 0.1"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "settings.json.tmp"));
}

TEST_F(StoredSettingsTest, ChangesStayInMemoryUntilSave) {
    Settings s = Settings::Open(dir_);
    s.SetInt("a", 1);
    ASSERT_TRUE(s.Save());
    s.SetInt("a", 2);
    s.DeleteKey("a");
    EXPECT_FALSE(s.HasKey("a"));
    EXPECT_EQ(Settings::Open(dir_).GetInt("a"), 1);
    s.SetInt("b", 3);
    s.DeleteAll();
    EXPECT_FALSE(s.HasKey("b"));
}

TEST_F(StoredSettingsTest, AValueStoredAsTheOtherTypeIsConverted) {
    Settings s = Settings::Open(dir_);
    s.SetFloat("f", -2.75f);
    s.SetFloat("huge", 1e20f);
    s.SetInt("i", 3);
    EXPECT_EQ(s.GetInt("f"), -2);
    EXPECT_EQ(s.GetInt("huge"), 2147483647);
    EXPECT_EQ(s.GetFloat("i"), 3.0f);
    // Setting the other type replaces the value and its type.
    s.SetInt("f", 5);
    EXPECT_EQ(s.GetFloat("f"), 5.0f);
}

TEST_F(StoredSettingsTest, RefusesValuesAndKeysTheFileCannotHold) {
    Settings s = Settings::Open(dir_);
    s.SetFloat("vol", 0.5f);
    s.SetFloat("vol", std::nanf(""));
    s.SetFloat("vol", INFINITY);
    s.SetInt("bad\xff", 1);
    EXPECT_EQ(s.GetFloat("vol"), 0.5f);
    EXPECT_FALSE(s.HasKey("bad\xff"));
    EXPECT_EQ(Logged(LogType::Error).size(), 3u);
    // Nothing refused gets in the way of saving the rest.
    ASSERT_TRUE(s.Save());
    EXPECT_EQ(Settings::Open(dir_).GetFloat("vol"), 0.5f);
}

// Each damaged file is kept aside, byte for byte, and the game starts from defaults.
TEST_F(StoredSettingsTest, ACorruptFileIsKeptAsideWithAWarningAndDefaultsAreUsed) {
    struct Case {
        const char* contents;
        const char* problem;
    } cases[] = {
        {"{\"highscore\": 12", "not valid JSON"},
        {"", "not valid JSON"},
        {"[1, 2]", "expected a JSON object, got array"},
        {"{\"highscore\": \"12\"}", "key \"highscore\": expected a number, got string"},
        {"{\"highscore\": 99999999999}", "key \"highscore\": integer out of range"},
        {"{\"vol\": 1e300}", "key \"vol\": number out of range for a float"},
        {"{\"vol\": 1e400}", "number overflow parsing '1e400'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contents);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        log_.clear();
        WriteFile(dir_ / "settings.json", c.contents);

        Settings s = Settings::Open(dir_);
        EXPECT_FALSE(s.HasKey("highscore"));
        EXPECT_FALSE(s.HasKey("vol"));
        EXPECT_EQ(ReadFile(dir_ / "settings.json.corrupt"), c.contents);
        EXPECT_FALSE(std::filesystem::exists(dir_ / "settings.json"));
        const auto warnings = Logged(LogType::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_TRUE(Contains(warnings[0], (dir_ / "settings.json").string())) << warnings[0];
        EXPECT_TRUE(Contains(warnings[0], c.problem)) << warnings[0];
        EXPECT_TRUE(Contains(warnings[0], "settings.json.corrupt")) << warnings[0];

        // Play goes on and saves normally from then on.
        s.SetInt("highscore", 5);
        ASSERT_TRUE(s.Save());
        EXPECT_EQ(Settings::Open(dir_).GetInt("highscore"), 5);
    }
}

// A key written twice (a hand edit, say) is not damage: the last value counts, one warning names
// the key and the file, and nothing is moved aside.
TEST_F(StoredSettingsTest, ADuplicateKeyWarnsOnceAndTheLastValueCounts) {
    const auto file = dir_ / "settings.json";
    WriteFile(file, R"({"highscore": 10, "BGMVol": 0.5, "highscore": 30, "BGMVol": 0.25, "highscore": 20})");
    Settings s = Settings::Open(dir_);
    EXPECT_EQ(s.GetInt("highscore"), 20);
    EXPECT_EQ(s.GetFloat("BGMVol"), 0.25f);
    auto warnings = Logged(LogType::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(Contains(warnings[0], file.string())) << warnings[0];
    EXPECT_TRUE(Contains(warnings[0], "\"highscore\"")) << warnings[0];
    EXPECT_TRUE(Contains(warnings[0], "\"BGMVol\"")) << warnings[0];
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".corrupt"));
    // A save writes each key once, so the next start says nothing.
    ASSERT_TRUE(s.Save());
    (void)Settings::Open(dir_);
    EXPECT_EQ(Logged(LogType::Warning).size(), 1u);
}

TEST_F(StoredSettingsTest, AnEarlierCorruptCopyIsNeverOverwritten) {
    WriteFile(dir_ / "settings.json", "first damage");
    Settings::Open(dir_);
    WriteFile(dir_ / "settings.json", "second damage");
    Settings::Open(dir_);
    WriteFile(dir_ / "settings.json", "third damage");
    Settings::Open(dir_);
    EXPECT_EQ(ReadFile(dir_ / "settings.json.corrupt"), "first damage");
    EXPECT_EQ(ReadFile(dir_ / "settings.json.corrupt.1"), "second damage");
    EXPECT_EQ(ReadFile(dir_ / "settings.json.corrupt.2"), "third damage");
}

// Runs `check` in a child process and gives its exit code (or 100 + the signal that ended it):
// for what must not touch this process (its user, its file size limit).
int InChild(const std::function<int()>& check) {
    const pid_t pid = fork();
    if (pid == 0) _exit(check());
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

// Whatever cannot be read may still be the player's whole save: kept exactly as it is, one
// warning, defaults in memory, and no save over it.
TEST_F(StoredSettingsTest, AFileThatCannotBeReadIsNeverMovedOrOverwritten) {
    const auto file = dir_ / "settings.json";
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* why;
    } cases[] = {
        {"a folder", [&] { std::filesystem::create_directories(file / "inner"); }, "it is a folder"},
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }, "not a regular file"},
        {"a device", [&] { std::filesystem::create_symlink("/dev/zero", file); }, "not a regular file"},
        {"a huge file",
         [&] {
             WriteFile(file, "{\"highscore\": 1}");
             std::filesystem::resize_file(file, Settings::MAX_FILE_BYTES + 1);
         },
         "larger than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        log_.clear();
        c.make();
        const auto before = std::filesystem::symlink_status(file).type();

        Settings s = Settings::Open(dir_);
        EXPECT_FALSE(s.HasKey("highscore"));
        s.SetInt("highscore", 5);
        EXPECT_FALSE(s.Save());
        EXPECT_FALSE(s.Save());
        EXPECT_EQ(s.GetInt("highscore"), 5);

        EXPECT_EQ(std::filesystem::symlink_status(file).type(), before);
        EXPECT_FALSE(std::filesystem::exists(dir_ / "settings.json.corrupt"));
        ASSERT_EQ(log_.size(), 1u);
        EXPECT_EQ(log_[0].type, LogType::Warning);
        EXPECT_TRUE(Contains(log_[0].message, file.string() + " cannot be read (" + c.why)) << log_[0].message;
        EXPECT_TRUE(Contains(log_[0].message, "nothing is saved over it")) << log_[0].message;
    }
}

// No read permission: tried as another user when the tests run as root, who reads anything.
TEST_F(StoredSettingsTest, AFileWithoutReadPermissionIsKeptAsItIs) {
    const auto file = dir_ / "settings.json";
    const std::string saved = "{\n  \"highscore\": 800\n}\n";
    WriteFile(file, saved);
    std::filesystem::permissions(file, std::filesystem::perms::owner_write);
    // Anyone may rename in the folder, so a move aside or a save would go through.
    std::filesystem::permissions(dir_, std::filesystem::perms::all);
    const int code = InChild([&] {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 10;
        log_.clear();
        Settings s = Settings::Open(dir_);
        if (s.HasKey("highscore")) return 11;
        s.SetInt("highscore", 1);
        if (s.Save()) return 12;
        if (log_.size() != 1 || log_[0].type != LogType::Warning) return 13;
        if (!Contains(log_[0].message, "Permission denied")) return 14;
        return 0;
    });
    EXPECT_EQ(code, 0);
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(ReadFile(file), saved);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "settings.json.corrupt"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "settings.json.tmp"));
}

// A full disk, made by a file size limit in a child: the save fails, the old file is whole and
// one warning says so.
TEST_F(StoredSettingsTest, ASaveThatRunsOutOfSpaceKeepsTheOldFileWhole) {
    const auto file = dir_ / "settings.json";
    {
        Settings s = Settings::Open(dir_);
        s.SetInt("highscore", 800);
        ASSERT_TRUE(s.Save());
    }
    const std::string saved = ReadFile(file);
    const int code = InChild([&] {
        signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG, as on a full disk
        Settings s = Settings::Open(dir_);
        for (int i = 0; i < 200; ++i) s.SetInt("key" + std::to_string(i), i);
        const rlimit limit{64, 64};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
        log_.clear();
        if (s.Save()) return 11;
        if (log_.size() != 1 || log_[0].type != LogType::Warning) return 12;
        if (!Contains(log_[0].message, "settings.json.tmp") || !Contains(log_[0].message, "File too large")) return 13;
        return 0;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadFile(file), saved);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "settings.json.tmp"));
    EXPECT_EQ(Settings::Open(dir_).GetInt("highscore"), 800);
}

// A folder left as the temporary file: the log says what really happened, and saves go on.
TEST_F(StoredSettingsTest, AFolderLeftAsTheTemporaryFileDoesNotBlockSaves) {
    {
        Settings s = Settings::Open(dir_);
        s.SetInt("highscore", 800);
        ASSERT_TRUE(s.Save());
    }
    std::filesystem::create_directories(dir_ / "settings.json.tmp" / "inner");
    Settings s = Settings::Open(dir_);
    EXPECT_EQ(s.GetInt("highscore"), 800);
    ASSERT_EQ(Logged(LogType::Warning).size(), 1u);
    const std::string warning = Logged(LogType::Warning)[0];
    EXPECT_FALSE(Contains(warning, "settings: removed")) << warning;
    EXPECT_TRUE(Contains(warning, "cannot be removed")) << warning;

    s.SetInt("highscore", 900);
    EXPECT_TRUE(s.Save());
    EXPECT_EQ(Settings::Open(dir_).GetInt("highscore"), 900);
    EXPECT_TRUE(Logged(LogType::Error).empty());
}

// A save that stopped after writing part of its temporary file, before the rename.
TEST_F(StoredSettingsTest, ASaveInterruptedBeforeTheRenameKeepsTheOldValues) {
    {
        Settings s = Settings::Open(dir_);
        s.SetInt("highscore", 800);
        s.SetFloat("BGMVol", 0.25f);
        ASSERT_TRUE(s.Save());
    }
    const std::string saved = ReadFile(dir_ / "settings.json");
    WriteFile(dir_ / "settings.json.tmp", "{\n  \"highscore\": 9");

    Settings s = Settings::Open(dir_);
    EXPECT_EQ(s.GetInt("highscore"), 800);
    EXPECT_EQ(s.GetFloat("BGMVol"), 0.25f);
    EXPECT_EQ(ReadFile(dir_ / "settings.json"), saved);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "settings.json.tmp"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "settings.json.corrupt"));
    ASSERT_EQ(Logged(LogType::Warning).size(), 1u);
    EXPECT_TRUE(Contains(Logged(LogType::Warning)[0], "interrupted save"));

    s.SetInt("highscore", 900);
    ASSERT_TRUE(s.Save());
    EXPECT_EQ(Settings::Open(dir_).GetInt("highscore"), 900);
}

TEST_F(StoredSettingsTest, AWholeFirstSaveCutOffBeforeItsRenameIsUsed) {
    WriteFile(dir_ / "settings.json.tmp", "{\"highscore\": 40}");
    EXPECT_EQ(Settings::Open(dir_).GetInt("highscore"), 40);
    EXPECT_TRUE(std::filesystem::exists(dir_ / "settings.json"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "settings.json.tmp"));

    // Cut off mid-write with nothing saved before: nothing was stored, so defaults.
    std::filesystem::remove(dir_ / "settings.json");
    WriteFile(dir_ / "settings.json.tmp", "{\"highscore\": 4");
    EXPECT_FALSE(Settings::Open(dir_).HasKey("highscore"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "settings.json.tmp"));
}

TEST_F(StoredSettingsTest, AFailedSaveReportsItAndKeepsTheValuesAndTheOldFile) {
    Settings s = Settings::Open(dir_ / "sub");
    s.SetInt("a", 1);
    ASSERT_TRUE(s.Save());
    // The folder is gone, so no temporary file can be made.
    std::filesystem::remove_all(dir_ / "sub");
    s.SetInt("a", 2);
    EXPECT_FALSE(s.Save());
    EXPECT_EQ(s.GetInt("a"), 2);
    ASSERT_EQ(Logged(LogType::Warning).size(), 1u);
    EXPECT_TRUE(Contains(Logged(LogType::Warning)[0], "settings.json.tmp")) << Logged(LogType::Warning)[0];
}

TEST_F(StoredSettingsTest, AFolderThatCannotBeMadeGivesMemoryOnlySettings) {
    WriteFile(dir_ / "blocker", "a file, not a folder");
    Settings s = Settings::Open(dir_ / "blocker" / "data");
    s.SetInt("a", 1);
    EXPECT_EQ(s.GetInt("a"), 1);
    EXPECT_TRUE(s.FilePath().empty());
    EXPECT_FALSE(s.Save());
    EXPECT_FALSE(s.Save());
    // Once when it opens; the saves say nothing more.
    EXPECT_EQ(Logged(LogType::Error).size(), 1u);
}

TEST_F(StoredSettingsTest, SharedSettingsLiveInTheDataFolder) {
    TestWorld world;  // the shared settings are opened once per application start
    Settings& shared = Settings::Shared();
    EXPECT_EQ(&shared, &Settings::Shared());
    EXPECT_EQ(shared.FilePath(), dir_ / "settings.json");
    shared.SetInt("highscore", 3);
    ASSERT_TRUE(shared.Save());
    EXPECT_EQ(Settings::Open(dir_).GetInt("highscore"), 3);
}

}  // namespace
}  // namespace marimo
