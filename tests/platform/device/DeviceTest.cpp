/*
 * Checks what Device reports about the machine and the installation: version, language, data
 * folder, device id and URL escaping. The language tests feed in locale names directly or through
 * environment variables. The file tests run on the TempDataDir fixture, whose dir_ serves as the
 * data folder, and look at the files that Device leaves there.
 */
#include "platform/device/Device.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/storage/TempDataDir.h"

namespace marimo {
namespace {

using DeviceTest = TempDataDir;

// Describes a freshly made id: exactly 32 lowercase hex digits, without the newline that the file
// adds.
bool IsHexId(const std::string& id) {
    return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

TEST(DeviceInfoTest, AppVersionComesFromTheBuild) {
    EXPECT_EQ(Device::AppVersion(), MARIMO_VERSION);
    EXPECT_FALSE(Device::AppVersion().empty());
}

TEST(DeviceInfoTest, LanguageOfALocaleName) {
    // Case, the separator and any "." or "@" suffix do not affect the language. Chinese is split
    // by script or region, and the script wins: zh-Hans-HK is Simplified although zh_HK alone is
    // Traditional.
    const std::pair<const char*, const char*> cases[] = {
        {"ja_JP.UTF-8", "Japanese"},
        {"en_US", "English"},
        {"DE_de", "German"},
        {"pt-BR", "Portuguese"},
        {"sr_RS@latin", "Serbo-Croatian"},
        {"he_IL", "Hebrew"},
        {"iw", "Hebrew"},
        {"id_ID", "Indonesian"},
        {"nb_NO.UTF-8", "Norwegian"},
        {"hu_HU", "Hungarian"},
        {"zh", "Chinese"},
        {"zh_CN.UTF-8", "Chinese Simplified"},
        {"zh-Hans-HK", "Chinese Simplified"},
        {"zh_SG", "Chinese Simplified"},
        {"zh_TW.Big5", "Chinese Traditional"},
        {"zh_HK", "Chinese Traditional"},
        {"zh-Hant", "Chinese Traditional"},
        {"C", "Unknown"},
        {"POSIX", "Unknown"},
        {"C.UTF-8", "Unknown"},
        {"", "Unknown"},
        {"xx_YY", "Unknown"},
    };
    for (const auto& [locale, language] : cases) EXPECT_EQ(Device::LanguageOfLocale(locale), language) << locale;
    EXPECT_EQ(Device::LanguageCodeOf("ja_JP.UTF-8"), "ja");
    EXPECT_EQ(Device::LanguageCodeOf("C"), "");
}

TEST(DeviceInfoTest, SystemLanguageFollowsTheLocaleVariablesInOrder) {
    setenv("LANG", "fr_FR.UTF-8", 1);
    // An empty variable counts as unset, so LANG still decides. LC_MESSAGES overrides LANG once it
    // has a value, and LC_ALL overrides both.
    setenv("LC_MESSAGES", "", 1);
    unsetenv("LC_ALL");
    EXPECT_EQ(Device::SystemLanguage(), "French");
    setenv("LC_MESSAGES", "de_DE", 1);
    EXPECT_EQ(Device::SystemLanguage(), "German");
    setenv("LC_ALL", "ko_KR", 1);
    EXPECT_EQ(Device::SystemLanguage(), "Korean");
    EXPECT_EQ(Device::SystemLanguageCode(), "ko");
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    unsetenv("LANG");
    EXPECT_EQ(Device::SystemLocale(), "");
    EXPECT_EQ(Device::SystemLanguage(), "Unknown");
}

TEST_F(DeviceTest, TheDataFolderIsTheOverrideAndIsMadeWhenMissing) {
    EXPECT_EQ(Device::DataDirectory(), dir_);
    // Neither "a" nor "b" exists yet, so the parent folder has to be made as well.
    Device::UseDataDirectory(dir_ / "a" / "b");
    EXPECT_EQ(Device::DataDirectory(), dir_ / "a" / "b");
    EXPECT_TRUE(std::filesystem::is_directory(dir_ / "a" / "b"));
}

TEST_F(DeviceTest, TheDeviceIdIsMadeOnceAndKept) {
    const std::string first = Device::DeviceIdIn(dir_);
    EXPECT_TRUE(IsHexId(first)) << first;
    EXPECT_EQ(Device::DeviceIdIn(dir_), first);
    EXPECT_EQ(ReadFile(dir_ / "device-id"), first + "\n");
    // Another installation gets another id.
    EXPECT_NE(Device::DeviceIdIn(dir_ / "other"), first);
}

TEST_F(DeviceTest, DeviceIdUsesTheDataFolder) {
    // An existing id is returned as stored, uppercase digits included, with only the newline
    // removed.
    WriteFile(dir_ / "device-id", "0123456789abcdef0123456789ABCDEF\n");
    EXPECT_EQ(Device::DeviceId(), "0123456789abcdef0123456789ABCDEF");
    EXPECT_EQ(Device::DeviceId(), Device::DeviceId());
}

TEST_F(DeviceTest, ADamagedIdFileIsKeptAsideAndReplaced) {
    WriteFile(dir_ / "device-id", "not an id");
    const std::string id = Device::DeviceIdIn(dir_);
    EXPECT_TRUE(IsHexId(id));
    EXPECT_EQ(ReadFile(dir_ / "device-id.corrupt"), "not an id");
    // The replacement was saved, so this second call reads it back and adds no further warning to
    // the single one expected below.
    EXPECT_EQ(Device::DeviceIdIn(dir_), id);
    const auto warnings = Logged(LogType::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("device-id.corrupt"), std::string::npos) << warnings[0];
}

TEST(DeviceInfoTest, UrlEscapingTable) {
    // Each row is checked in both directions. A space becomes "+", which is why a literal "+" has
    // to be written as %2B.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"abcXYZ019-_.~", "abcXYZ019-_.~"},
        {"a b", "a+b"},
        {"a+b", "a%2Bb"},
        {"k=v&x=1/2?", "k%3Dv%26x%3D1%2F2%3F"},
        {"100%", "100%25"},
        {"line\nbreak", "line%0Abreak"},
        {"\xc3\xa9", "%C3%A9"},  // UTF-8 is escaped byte by byte
    };
    for (const auto& [plain, escaped] : cases) {
        EXPECT_EQ(Device::EscapeURL(plain), escaped) << plain;
        EXPECT_EQ(Device::UnescapeURL(escaped), plain) << escaped;
    }
    // %41 is "A" and %6a is "j", while %zz has no hex digits and %4 is one digit short, so both
    // stay as they are.
    EXPECT_EQ(Device::UnescapeURL("%41%6a%zz%4"), "Aj%zz%4");  // a stray "%" is kept
}

}  // namespace
}  // namespace marimo
