#include <gtest/gtest.h>

#include <string>

#include "audio/LayeredMusic.h"
#include "audio/SoundCueLibrary.h"
#include "flow/AnalyticsManager.h"
#include "flow/ExceptionLogger.h"
#include "flow/FightWatch.h"
#include "flow/FlowData.h"
#include "flow/FlowFixture.h"
#include "flow/FlowHost.h"
#include "platform/analytics/AnalyticsClient.h"
#include "platform/assets/AssetLoader.h"
#include "platform/social/SocialPlatform.h"
#include "platform/storage/TempDataDir.h"
#include "platform/testing/TestWorld.h"
#include "support/CatalogRead.h"

namespace marimo {
namespace {

class FlowHostTest : public TempDataDir {
protected:
    void SetUp() override {
        TempDataDir::SetUp();
        world = std::make_unique<TestWorld>();
        data = ReadCatalogFile<FlowData>(
            AssetLoader::DefaultRoot(), "flow.json",
            ContextWith(ReadCatalogFile<SoundCueLibrary>(AssetLoader::DefaultRoot(), "sound_cues.json",
                                                         LoadContext(AssetLoader::DefaultRoot()))));
        world->RegisterScene("Boot", [](World& w) { w.CreateObject("boot"); });
    }
    void TearDown() override {
        world.reset();
        TempDataDir::TearDown();
    }
    std::unique_ptr<TestWorld> world;
    FlowData data;
};

TEST_F(FlowHostTest, APlayerRunInstallsTheServicesWithTheGivenUrls) {
    AnalyticsManager::SetDevelopmentRun(false);
    FlowHostOptions options;
    options.analyticsUrl = "http://127.0.0.1:4318";
    options.reportUrl = "http://127.0.0.1:9/report";
    FlowHost::Start(*world, options, data);
    AnalyticsClient* analytics = AnalyticsClient::Find(*world);
    ASSERT_NE(analytics, nullptr);
    EXPECT_EQ(analytics->Endpoint(), options.analyticsUrl);
    EXPECT_TRUE(analytics->OutboxOpen());
    EXPECT_NE(SocialPlatform::Find(*world), nullptr);
    ASSERT_NE(ExceptionLogger::Instance(), nullptr);
    EXPECT_EQ(ExceptionLogger::Instance()->ServerUrl(), options.reportUrl);
    EXPECT_EQ(ExceptionLogger::Instance()->Timeout(), data.reportTimeoutSeconds);
    EXPECT_EQ(LayeredMusic::GetSceneReader(), &FightWatch::Read) << "the play music hears the fight";

    testing::LogLines log;
    world->LoadScene("Boot");
    world->StepFrames(1);
    EXPECT_EQ(log.Count(LogType::Info, "[StaticInitializer] initialized."), 1);
}

TEST_F(FlowHostTest, ADevelopmentRunKeepsNoOutboxAndNoReporterWithoutAUrl) {
    // Starting from false makes the later check meaningful: only options.dev can have turned the
    // flag on.
    AnalyticsManager::SetDevelopmentRun(false);
    FlowHostOptions options;
    options.dev = true;
    FlowHost::Start(*world, options, data);
    EXPECT_TRUE(AnalyticsManager::IsDevelopmentRun());
    EXPECT_EQ(AnalyticsClient::Find(*world), nullptr);
    EXPECT_EQ(world->FindObjectOfType<ExceptionLogger>(), nullptr);
}

// The message has to name the option so the user can find the mistake, yet repeat neither the
// password nor the query of the URL.
TEST_F(FlowHostTest, AUrlThatIsNotHttpIsRefusedWithoutItsSecrets) {
    FlowHostOptions options;
    options.reportUrl = "ftp://user:pw@reports.example/in?key=k";
    try {
        FlowHost::Start(*world, options, data);
        FAIL() << "accepted an ftp URL";
    } catch (const std::invalid_argument& e) {
        std::string what = e.what();
        EXPECT_NE(what.find("--report-url"), std::string::npos) << what;
        EXPECT_EQ(what.find("pw"), std::string::npos) << what;
        EXPECT_EQ(what.find("key=k"), std::string::npos) << what;
    }
    // The options are checked before anything is installed, so a refused start leaves no social
    // platform behind.
    EXPECT_EQ(SocialPlatform::Find(*world), nullptr);
}

}  // namespace
}  // namespace marimo
