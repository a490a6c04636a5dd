/*
 * Drives the level display of the play HUD with gold pickups and reads back its text, fill and
 * scale. The first two tests take the shipped layout but set their own level thresholds, so the
 * expected numbers do not move with the game's balance. Pickups go into LevelManager, and a frame
 * is stepped before the view is read. The last test edits the shipped file's text and looks at the
 * error it causes.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "content/Languages.h"
#include "content/PlayHud.h"
#include "economy/LevelManager.h"
#include "platform/assets/AssetLoader.h"
#include "platform/assets/DataFile.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/testing/TestWorld.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"
#include "support/CatalogRead.h"
#include "support/ThrownMessage.h"
#include "support/UseLanguages.h"

namespace marimo {
namespace {

// Returns the raw text, unparsed, so that a test can edit it before it is read.
std::string ShippedHud() {
    std::ifstream in(AssetLoader::DefaultRoot() + "/" + PlayHudData::FILE_NAME);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(PlayHudTest, TheLevelGaugeFillsBetweenThresholdsAndEmptiesAtTheLevelUp) {
    TestWorld world;
    // Running totals 5 (from 4.2, rounded up) and 12: level 1 spans pickups 5 to 12.
    LevelManager& level = world.CreateObject("level").AddComponentWith<LevelManager>(
        [](LevelManager& m) { m.goldObjectives = Curve({{0.0f, 4.2f}, {1.0f, 12.0f}}); });
    Canvas& canvas = UIFactory::CreateCanvas(world, "Screen");
    PlayHudData data = ReadCatalogFile<PlayHudData>(AssetLoader::DefaultRoot(), "hud.json");
    LevelProgressView& view = PlayHud::Build(world, canvas.transform(), data);
    world.StepFrames(1);
    // No gold yet: level 0 is shown as firstLevelNumber.
    EXPECT_EQ(view.text->GetText(), Format(data.level.format, {data.level.firstLevelNumber}));

    struct Case {
        int pickups;  // in total
        int level0;
        float fill;
    };
    // Carries over between cases, as their pickups are totals: the case of 9 follows the one of 5
    // and adds only 4.
    int done = 0;
    // The fill is the share of the current level's span: 4 of 5 is 0.8, and 9 pickups are (9 - 5)
    // / (12 - 5) = 4/7. At 5 the gauge starts again from 0, but at 12 the last threshold is passed
    // and it stays full, however many more come.
    for (Case c : {Case{4, 0, 0.8f}, Case{5, 1, 0.0f}, Case{9, 1, 4.0f / 7.0f}, Case{11, 1, 6.0f / 7.0f},
                   Case{12, 2, 1.0f}, Case{13, 2, 1.0f}}) {
        for (; done < c.pickups; ++done) level.GetGold();
        world.StepFrames(1);
        SCOPED_TRACE(c.pickups);
        EXPECT_EQ(level.Level0(), c.level0);
        EXPECT_NEAR(view.fill->FillAmount(), c.fill, 1e-5f);
        // Level 2 is the top one, since there are two thresholds, and it has a format of its own.
        const std::string& format = c.level0 == 2 ? data.level.topFormat : data.level.format;
        EXPECT_EQ(view.text->GetText(), Format(format, {c.level0 + data.level.firstLevelNumber}));
    }
}

TEST(PlayHudTest, TheLevelPlatePopsOnALevelUpInRealTimeAndSettles) {
    TestWorld world;
    // Thresholds of 1 and 2, so a single pickup is already a level-up.
    LevelManager& level = world.CreateObject("level").AddComponentWith<LevelManager>(
        [](LevelManager& m) { m.goldObjectives = Curve({{0.0f, 1.0f}, {1.0f, 2.0f}}); });
    Canvas& canvas = UIFactory::CreateCanvas(world, "Screen");
    PlayHudData data = ReadCatalogFile<PlayHudData>(AssetLoader::DefaultRoot(), "hud.json");
    // With no duration there would be no enlarged plate to catch one frame after the pickup.
    ASSERT_GT(data.level.popSeconds, 0.0f);
    LevelProgressView& view = PlayHud::Build(world, canvas.transform(), data);
    world.StepFrames(2);
    EXPECT_FLOAT_EQ(view.transform().LocalScale().x, 1.0f) << "the first report is no level-up";
    level.GetGold();
    // Stopped before the pop has run a frame, so the plate can grow and settle only if it counts
    // unscaled time.
    Time::SetTimeScale(0.0f);  // as the offer does
    world.StepFrames(1);
    EXPECT_GT(view.transform().LocalScale().x, 1.0f);
    // The extra 0.05 seconds carries the steps past the end of the pop, where the scale must be
    // exactly 1 again.
    world.StepSeconds(data.level.popSeconds + 0.05f);
    EXPECT_FLOAT_EQ(view.transform().LocalScale().x, 1.0f);
}

TEST(PlayHudTest, BadDataNamesTheFileAndPath) {
    TestWorld world;  // the tables in use end with it
    // The level format in the file is a text key, so the tables must be in use for "hud.nowhere"
    // to be told from a real key.
    UseLanguages(AssetLoader::DefaultRoot());
    const std::string shipped = ShippedHud();
    struct Case {
        std::string from, to, path;
    };
    // Each `from` must match the shipped file to the space, and its first occurrence is replaced.
    // The last case keeps the valid field and adds a misspelled one beside it, so it is the
    // unknown name that has to be reported.
    for (const Case& c : {Case{R"("format": "hud.level")", R"("format": "hud.nowhere")", "$.hud.level.format"},
                          Case{R"("firstLevelNumber": 1)", R"("firstLevelNumber": "one")", "$.hud.level.firstLevelNumber"},
                          Case{R"("anchor": [0, 1])", R"("anchor": [0, 2])", "$.hud.plates[0].anchor"},
                          Case{R"("gaugeSize": [220, 26])", R"("gaugeSize": [220, 26], "gaugeSzie": [1, 1])", "gaugeSzie"}}) {
        std::string text = shipped;
        const auto at = text.find(c.from);
        // Stops the test if the shipped file no longer holds the text; unedited, it would prove
        // nothing.
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, c.from.size(), c.to);
        std::string msg = testing::ThrownMessage(
            [&] { PlayHudData::Read(DataFile::Parse(text, "hud.json").Root().Child("hud")); });
        EXPECT_NE(msg.find("hud.json"), std::string::npos) << msg;
        EXPECT_NE(msg.find(c.path), std::string::npos) << msg;
    }
}

}  // namespace
}  // namespace marimo
