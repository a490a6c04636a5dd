// The start-up reset, the game entry and its resume step.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "enemies/Item.h"
#include "flow/AnalyticsManager.h"
#include "flow/FlowFixture.h"
#include "flow/GameEntry.h"
#include "flow/StaticInitializer.h"
#include "platform/analytics/AnalyticsClient.h"
#include "platform/analytics/AnalyticsOutbox.h"
#include "platform/core/Application.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/social/DesktopSocialPlatform.h"
#include "platform/storage/TempDataDir.h"
#include "platform/testing/TestWorld.h"
#include "squad/MarimoActor.h"
#include "upgrades/abilities/AbilitySelector.h"

namespace marimo {
namespace {

using testing::CountingSocial;
using testing::LogLines;

// A boot scene with one entry that leads to "Title"; "Title" and "MainScene" count their loads.
class StartupTest : public TempDataDir {
protected:
    // The base class goes first because the tests use its dir_. The scene builders capture this,
    // so the counters show how often a scene was really built.
    void SetUp() override {
        TempDataDir::SetUp();
        world = std::make_unique<TestWorld>();
        world->RegisterScene("Boot", [](World& w) {
            w.CreateObject("entry").AddComponentWith<GameEntry>([](GameEntry& e) { e.enterSceneName = "Title"; });
        });
        world->RegisterScene("Title", [this](World& w) {
            ++titleLoads;
            w.CreateObject("title");
        });
        world->RegisterScene("MainScene", [this](World& w) {
            ++mainLoads;
            w.CreateObject("play");
        });
    }
    // The world goes first, so that what it holds, such as an open outbox under dir_, is released
    // before the base class tears down.
    void TearDown() override {
        world.reset();
        TempDataDir::TearDown();
    }

    std::unique_ptr<TestWorld> world;
    int titleLoads = 0;
    int mainLoads = 0;
};

// Each setting is first moved off its reset value, so that the reset is visible. The second half
// changes three of them again and loads another scene, where a repeated reset would undo the
// changes.
TEST_F(StartupTest, TheStartUpResetRunsOnceBeforeTheFirstSceneInOrderAndNotAtRetry) {
    LogLines log;
    Application::SetTargetFrameRate(30);
    Application::SetKeepScreenAwake(false);
    Input::SetMultiTouchEnabled(true);
    MarimoActor::moveSpeedMultiplier = 1.5f;
    Item::SetAutoPickup(true);
    bool sawResetBeforeScene = false;
    world->RegisterScene("Probe", [&](World& w) {
        // Runs while the scene is being built, so a count of 1 here proves that the reset came
        // before the scene's first object.
        sawResetBeforeScene = log.Count(LogType::Info, StaticInitializer::LOG_LINE) == 1;
        w.CreateObject("probe");
    });
    StaticInitializer::Install(*world);
    world->LoadScene("Probe");
    world->StepFrames(1);
    EXPECT_TRUE(sawResetBeforeScene);
    EXPECT_EQ(Application::TargetFrameRate(), 60);
    EXPECT_TRUE(Application::KeepScreenAwake());
    EXPECT_FALSE(Input::MultiTouchEnabled());
    EXPECT_EQ(MarimoActor::moveSpeedMultiplier, 1.0f);
    EXPECT_FALSE(Item::AutoPickup());
    EXPECT_TRUE(AbilitySelector::ActiveAbilities().empty());

    // A retry reloads the play scene; what the run changed stays.
    Application::SetTargetFrameRate(30);
    // The value differs from the reset value 1.0, as 30 does from 60 and true from false, so a
    // second reset would show in each check below.
    MarimoActor::moveSpeedMultiplier = 1.3f;
    Item::SetAutoPickup(true);
    world->LoadScene("MainScene");
    world->StepFrames(2);
    EXPECT_EQ(mainLoads, 1);
    EXPECT_EQ(Application::TargetFrameRate(), 30);
    EXPECT_EQ(MarimoActor::moveSpeedMultiplier, 1.3f);
    EXPECT_TRUE(Item::AutoPickup());
    EXPECT_EQ(log.Count(LogType::Info, StaticInitializer::LOG_LINE), 1);
}

// The first entry survives scene loads. The entry of the second Boot scene has to give way to it
// without loading Title or starting analytics again.
TEST_F(StartupTest, ASecondBootSceneLeavesOneEntryThatLoadsNothingAgain) {
    // A development run would skip the analytics start, and the log line counted at the end would
    // never appear.
    AnalyticsManager::SetDevelopmentRun(false);
    AnalyticsClientOptions o;
    o.outboxFile = dir_ / "outbox.sqlite";
    AnalyticsClient::Install(*world, o);
    LogLines log;
    world->LoadScene("Boot");
    world->StepFrames(2);
    ASSERT_EQ(titleLoads, 1);
    GameEntry* first = GameEntry::MonoInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->gameObject().IsPersistent());
    EXPECT_EQ(world->ActiveSceneName(), "Title");

