/*
 * Checks how coroutine routines start, wait, nest, fail and end. A test builds its own TestWorld,
 * adds a small component whose coroutines append to a trace or bump a counter, starts them, then
 * steps simulated frames or seconds by hand. The recorded order shows in which step a routine went
 * on, while the returned handle and the scheduler's running count show whether it is still alive.
 * Code before a routine's first wait runs during the start call, so expected counts include that
 * step as well as the stepped frames.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Routine.h"
#include "platform/core/Time.h"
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
    // Has no end of its own, so a test that sees it stop knows the stop came from outside. ticks
    // counts the start plus one for each resumption.
    Routine Forever() {
        while (true) {
            ++ticks;
            co_await Wait::NextFrame();
        }
    }
    // The tag is taken by value because it is used again after the wait. The coroutine frame keeps
    // its own copy, while a reference to the temporary made from "a" would dangle by then.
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
            // The sub-routine's exception comes out of this co_await, a frame after the child
            // started, so an ordinary try block around the wait catches it.
            co_await Throws();
        } catch (const std::exception& e) {
            trace.push_back(std::string("caught:") + e.what());
        }
    }
    // Takes a pointer because the handle is only assigned once StartRoutine returns. The wait
    // before the first use gives the caller time to store it.
    Routine StopsItself(RoutineHandle* self) {
        co_await Wait::NextFrame();
        trace.push_back("before");
        // Stop does not cut the routine off on this line; control runs on to the next co_await and
        // is not resumed from there.
        self->Stop();
        co_await Wait::NextFrame();
        trace.push_back("after");  // never reached
    }
    Routine GameFrame() {
        co_await Wait::NextGameFrame();
        trace.push_back("game frame");
    }
    Routine AnyFrame() {
        co_await Wait::NextFrame();
        trace.push_back("any frame");
    }
    // Awaits a routine that was started elsewhere, through its handle, whereas Parent awaits the
    // Routine object itself and so runs the child as part of its own flow.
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
    // Two real seconds are four times the 0.5 s wait, yet no game time passes at scale 0.
    w.StepSeconds(2.0f);
    EXPECT_EQ(h.trace, (std::vector<std::string>{"real"}));
    w.GetTime().SetTimeScale(1.0f);
    // Game time now reaches 0.4 s, short of 0.5; the 0.2 s step below brings it to 0.6 and ends
    // the wait.
    w.StepSeconds(0.4f);
    EXPECT_EQ(h.trace.size(), 1u);
    w.StepSeconds(0.2f);
    EXPECT_EQ(h.trace, (std::vector<std::string>{"real", "game"}));
}

// Play's waits go on only in frames that move game time, also a wait of no length; a frame wait
// for screens goes on in any frame.
TEST(RoutineTest, AGameFrameAndAZeroGameWaitWaitForAFrameThatMovesGameTime) {
    TestWorld w;
    auto& h = w.CreateObject("h").AddComponent<Host>();
    w.GetTime().SetTimeScale(0.0f);
    h.StartRoutine(h.GameFrame());
    h.StartRoutine(h.GameWait(0.0f));
    h.StartRoutine(h.AnyFrame());
    w.StepFrames(60);
    EXPECT_EQ(h.trace, (std::vector<std::string>{"any frame"}));
    w.GetTime().SetTimeScale(1.0f);
    w.StepFrames(1);
    // Both game waits end in this one frame and resume in the order they were started.
    EXPECT_EQ(h.trace, (std::vector<std::string>{"any frame", "game frame", "game"}));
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
    // One tick inside StartRoutine plus one for each of the two frames.
    EXPECT_EQ(ha.ticks, 3);
    w.Destroy(&a);
    b.SetActive(false);
    // Deactivation ends a routine at once, while Destroy takes effect during the next frame, so ra
    // is only checked after a step.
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
    // A single frame ends child a, returns to the parent and runs child b up to its first wait;
    // handing over between sub-routines costs no extra frame.
    EXPECT_EQ(h.trace, (std::vector<std::string>{"a:start", "a:end", "between", "b:start"}));
    w.StepFrames(1);
    EXPECT_EQ(h.trace.back(), "parent:end");
}

TEST(RoutineTest, ThrowingRoutineIsLoggedAndEndsAndSubRoutineErrorsReachTheParent) {
    TestWorld w;
    int exceptions = 0;
    int token = Log::Subscribe([&](const std::string& m, const std::string&, LogType t) {
        // Throws and ChildThrows raise the same message, so a count of 1 proves that the caught
        // one was not logged.
        if (t == LogType::Exception && m == "routine failed") ++exceptions;
    });
    auto& h = w.CreateObject("h").AddComponent<Host>();
    auto r = h.StartRoutine(h.Throws());
    h.StartRoutine(h.ChildThrows());
    w.StepFrames(2);
    // The callback holds a reference to the local counter, so it must be removed before the test
    // returns.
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
    // A handle that was never tied to a routine also accepts Stop.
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
    // Must come before any further frame is stepped, since Forever writes ticks through its host.
    forever.Stop();
}

TEST(RoutineTest, StartRoutineOnInactiveObjectIsRefused) {
    TestWorld w;
    auto& o = w.CreateObject("o");
    auto& h = o.AddComponent<Host>();
    o.SetActive(false);
    auto r = h.StartRoutine(h.FirstStep());
    EXPECT_FALSE(r.IsRunning());
    // An empty trace also shows that calling FirstStep only creates the coroutine; its body waits
    // for a start that is refused here.
    EXPECT_TRUE(h.trace.empty());
}

TEST(RoutineTest, RoutinesEndWithTheirObjectButNotWhenTheComponentIsDisabled) {
    struct Case {
        const char* name;
        std::function<void(World&, Host&)> act;
        bool runningAtOnce;  // right after the act
        bool runningAfterFrame;
    };
    const Case cases[] = {
        {"component disabled", [](World&, Host& h) { h.SetEnabled(false); }, true, true},
        {"component destroyed", [](World& w, Host& h) { w.Destroy(&h); }, true, false},
        {"object deactivated", [](World&, Host& h) { h.gameObject().SetActive(false); }, false, false},
        {"parent deactivated", [](World&, Host& h) { h.transform().Parent()->gameObject().SetActive(false); },
         false, false},
        {"object destroyed", [](World& w, Host& h) { w.Destroy(&h.gameObject()); }, true, false},
        {"parent destroyed", [](World& w, Host& h) { w.Destroy(&h.transform().Parent()->gameObject()); }, true,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        auto& parent = w.CreateObject("parent");
        // The host sits under a parent so that the parent rows can act on it from above.
        auto& h = w.CreateObject("h", &parent.transform()).AddComponent<Host>();
        auto r = h.StartRoutine(h.Forever());
        w.StepFrames(1);
        c.act(w, h);
        EXPECT_EQ(r.IsRunning(), c.runningAtOnce);
        int ticks = h.ticks;
        w.StepFrames(1);
        EXPECT_EQ(r.IsRunning(), c.runningAfterFrame);
        // Only the disabled row passes this test. It also keeps the destroy rows from reading
        // ticks out of a component that is gone; the handle can still be asked.
        if (c.runningAtOnce && c.runningAfterFrame) {
            EXPECT_EQ(h.ticks, ticks + 1);  // still resumed
        }
    }
}

struct Waiter : Component {
    bool resumed = false;
    Routine Await(WaitAwaiter wait) {
        co_await std::move(wait);
        resumed = true;
    }
};

TEST(RoutineTest, EachWaitAtTimeScaleZeroAndOne) {
    struct Case {
        const char* name;
        // A factory rather than a stored awaiter, because each case runs at two scales and Await
        // moves from the awaiter it is given.
        std::function<WaitAwaiter()> wait;
        bool resumesAtScaleZero;
    };
    const Case cases[] = {
        {"next frame", [] { return Wait::NextFrame(); }, true},
        {"game seconds", [] { return Wait::Seconds(0.1f); }, false},
        {"real seconds", [] { return Wait::RealSeconds(0.1f); }, true},
        {"physics step", [] { return Wait::PhysicsStep(); }, false},  // no step runs at scale 0
        {"end of frame", [] { return Wait::EndOfFrame(); }, true},
        {"until", [] { return Wait::Until([] { return Time::FrameCount() >= 3; }); }, true},
    };
    for (const auto& c : cases)
        for (float scale : {0.0f, 1.0f}) {
            SCOPED_TRACE(std::string(c.name) + " at scale " + std::to_string(scale));
            TestWorld w;
            auto& h = w.CreateObject("h").AddComponent<Waiter>();
            w.GetTime().SetTimeScale(scale);
            h.StartRoutine(h.Await(c.wait()));
            EXPECT_FALSE(h.resumed);  // no wait is over inside the call
            w.StepSeconds(0.2f);
            // At scale 1 the left side is true, so each wait must be over after 0.2 s, twice the
            // 0.1 s ones. At scale 0 the table decides.
            EXPECT_EQ(h.resumed, scale > 0.0f || c.resumesAtScaleZero);
        }
}

TEST(RoutineTest, AThrowInTheFirstStepIsLoggedInsideStartRoutineAndTheCallerGoesOn) {
    struct Early : Component {
        Routine Fails() {
            throw std::runtime_error("first step failed");
            // Never reached, but its presence makes Fails a coroutine. Without it the throw would
            // leave the plain call e.Fails() before StartRoutine was entered.
            co_return;
        }
    };
    TestWorld w;
    auto& e = w.CreateObject("e").AddComponent<Early>();
    std::vector<std::string> logged;
    int token = Log::Subscribe([&](const std::string& m, const std::string& trace, LogType t) {
        if (t == LogType::Exception && !trace.empty()) logged.push_back(m);
    });
    auto r = e.StartRoutine(e.Fails());
    // No frame has been stepped yet, so whatever was logged came from within StartRoutine.
    Log::Unsubscribe(token);
    EXPECT_EQ(logged, (std::vector<std::string>{"first step failed"}));
    EXPECT_FALSE(r.IsRunning());
    EXPECT_EQ(w.Scheduler().RunningCount(), 0);
}

}  // namespace
}  // namespace marimo
