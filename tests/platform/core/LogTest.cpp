/*
 * Tests how Log hands messages to its subscribers: from a nested call, from other threads, past
 * the queue's limit, past a throwing handler, and with debug echo off or on. Subscriptions and
 * echo settings belong to Log as a whole and would outlast a test, so small scope guards undo most
 * of them on exit. A test typically subscribes handlers that record into its locals, logs, then
 * checks the record; StepFrames brings queued messages from other threads to the handlers.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/testing/TestWorld.h"

namespace marimo {
namespace {

// Subscribes for the test's life, quietly.
struct Subscribed {
    int token;
    // Declare it after the locals its handler captures by reference: locals are destroyed in
    // reverse order, so the unsubscribe runs while they still exist.
    explicit Subscribed(Log::Handler h) : token(Log::Subscribe(std::move(h))) {}
    ~Subscribed() { Log::Unsubscribe(token); }
};

// The echo is on again at scope exit, whatever it was before, so these must not be nested.
struct Quiet {
    Quiet() { Log::SetEcho(false); }
    ~Quiet() { Log::SetEcho(true); }
};

// The offline error reporter logs from inside its subscription: no deadlock, no endless loop,
// and the other subscribers still hear it.
TEST(LogTest, ASubscriberThatLogsNeitherDeadlocksNorRecursesForever) {
    TestWorld w;
    Quiet quiet;
    int reporterCalls = 0;
    std::vector<std::string> other;
    Subscribed reporter([&](const std::string& m, const std::string&, LogType) {
        ++reporterCalls;
        Log::Warning("could not send report of: " + m);
    });
    Subscribed recorder([&](const std::string& m, const std::string&, LogType) { other.push_back(m); });
    // The reporter subscribed first, so its nested warning reaches the recorder before the outer
    // "boom" does; the order checked below depends on that.
    Log::Error("boom");
    EXPECT_EQ(reporterCalls, 1);  // its own message does not come back to it
    EXPECT_EQ(other, (std::vector<std::string>{"could not send report of: boom", "boom"}));
}

TEST(LogTest, MessagesFromOtherThreadsReachSubscribersOnTheMainThreadAtTheNextFrame) {
    TestWorld w;
    Quiet quiet;
    std::vector<std::string> seen;
    std::vector<std::thread::id> threads;
    Subscribed recorder([&](const std::string& m, const std::string&, LogType) {
        seen.push_back(m);
        threads.push_back(std::this_thread::get_id());
    });
    const int warningsBefore = Log::Count(LogType::Warning);
    std::thread worker([] {
        Log::Warning("from the worker");
        Log::DeliverQueued();  // off the main thread this delivers nothing
    });
    // After the join the worker's own DeliverQueued call is over, so an empty `seen` shows that it
    // delivered nothing.
    worker.join();
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(Log::Count(LogType::Warning), warningsBefore + 1);  // counted at once
    w.StepFrames(1);
    ASSERT_EQ(seen, (std::vector<std::string>{"from the worker"}));
    EXPECT_EQ(threads[0], std::this_thread::get_id());

    // Or earlier, ahead of the main thread's own next message.
    std::thread([] { Log::Info("queued"); }).join();
    Log::Info("main");
    EXPECT_EQ(seen, (std::vector<std::string>{"from the worker", "queued", "main"}));
}

TEST(LogTest, AFloodFromAnotherThreadIsCappedAndTheDropIsReported) {
    TestWorld w;
    Quiet quiet;
    std::vector<std::string> seen;
    Subscribed recorder([&](const std::string& m, const std::string&, LogType) { seen.push_back(m); });
    std::thread([] {
        for (size_t i = 0; i < Log::MAX_QUEUED + 5; ++i) Log::Info("tick");
    }).join();
    w.StepFrames(1);
    // MAX_QUEUED ticks plus one notice, which comes last; the 5 ticks over the limit appear only
    // as its count.
    ASSERT_EQ(seen.size(), Log::MAX_QUEUED + 1);
    EXPECT_EQ(seen.back(), "Log: 5 messages from other threads were not delivered (queue full)");
}

TEST(LogTest, DebugMessagesReachSubscribersButAreEchoedOnlyWhenAsked) {
    // No Quiet here: the echo must stay on for the captured stderr to show anything.
    TestWorld w;
    std::vector<LogType> heard;
    Subscribed listener([&](const std::string&, const std::string&, LogType t) { heard.push_back(t); });
    struct Case {
        bool debugEcho;
        bool echoed;
    } cases[] = {{false, false}, {true, true}};
    for (const Case& c : cases) {
        Log::SetDebugEcho(c.debugEcho);
        testing::internal::CaptureStderr();
        Log::Debug("EnemyFinderActive()");
        Log::Info("shown");
        const std::string out = testing::internal::GetCapturedStderr();
        EXPECT_EQ(out.find("EnemyFinderActive()") != std::string::npos, c.echoed) << out;
        EXPECT_NE(out.find("[Info] shown"), std::string::npos) << out;
    }
    Log::SetDebugEcho(false);
    EXPECT_EQ(heard, (std::vector<LogType>{LogType::Debug, LogType::Info, LogType::Debug, LogType::Info}));
}

TEST(LogTest, AThrowingSubscriberIsSkippedAndTheOthersStillHear) {
    TestWorld w;
    Quiet quiet;
    int heard = 0;
    // Subscribed ahead of the listener, so heard == 1 shows that delivery went on after the throw.
    Subscribed thrower([](const std::string&, const std::string&, LogType) { throw std::runtime_error("bad"); });
    Subscribed listener([&](const std::string&, const std::string&, LogType) { ++heard; });
    EXPECT_NO_THROW(Log::Info("hello"));
    EXPECT_EQ(heard, 1);
}

}  // namespace
}  // namespace marimo