    world->LoadScene("Boot");
    world->StepFrames(3);
    EXPECT_EQ(world->FindObjectsOfType<GameEntry>().size(), 1u);
    EXPECT_EQ(GameEntry::MonoInstance(), first);
    EXPECT_EQ(titleLoads, 1);
    // Nothing leads on from the second Boot scene, because the surviving entry has already done
    // its one load.
    EXPECT_EQ(world->ActiveSceneName(), "Boot");
    EXPECT_EQ(log.Count(LogType::Info, "AnalyticsManager Initialize()"), 1);
}

TEST_F(StartupTest, ResumingSendsTheActivationAndPausingDoesNothing) {
    auto& social = world->AddSubsystem<CountingSocial>();
    world->LoadScene("Boot");
    world->StepFrames(2);

    world->SetApplicationPaused(true);
    world->StepFrames(2);
    // One sum covers both counters: neither booting nor pausing may reach the social platform.
    EXPECT_EQ(social.inits + social.activations, 0);

    // Not initialised yet: initialise first, activate when that completes.
    world->SetApplicationPaused(false);
    // Initialisation is requested inside the resume call itself, but it completes only in the next
    // frame, so the activation is still missing here.
    EXPECT_EQ(social.inits, 1);
    EXPECT_EQ(social.activations, 0);
    world->StepFrames(1);
    EXPECT_EQ(social.activations, 1);

    // Initialised: activate at once.
    world->SetApplicationPaused(true);
    // No frame is stepped between pause and resume or before the checks, so the second activation
    // has to happen within this call.
    world->SetApplicationPaused(false);
    EXPECT_EQ(social.inits, 1);
    EXPECT_EQ(social.activations, 2);
}

TEST_F(StartupTest, OnDesktopTheActivationIsAnEventInTheOutbox) {
    AnalyticsClientOptions o;
    o.outboxFile = dir_ / "outbox.sqlite";
    AnalyticsClient& analytics = AnalyticsClient::Install(*world, o);
    DesktopSocialPlatform::Install(*world);
    world->LoadScene("Boot");
    world->StepFrames(2);
    world->SetApplicationPaused(true);
    world->SetApplicationPaused(false);
    world->StepFrames(1);
    // Pending events include those still queued in memory, so this holds whether or not the worker
    // has written the event yet.
    ASSERT_EQ(analytics.PendingEvents(), 1u);
    // The second outbox object below reads the file, so the queue has to be written first. The
    // bound keeps a stuck worker from hanging the test.
    for (int i = 0; i < 100'000 && analytics.QueuedEvents() > 0; ++i) world->StepFrames(1);
    AnalyticsOutbox box(o.outboxFile, 10);
    EXPECT_EQ(box.Oldest(1).at(0).name, DesktopSocialPlatform::ACTIVATION_EVENT);
}

TEST_F(StartupTest, TheLiveEntryStartsAnalyticsWhoseCheckSetsTheUserId) {
    AnalyticsManager::SetDevelopmentRun(false);
    auto& social = world->AddSubsystem<CountingSocial>();
    // Already initialised, so the start activates at once: one activation after one frame, with no
    // pause or resume.
    social.initialized = true;
    AnalyticsClientOptions o;
    o.outboxFile = dir_ / "outbox.sqlite";
    o.endpoint = "http://127.0.0.1:9";
    AnalyticsClient& analytics = AnalyticsClient::Install(*world, o);
    world->LoadScene("Boot");
    world->StepFrames(1);
    EXPECT_EQ(social.activations, 1);
    // The check completes on its worker thread; a bounded wait without sleeping.
    for (int i = 0; i < 100'000'000 && analytics.UserId().empty(); ++i) std::this_thread::yield();
    // The wait above steps no frame, so the id can only have come from another thread. If the
    // bound runs out, this check fails on an empty id instead of hanging.
    EXPECT_EQ(analytics.UserId(), Device::DeviceId());

    // Logged only after the user id is known, so that the stored record carries it.
    AnalyticsManager::Event("e_totem_1");
    // The event goes to the outbox from the analytics worker.
    for (int i = 0; i < 100'000 && analytics.QueuedEvents() > 0; ++i) world->StepFrames(1);
    AnalyticsOutbox box(o.outboxFile, 10);
    auto records = box.Oldest(10);
    // Exactly one record: the activation went to CountingSocial and left no event in the outbox.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].name, "e_totem_1");
    EXPECT_EQ(records[0].userId, Device::DeviceId());
}

// A data folder the game cannot write (read-only, say): the start says so in warnings, one naming
// the outbox and what to do, and logs no error or stack trace; play goes on.
TEST_F(StartupTest, AnOutboxThatCannotBeMadeGivesWarningsAndNoError) {
    AnalyticsManager::SetDevelopmentRun(false);
    auto& social = world->AddSubsystem<CountingSocial>();
    social.initialized = true;
    // A plain file stands where the outbox needs a folder, so creating it fails whatever rights
    // the tests run with.
    WriteFile(dir_ / "plain-file", "x");
    AnalyticsClientOptions o;
    o.outboxFile = dir_ / "plain-file" / AnalyticsOutbox::FILE_NAME;
    AnalyticsClient& analytics = AnalyticsClient::Install(*world, o);
    world->LoadScene("Boot");
    world->StepFrames(1);
    // The second warning comes from the dependency check on a worker thread, so its frame is not
    // fixed.
    for (int i = 0; i < 100'000 && Logged(LogType::Warning).size() < 2; ++i) world->StepFrames(1);
    AnalyticsManager::Event("e_totem_1");
    world->StepFrames(2);
    // The message is evaluated only when the check fails, that is when the list has an entry, so
    // front() is valid there.
    EXPECT_TRUE(Logged(LogType::Error).empty()) << Logged(LogType::Error).front();
    auto warnings = Logged(LogType::Warning);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find(o.outboxFile.string()), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[1].find("OutboxUnavailable"), std::string::npos) << warnings[1];
    // The event has nowhere to go, but it is still counted as lost.
    EXPECT_EQ(analytics.LostEvents(), 1u);
}

// The counterpart of the live start: the same boot makes no social call and no analytics start,
// and an event ends as one log line instead of an outbox record.
TEST_F(StartupTest, ADevelopmentRunStartsNoServiceAndKeepsNoEvent) {
    AnalyticsManager::SetDevelopmentRun(true);
    auto& social = world->AddSubsystem<CountingSocial>();
    AnalyticsClientOptions o;
    o.outboxFile = dir_ / "outbox.sqlite";
    AnalyticsClient& analytics = AnalyticsClient::Install(*world, o);
    LogLines log;
    world->LoadScene("Boot");
    world->StepFrames(2);
    AnalyticsManager::Event("e_game_over");
    EXPECT_EQ(social.inits + social.activations, 0);
    EXPECT_EQ(analytics.PendingEvents(), 0u);
    EXPECT_EQ(log.Count(LogType::Info, "AnalyticsManager Initialize()"), 0);
    EXPECT_EQ(log.Count(LogType::Info, "e_game_over"), 1);
}

}  // namespace
}  // namespace marimo
