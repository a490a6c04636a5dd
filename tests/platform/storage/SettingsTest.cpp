#include "platform/storage/Settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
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

TEST_F(StoredSettingsTest, AnUnreadableFileIsTreatedAsCorrupt) {
    // A folder where the file should be cannot be read as one.
    std::filesystem::create_directories(dir_ / "settings.json" / "inner");
    Settings s = Settings::Open(dir_);
    EXPECT_TRUE(std::filesystem::is_directory(dir_ / "settings.json.corrupt" / "inner"));
    ASSERT_EQ(Logged(LogType::Warning).size(), 1u);
    s.SetInt("a", 1);
    EXPECT_TRUE(s.Save());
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
    // The temporary file cannot be made where a folder of its name stands.
    std::filesystem::create_directories(dir_ / "sub" / "settings.json.tmp" / "x");
    s.SetInt("a", 2);
    EXPECT_FALSE(s.Save());
    EXPECT_EQ(s.GetInt("a"), 2);
    ASSERT_EQ(Logged(LogType::Error).size(), 1u);
    EXPECT_TRUE(Contains(Logged(LogType::Error)[0], "settings.json.tmp")) << Logged(LogType::Error)[0];
    std::filesystem::remove_all(dir_ / "sub" / "settings.json.tmp");
    EXPECT_EQ(Settings::Open(dir_ / "sub").GetInt("a"), 1);
}

TEST_F(StoredSettingsTest, AFolderThatCannotBeMadeGivesMemoryOnlySettings) {
    WriteFile(dir_ / "blocker", "a file, not a folder");
    Settings s = Settings::Open(dir_ / "blocker" / "data");
    s.SetInt("a", 1);
    EXPECT_EQ(s.GetInt("a"), 1);
    EXPECT_TRUE(s.FilePath().empty());
    EXPECT_FALSE(s.Save());
    EXPECT_GE(Logged(LogType::Error).size(), 2u);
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
