#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Routine.h"
#include "platform/core/World.h"
#include "platform/testing/TestWorld.h"

namespace marimo {
namespace {

struct Host : Component {
    std::vector<std::string> trace;
    int ticks = 0;

    Routine FirstStep() {
        trace.push_back("first");
        co_await Wait::NextFrame();
        trace.push_back("second");
    }
    Routine GameWait(float s) {
        co_await Wait::Seconds(s);
        trace.push_back("game");
    }
    Routine RealWait(float s) {
        co_await Wait::RealSeconds(s);
        trace.push_back("real");
    }
    Routine Forever() {
        while (true) {
            ++ticks;
            co_await Wait::NextFrame();
        }
    }
    Routine Child(std::string tag) {
        trace.push_back(tag + ":start");
        co_await Wait::NextFrame();
        trace.push_back(tag + ":end");
    }
    Routine Parent() {
        co_await Child("a");
        trace.push_back("between");
        co_await Child("b");
        trace.push_back("parent:end");
    }
    Routine Throws() {
        co_await Wait::NextFrame();
        throw std::runtime_error("routine failed");
    }
    Routine ChildThrows() {
        try {
            co_await Throws();
        } catch (const std::exception& e) {
            trace.push_back(std::string("caught:") + e.what());
        }
    }
    Routine StopsItself(RoutineHandle* self) {
        co_await Wait::NextFrame();
        trace.push_back("before");
        self->Stop();
        co_await Wait::NextFrame();
        trace.push_back("after");  // never reached
    }
    Routine WaitsFor(RoutineHandle other) {
        co_await other;
        trace.push_back("other ended");
    }
};

TEST(RoutineTest, FirstStepRunsInsideStartRoutine) {
    TestWorld w;
    auto& h = w.CreateObject("h").AddComponent<Host>();
    auto handle = h.StartRoutine(h.FirstStep());
    EXPECT_EQ(h.trace, (std::vector<std::string>{"first"}));
    EXPECT_TRUE(handle.IsRunning());
    w.StepFrames(1);
    EXPECT_EQ(h.trace, (std::vector<std::string>{"first", "second"}));
    EXPECT_FALSE(handle.IsRunning());
}

TEST(RoutineTest, GameTimeWaitsStandStillAtTimeScaleZeroWhileRealTimeWaitsGoOn) {
    TestWorld w;
    auto& h = w.CreateObject("h").AddComponent<Host>();
    w.GetTime().SetTimeScale(0.0f);
    h.StartRoutine(h.GameWait(0.5f));
    h.StartRoutine(h.RealWait(0.5f));
    w.StepSeconds(2.0f);
    EXPECT_EQ(h.trace, (std::vector<std::string>{"real"}));
    w.GetTime().SetTimeScale(1.0f);
    w.StepSeconds(0.4f);
    EXPECT_EQ(h.trace.size(), 1u);
    w.StepSeconds(0.2f);
    EXPECT_EQ(h.trace, (std::vector<std::string>{"real", "game"}));
}

TEST(RoutineTest, RoutinesEndWithTheirObjectDestroyedOrDeactivated) {
    TestWorld w;
    auto& a = w.CreateObject("a");
    auto& ha = a.AddComponent<Host>();
    auto& b = w.CreateObject("b");
    auto& hb = b.AddComponent<Host>();
    auto ra = ha.StartRoutine(ha.Forever());
    auto rb = hb.StartRoutine(hb.Forever());
    w.StepFrames(2);
    EXPECT_EQ(ha.ticks, 3);
    w.Destroy(&a);
    b.SetActive(false);
    EXPECT_FALSE(rb.IsRunning());
    w.StepFrames(1);
    EXPECT_FALSE(ra.IsRunning());
    b.SetActive(true);
    w.StepFrames(2);
    EXPECT_EQ(hb.ticks, 3);  // not restarted by re-activation
    EXPECT_EQ(w.Scheduler().RunningCount(), 0);
}

TEST(RoutineTest, AwaitingARoutineRunsItAsASubRoutine) {
    TestWorld w;
    auto& h = w.CreateObject("h").AddComponent<Host>();
    h.StartRoutine(h.Parent());
    EXPECT_EQ(h.trace, (std::vector<std::string>{"a:start"}));
    w.StepFrames(1);
    EXPECT_EQ(h.trace, (std::vector<std::string>{"a:start", "a:end", "between", "b:start"}));
    w.StepFrames(1);
    EXPECT_EQ(h.trace.back(), "parent:end");
}

TEST(RoutineTest, ThrowingRoutineIsLoggedAndEndsAndSubRoutineErrorsReachTheParent) {
    TestWorld w;
    int exceptions = 0;
    int token = Log::Subscribe([&](const std::string& m, const std::string&, LogType t) {
        if (t == LogType::Exception && m == "routine failed") ++exceptions;
    });
    auto& h = w.CreateObject("h").AddComponent<Host>();
    auto r = h.StartRoutine(h.Throws());
    h.StartRoutine(h.ChildThrows());
    w.StepFrames(2);
    Log::Unsubscribe(token);
    EXPECT_EQ(exceptions, 1);
    EXPECT_FALSE(r.IsRunning());
    EXPECT_EQ(h.trace, (std::vector<std::string>{"caught:routine failed"}));
}

TEST(RoutineTest, StopFromInsideEndsAtTheNextWaitAndStoppingAFinishedHandleIsHarmless) {
    TestWorld w;
    auto& h = w.CreateObject("h").AddComponent<Host>();
    RoutineHandle self;
    self = h.StartRoutine(h.StopsItself(&self));
    w.StepFrames(1);
    EXPECT_FALSE(self.IsRunning());
    w.StepFrames(2);
    EXPECT_EQ(h.trace, (std::vector<std::string>{"before"}));
    self.Stop();
    RoutineHandle never;
    never.Stop();
}

TEST(RoutineTest, GlobalRoutinesBelongToNoObjectAndHandlesCanBeAwaited) {
    TestWorld w;
    auto& h = w.CreateObject("h").AddComponent<Host>();
    auto forever = Routines::StartGlobal(h.Forever());
    auto child = h.StartRoutine(h.Child("c"));
    Routines::StartGlobal(h.WaitsFor(child));
    w.StepFrames(2);
    EXPECT_EQ(h.trace, (std::vector<std::string>{"c:start", "c:end", "other ended"}));
    w.Destroy(&h.gameObject());
    w.StepFrames(1);
    // The global routine is not ended by the object (its frame would touch a freed host, so
    // it is stopped here by hand).
    EXPECT_TRUE(forever.IsRunning());
    forever.Stop();
}

TEST(RoutineTest, StartRoutineOnInactiveObjectIsRefused) {
    TestWorld w;
    auto& o = w.CreateObject("o");
    auto& h = o.AddComponent<Host>();
    o.SetActive(false);
    auto r = h.StartRoutine(h.FirstStep());
    EXPECT_FALSE(r.IsRunning());
    EXPECT_TRUE(h.trace.empty());
}

}  // namespace
}  // namespace marimo
