#include <gtest/gtest.h>

#include <string>

#include "audio/SoundCueLibrary.h"
#include "flow/FlowData.h"
#include "platform/assets/AssetLoader.h"
#include "platform/assets/DataError.h"
#include "platform/assets/DataFile.h"
#include "support/CatalogRead.h"

namespace marimo {
namespace {

constexpr const char* kValid = R"({
  "entry": { "enterSceneName": "Title" },
  "title": { "delayTime": 1.5, "bgm": "title" },
  "gameOver": { "sfx": "gameover" },
  "gameClear": {},
  "analytics": { "outboxLimit": 50, "batchSize": 10, "requestTimeoutSeconds": 5,
                 "retryMinSeconds": 0.5, "retryMaxSeconds": 60, "queueLimit": 20, "storePerFrame": 5 },
  "crashReports": { "timeoutSeconds": 7, "maxInFlight": 2, "maxPerMinute": 9, "maxRecordingBytes": 5000 }
})";

class FlowDataTest : public ::testing::Test {
protected:
    SoundCueLibrary cues = ReadCatalogFile<SoundCueLibrary>(AssetLoader::DefaultRoot(), "sound_cues.json",
                                                            LoadContext(AssetLoader::DefaultRoot()));

    // The problem raised for `text` with `from` replaced by `to`, as "where: problem".
    std::string ErrorOf(const std::string& from, const std::string& to) {
        std::string text = kValid;
        size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        try {
            ReadCatalogRoot<FlowData>(DataFile::Parse(text, "flow.json").Root(), "flow.json",
                                      ContextWith(cues));
        } catch (const DataError& e) {
            EXPECT_EQ(e.File(), "flow.json");
            return e.Where() + ": " + e.Problem();
        }
        return "accepted";
    }
};

TEST_F(FlowDataTest, TheShippedFileLoads) {
    FlowData d = ReadCatalogFile<FlowData>(AssetLoader::DefaultRoot(), "flow.json", ContextWith(cues));
    EXPECT_FALSE(d.enterSceneName.empty());
    EXPECT_EQ(d.titleDelayTime, 1.0f);
    EXPECT_NE(d.titleBgm, nullptr);
    EXPECT_NE(d.gameOverSfx, nullptr);
    EXPECT_NE(d.gameClearSfx, nullptr);
    EXPECT_GE(d.reportTimeoutSeconds, 1);
}

TEST_F(FlowDataTest, ValuesAreReadAsWritten) {
    FlowData d = ReadCatalogRoot<FlowData>(DataFile::Parse(kValid, "flow.json").Root(), "flow.json",
                                           ContextWith(cues));
    EXPECT_EQ(d.enterSceneName, "Title");
    EXPECT_EQ(d.titleDelayTime, 1.5f);
    EXPECT_EQ(d.titleBgm, cues.Find("title"));
    EXPECT_EQ(d.gameOverSfx, cues.Find("gameover"));
    EXPECT_EQ(d.gameClearSfx, nullptr);
    EXPECT_EQ(d.analytics.outboxLimit, 50u);
    EXPECT_EQ(d.analytics.batchSize, 10u);
    EXPECT_EQ(d.analytics.requestTimeoutSeconds, 5.0);
    EXPECT_EQ(d.analytics.retryMinSeconds, 0.5);
    EXPECT_EQ(d.analytics.retryMaxSeconds, 60.0);
    EXPECT_EQ(d.analytics.queueLimit, 20u);
    EXPECT_EQ(d.analytics.storePerFrame, 5u);
    EXPECT_EQ(d.reportTimeoutSeconds, 7);
    EXPECT_EQ(d.reportLimits.maxInFlight, 2);
    EXPECT_EQ(d.reportLimits.maxPerMinute, 9);
    EXPECT_EQ(d.reportLimits.maxRecordingBytes, 5000);
}

TEST_F(FlowDataTest, BadValuesAreErrorsNamingTheirPath) {
    struct Case {
        const char* from;
        const char* to;
        const char* where;
    } cases[] = {
        {R"("enterSceneName": "Title")", R"("enterSceneName": "")", "$.entry.enterSceneName"},
        {R"("delayTime": 1.5)", R"("delayTime": -1)", "$.title.delayTime"},
        {R"("delayTime": 1.5)", R"("delayTime": "soon")", "$.title.delayTime"},
        {R"("bgm": "title")", R"("bgm": "no-such-cue")", "$.title.bgm"},
        {R"(, "bgm": "title")", "", "$.title"},
        {R"("sfx": "gameover")", R"("sfx": "nope")", "$.gameOver.sfx"},
        {R"("batchSize": 10)", R"("batchSize": 0)", "$.analytics.batchSize"},
        {R"("queueLimit": 20)", R"("queueLimit": 0)", "$.analytics.queueLimit"},
        {R"("maxInFlight": 2)", R"("maxInFlight": 0)", "$.crashReports.maxInFlight"},
        {R"("maxPerMinute": 9)", R"("maxPerMinute": -1)", "$.crashReports.maxPerMinute"},
        {R"("maxRecordingBytes": 5000)", R"("maxRecordingBytes": 0)", "$.crashReports.maxRecordingBytes"},
        {R"("retryMaxSeconds": 60)", R"("retryMaxSeconds": 0.1)", "$.analytics.retryMaxSeconds"},
        {R"("timeoutSeconds": 7)", R"("timeoutSeconds": 0)", "$.crashReports.timeoutSeconds"},
        {R"("crashReports")", R"("crashReport")", "$"},
    };
    for (const Case& c : cases) {
        std::string error = ErrorOf(c.from, c.to);
        EXPECT_EQ(error.rfind(c.where, 0), 0u) << c.to << " gave " << error;
    }
}

}  // namespace
}  // namespace marimo
