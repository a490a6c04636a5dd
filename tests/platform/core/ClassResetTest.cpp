#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Random.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Screen.h"
#include "platform/storage/Settings.h"
#include "platform/testing/TestWorld.h"

namespace marimo {
namespace {

// A value the engine keeps class-wide, changed in one world, reads as new in the next.
TEST(ClassResetTest, ANewWorldStartsFromTheDefaults) {
    struct Case {
        const char* name;
        std::function<void()> change;
        std::function<bool()> isDefault;
    };
    float firstDraw = 0.0f;
    const std::vector<Case> cases = {
        {"frame rate and screen switch", [] {
             Application::SetTargetFrameRate(30);
             Application::SetKeepScreenAwake(true);
         },
         [] { return Application::TargetFrameRate() == Application::DEFAULT_FRAME_RATE && !Application::KeepScreenAwake(); }},
        {"layer table", [] { Physics2D::DefineLayer("Leftover"); },
         [] { return Physics2D::NameToLayer("Leftover") < 0; }},
        {"assumed screen", [] { Screen::SetHeadlessScreen({0, 0, 10, 20}); },
         [] { return Screen::HeadlessScreen().w == 1080 && Screen::HeadlessScreen().h == 1920; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            World w;
            c.change();
            w.Frame(1.0f / 60.0f);
            EXPECT_FALSE(c.isDefault());
        }
        World w;
        EXPECT_TRUE(c.isDefault());
    }
    // The default sequence repeats in every world that seeds nothing.
    {
        World w;
        firstDraw = Random::Value();
        Random::Seed(99);
    }
    World w;
    EXPECT_EQ(Random::Value(), firstDraw);
}

// Each test world stores into a folder of its own, so what one test saved no other reads.
TEST(ClassResetTest, StoredSettingsDoNotCarryFromOneTestWorldToTheNext) {
    std::filesystem::path first;
    {
        TestWorld w;
        first = w.OwnDataDirectory();
        ASSERT_FALSE(first.empty());
        Settings::Shared().SetFloat("SFXVol", 0.75f);
        ASSERT_TRUE(Settings::Shared().Save());
        EXPECT_TRUE(std::filesystem::exists(first / Settings::FILE_NAME));
    }
    EXPECT_FALSE(std::filesystem::exists(first));
    TestWorld w;
    EXPECT_NE(w.OwnDataDirectory(), first);
    EXPECT_FALSE(Settings::Shared().HasKey("SFXVol"));
}

}  // namespace
}  // namespace marimo
