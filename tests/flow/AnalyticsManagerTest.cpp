/*
 * Sends analytics events, directly and through the relay, and checks that an observer and the info
 * log both receive exactly that event name. It also checks that a new TestWorld drops earlier
 * observers and returns the run kind to the default of the build. Observers and run kind are
 * static state, so each test makes its world first and sets them afterwards.
 */
#include "flow/AnalyticsManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/testing/TestWorld.h"
#include "toolkit/AnalyticsEvents.h"

namespace marimo {
namespace {

// Collects info messages for as long as it lives and silences the echo meanwhile. The subscription
// captures `this`, so the destructor has to end it before the list is gone, and the object must
// not be copied or moved.
struct LogLines {
    LogLines() {
        Log::SetEcho(false);
        token = Log::Subscribe([this](const std::string& m, const std::string&, LogType t) {
            if (t == LogType::Info) infos.push_back(m);
        });
    }
    ~LogLines() {
        Log::Unsubscribe(token);
        Log::SetEcho(true);
    }
    std::vector<std::string> infos;
    int token = 0;
};

TEST(AnalyticsManagerTest, DevelopmentRunOnlyWritesTheDebugLogAndTellsObservers) {
    TestWorld world;
    AnalyticsManager::SetDevelopmentRun(true);
    std::vector<std::string> seen;
    AnalyticsManager::Logged().Subscribe([&](const std::string& e) { seen.push_back(e); });
    // Created last, so messages logged during the set-up stay out of the exact comparison below.
    LogLines log;

    AnalyticsManager::Event("e_totem_3");

    EXPECT_EQ(seen, std::vector<std::string>{"e_totem_3"});
    EXPECT_EQ(log.infos, std::vector<std::string>{"e_totem_3"});
}

// Economy and upgrades send theirs through the relay below the flow; they arrive as any other.
TEST(AnalyticsManagerTest, EventsSentFromBelowTheFlowAreLoggedTheSameWay) {
    TestWorld world;
    AnalyticsManager::SetDevelopmentRun(true);
    std::vector<std::string> seen;
    AnalyticsManager::Logged().Subscribe([&](const std::string& e) { seen.push_back(e); });
    LogLines log;

    AnalyticsEvents::Send("bless_heal");

    EXPECT_EQ(seen, std::vector<std::string>{"bless_heal"});
    EXPECT_EQ(log.infos, std::vector<std::string>{"bless_heal"});
}

TEST(AnalyticsManagerTest, ANewWorldForgetsObserversAndTheRunKind) {
    // Declared outside the inner block because the observer writes to it by reference and, if it
    // survived the first world, would still be called at the end.
    int calls = 0;
    {
        TestWorld world;
        AnalyticsManager::SetDevelopmentRun(false);
        AnalyticsManager::Logged().Subscribe([&](const std::string&) { ++calls; });
    }
    TestWorld world;
#ifdef NDEBUG
    // The expected default depends on the build: off when NDEBUG is defined, on otherwise.
    EXPECT_FALSE(AnalyticsManager::IsDevelopmentRun());
#else
    EXPECT_TRUE(AnalyticsManager::IsDevelopmentRun());
#endif
    AnalyticsManager::Event("f_game_start");
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace marimo
