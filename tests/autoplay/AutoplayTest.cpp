// Short seeded autoplays of the real game, start to finish through the finger's input path:
// the checks a healthy run passes, and the same seed playing the same run twice.

#include <algorithm>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "autoplay/AutoplayRun.h"
#include "boot/GameBoot.h"
#include "content/GameContent.h"
#include "platform/assets/AssetRoot.h"
#include "platform/core/Log.h"
#include "platform/testing/TestWorld.h"

namespace marimo {
namespace {

// One run to play: which bot, from which seed and for how long. The name becomes the end of the
// test's name, so it must be unique and use only letters, digits and underscores.
struct AutoplayCase {
    const char* name;
    BotKind bot;
    uint32_t seed;
    double seconds;
};

// Test names and failure messages show the case by name.
void PrintTo(const AutoplayCase& c, std::ostream* os) { *os << c.name; }

RunSummary PlayOnce(const AutoplayCase& c) {
    // World and content are built afresh for each call, so nothing of them carries over from the
    // run before. The seed goes to the world here and to the autoplay options below; both must
    // match for a run to repeat.
    TestWorld world(c.seed);
    // Kept in a local so that the content stays alive until Play() has returned.
    std::shared_ptr<GameContent> content = GameBoot::Prepare(world, AssetRoot::Path());
    world.LoadScene(GameContent::BOOT_SCENE);
    AutoplayOptions options;
    options.seed = c.seed;
    options.seconds = c.seconds;
    options.bot = c.bot;
    return AutoplayRun::Play(world, options);
}

class AutoplayRunTest : public ::testing::TestWithParam<AutoplayCase> {
protected:
    void SetUp() override { Log::SetEcho(false); }
    // The echo is set through a static call and outlasts the test, so it is turned back on here.
    // GoogleTest runs TearDown even after a failed ASSERT in the test body.
    void TearDown() override { Log::SetEcho(true); }
};

TEST_P(AutoplayRunTest, PlaysAHealthyRunAndRepeatsItExactly) {
    const AutoplayCase& c = GetParam();
    const RunSummary first = PlayOnce(c);
    SCOPED_TRACE(first.ToJson(false));

    EXPECT_EQ(first.checks.exceptions, 0) << first.checks.firstProblem;
    EXPECT_EQ(first.checks.errors, 0) << first.checks.firstProblem;
    EXPECT_TRUE(first.checks.scoreNeverFell);
    EXPECT_TRUE(first.checks.goldNeverNegative);
    EXPECT_TRUE(first.checks.energyNeverNegative);
    EXPECT_LE(first.checks.maxEnemiesEnabled, 41);
    EXPECT_EQ(first.checks.levelUpsUnanswered, 0);
    EXPECT_LE(first.checks.offersOpened, first.checks.levelUps);
    EXPECT_FALSE(first.checks.stalled);
    ASSERT_FALSE(first.timeline.empty()) << "the bot never reached the play scene";
    // The pacing measures agree with the timeline: one time per level-up, the peak of coins at
    // least what any second showed, the quiet stretch the widest gap from start to result.
    EXPECT_EQ(static_cast<int>(first.levelUpTimes.size()), first.checks.levelUps);
    int peak = 0;
    for (const TimelinePoint& p : first.timeline) peak = std::max(peak, p.items);
    EXPECT_GE(first.itemsOnGroundPeak, peak);
    double last = 0.0, quiet = 0.0;
    for (double t : first.levelUpTimes) {
        quiet = std::max(quiet, t - last);
        last = t;
    }
    EXPECT_DOUBLE_EQ(first.longestQuiet, std::max(quiet, first.gameTime - last));

    if (c.bot == BotKind::Fair) {
        // A fair player fights, levels up, picks abilities and builds a totem in two minutes.
        EXPECT_GT(first.kills, 0);
        EXPECT_GE(first.level, 2);
        EXPECT_FALSE(first.abilities.empty());
        EXPECT_GE(first.totems, 1);
    } else {
        // Never steering, the squad never fights: it is overrun.
        EXPECT_EQ(first.result, "over");
        EXPECT_EQ(first.kills, 0);
    }

    const RunSummary second = PlayOnce(c);
    EXPECT_EQ(second.ToJson(false), first.ToJson(false));
    EXPECT_EQ(second.ReportJson().substr(second.ReportJson().find("\"timeline\"")),
              first.ReportJson().substr(first.ReportJson().find("\"timeline\"")));
}

// Fair1 and Passive1 share seed 1 and differ only in the bot. The last argument names each test
// after its case, as in a final "/Fair1".
INSTANTIATE_TEST_SUITE_P(Seeds, AutoplayRunTest,
                         ::testing::Values(AutoplayCase{"Fair1", BotKind::Fair, 1, 120.0},
                                           AutoplayCase{"Fair2", BotKind::Fair, 2, 120.0},
                                           AutoplayCase{"Passive1", BotKind::Passive, 1, 120.0}),
                         [](const ::testing::TestParamInfo<AutoplayCase>& info) { return info.param.name; });

TEST(RunSummaryTest, JsonLeavesTimingOutOnRequestAndEscapesText) {
    RunSummary s;
    s.seed = 9;
    s.bot = "fair";
    s.abilities = {"a\"b"};
    s.checks.firstProblem = "line\nbreak";
    s.frameP99Ms = 1.5;
    const std::string with = s.ToJson(true), without = s.ToJson(false);
    EXPECT_NE(with.find("\"timing\""), std::string::npos);
    EXPECT_EQ(without.find("\"timing\""), std::string::npos);
    // In the JSON text the quote inside the ability's name stands as a backslash and a quote.
    EXPECT_NE(without.find("\"abilities\": [\"a\\\"b\"]"), std::string::npos);
    EXPECT_NE(without.find("line\\nbreak"), std::string::npos);
    // With the break in firstProblem escaped and none added for layout, the whole summary stays on
    // one line.
    EXPECT_EQ(without.find('\n'), std::string::npos);
}

TEST(RunSummaryTest, PercentileIsByNearestRank) {
    EXPECT_EQ(Percentile({}, 50.0), 0.0);
    // Nearest rank picks one of the given values and does not interpolate: half of 3 is 1.5,
    // rounded up to rank 2, which is 2.0 once the values are sorted. The input may be unsorted,
    // and an empty one gives 0.
    EXPECT_EQ(Percentile({3.0, 1.0, 2.0}, 50.0), 2.0);
    EXPECT_EQ(Percentile({3.0, 1.0, 2.0}, 100.0), 3.0);
    EXPECT_EQ(Percentile({3.0, 1.0, 2.0}, 0.0), 1.0);
    std::vector<double> hundred;
    for (int i = 1; i <= 100; ++i) hundred.push_back(i);
    // With 100 values, 99 percent is rank 99; a rank rounded one too high would give 100.
    EXPECT_EQ(Percentile(hundred, 99.0), 99.0);
}

TEST(BotKindTest, NamesRoundTrip) {
    EXPECT_EQ(BotKindFromName("fair"), BotKind::Fair);
    EXPECT_EQ(BotKindFromName("passive"), BotKind::Passive);
    // Names are matched by case, and an unknown one gives an empty optional instead of a default
    // bot.
    EXPECT_FALSE(BotKindFromName("Fair").has_value());
    EXPECT_STREQ(ToString(BotKind::Passive), "passive");
}

}  // namespace
}  // namespace marimo
