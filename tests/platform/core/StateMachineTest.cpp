#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/StateMachine.h"
#include "platform/testing/TestWorld.h"

namespace marimo {
namespace {

// The order matters: Gate::Name turns the numeric value into a letter. Gate configures no hooks
// for D, which lets D stand for "none" there.
enum class S { A, B, C, D };

struct Owner : Component {
    std::vector<std::string> trace;
    StateMachine<S> fsm{*this};
    // Has to be set before B is entered, because B_Enter reads it in its first step, inside
    // ChangeState.
    bool requestInsideRoutine = false;

    Owner() {
        fsm.Configure(S::A)
            .Enter([this] { trace.push_back("A.enter"); })
            .Update([this] { trace.push_back("A.update"); })
            .FixedUpdate([this] { trace.push_back("A.fixed"); })
            .Exit([this] { trace.push_back("A.exit"); })
            .Finally([this] { trace.push_back("A.finally"); });
        fsm.Configure(S::B)
            .EnterRoutine([this] { return B_Enter(); })
            .Update([this] { trace.push_back("B.update"); })
            .Exit([this] { trace.push_back("B.exit"); })
            .Finally([this] { trace.push_back("B.finally"); });
        fsm.Configure(S::C).Enter([this] { trace.push_back("C.enter"); });
        fsm.Configure(S::D).Enter([this] { trace.push_back("D.enter"); });
    }

    // Runs in three steps: the first inside ChangeState(S::B), the second in the next frame and
    // the last in the frame after that.
    Routine B_Enter() {
        trace.push_back("B.enter:first");
        // This request comes while the outer ChangeState(S::B) is still on the stack. It is held
        // like one from outside, so B is not left halfway through its entry.
        if (requestInsideRoutine) fsm.ChangeState(S::C);
        co_await Wait::NextFrame();
        trace.push_back("B.enter:second");
        co_await Wait::NextFrame();
        trace.push_back("B.enter:done");
    }
};

TEST(StateMachineTest, SameStateIsIgnoredAndLeavingRunsExitThenFinallyThenEntry) {
    TestWorld w;
    auto& o = w.CreateObject("o").AddComponent<Owner>();
    o.fsm.ChangeState(S::A);
    // A is already the current state, so this call adds neither an exit nor a second enter to the
    // trace.
    o.fsm.ChangeState(S::A);
    EXPECT_EQ(o.trace, (std::vector<std::string>{"A.enter"}));
    o.fsm.ChangeState(S::C);
    EXPECT_EQ(o.trace, (std::vector<std::string>{"A.enter", "A.exit", "A.finally", "C.enter"}));
    EXPECT_EQ(o.fsm.State(), S::C);
    EXPECT_EQ(o.fsm.LastState(), S::A);
}

TEST(StateMachineTest, RoutineEntryHoldsRequestsNewestWinsAppliedOnFirstFrameAfter) {
    TestWorld w;
    auto& o = w.CreateObject("o").AddComponent<Owner>();
    w.StepFrames(1);
    o.fsm.ChangeState(S::B);
    EXPECT_EQ(o.fsm.State(), S::B);  // in the new state from the first step
    EXPECT_TRUE(o.fsm.InTransition());
    o.fsm.ChangeState(S::C);
    o.fsm.ChangeState(S::D);  // replaces C
    EXPECT_EQ(o.fsm.State(), S::B);
    // Drops "B.enter:first", which the entry routine recorded inside ChangeState.
    o.trace.clear();

    w.StepFrames(1);  // routine's second step; B.update must not run while in transition
    EXPECT_EQ(o.trace, (std::vector<std::string>{"B.enter:second"}));
    w.StepFrames(1);  // the routine ends in the routine phase, after the machines were served
    EXPECT_EQ(o.trace, (std::vector<std::string>{"B.enter:second", "B.enter:done"}));
    EXPECT_EQ(o.fsm.State(), S::B);
    w.StepFrames(1);  // first frame after: held D applied, exit before finally
    EXPECT_EQ(o.trace, (std::vector<std::string>{"B.enter:second", "B.enter:done", "B.exit", "B.finally", "D.enter"}));
    EXPECT_EQ(o.fsm.State(), S::D);
}

// A unit's decisions stand with the clock: at time scale 0 no frame hook runs and a change held
// over an entry that ended (its waits were frame waits) waits too; physics hooks stand anyway.
TEST(StateMachineTest, WhileGameTimeStandsNoFrameHookRunsAndNoHeldChangeIsApplied) {
    TestWorld w;
    auto& a = w.CreateObject("a").AddComponent<Owner>();
    auto& b = w.CreateObject("b").AddComponent<Owner>();
    a.fsm.ChangeState(S::A);
    b.fsm.ChangeState(S::B);
    b.fsm.ChangeState(S::D);  // held over B's entry
    w.StepFrames(1);
    a.trace.clear();
    w.GetTime().SetTimeScale(0.0f);
    w.StepFrames(60);
    EXPECT_EQ(a.trace, std::vector<std::string>{});
    EXPECT_EQ(b.fsm.State(), S::B);
    EXPECT_FALSE(b.fsm.InTransition());  // the entry ended; D is still held
    EXPECT_EQ(b.fsm.HeldRequest(), S::D);
    w.GetTime().SetTimeScale(1.0f);
    w.StepFrames(1);
    EXPECT_EQ(b.fsm.State(), S::D);
    EXPECT_EQ(a.trace.front(), "A.fixed");
    EXPECT_EQ(a.trace.back(), "A.update");
}

TEST(StateMachineTest, RequestFromInsideTheRoutineIsHeldToo) {
    TestWorld w;
    auto& o = w.CreateObject("o").AddComponent<Owner>();
    o.requestInsideRoutine = true;
    o.fsm.ChangeState(S::B);
    EXPECT_EQ(o.fsm.State(), S::B);
    // Two frames finish the entry routine, and the third applies the held C.
    w.StepFrames(3);
    EXPECT_EQ(o.fsm.State(), S::C);
}

TEST(StateMachineTest, HooksRunOnlyWhileOwnerEnabledAndNotInTransition) {
    TestWorld w;
    auto& o = w.CreateObject("o").AddComponent<Owner>();
    o.fsm.ChangeState(S::A);
    o.trace.clear();
    w.StepFrames(2);  // 0.033 s: one physics step, two frames
    // No physics step falls into the first frame. The second holds one, and its fixed hook comes
    // before the frame hook.
    EXPECT_EQ(o.trace, (std::vector<std::string>{"A.update", "A.fixed", "A.update"}));
    o.trace.clear();
    o.SetEnabled(false);
    w.StepFrames(3);
    EXPECT_TRUE(o.trace.empty());
}

TEST(StateMachineTest, MachinesAreServedInCreationOrder) {
    TestWorld w;
    std::vector<std::string> order;
    // Members are constructed in declaration order, so first is created before second. The test
    // enters the state in the opposite order to show that creation decides.
    struct Two : Component {
        StateMachine<S> first{*this};
        StateMachine<S> second{*this};
    };
    auto& t = w.CreateObject("t").AddComponent<Two>();
    t.first.Configure(S::A).Update([&] { order.push_back("first"); });
    t.second.Configure(S::A).Update([&] { order.push_back("second"); });
    t.second.ChangeState(S::A);
    t.first.ChangeState(S::A);
    w.StepFrames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
}

// A routine entry that lasts two frames, with hooks of every kind on both states.
struct Gate : Component {
    std::vector<std::string> trace;
    StateMachine<S> fsm{*this};
    S throwIn = S::D;       // the state whose hooks throw (D: none)
    std::string throwHook;  // which of its hooks throws

    Gate() {
        for (S s : {S::A, S::B, S::C}) {
            std::string n = Name(s);
            // Builds a hook that records its name before it may throw, so a failing hook still
            // shows in the trace.
            auto note = [this, s, n](std::string hook) {
                // The name, state and hook kind are copied because the hook outlives this loop.
                // throwIn and throwHook are read through this at each call, so a test can set them
                // after construction.
                return [this, s, n, hook] {
                    trace.push_back(n + "." + hook);
                    if (s == throwIn && hook == throwHook) throw std::runtime_error(n + "." + hook + " failed");
                };
            };
            auto c = fsm.Configure(s);
            c.Update(note("update")).FixedUpdate(note("fixed")).Exit(note("exit")).Finally(note("finally"));
            if (s == S::B)
                c.EnterRoutine([this] { return Slow(); });
            else
                c.Enter(note("enter"));
        }
    }
    // Maps the enumerator's position to a letter, for example S::C has value 2 and gives "C". This
    // holds only while the enumerators start at 0 and follow the alphabet.
    static std::string Name(S s) { return std::string(1, static_cast<char>('A' + static_cast<int>(s))); }
    Routine Slow() {
        trace.push_back("B.enter");
        // B's entry is not built by note, so the throw is repeated here. It lies before the first
        // wait and thus happens inside ChangeState.
        if (throwIn == S::B && throwHook == "enter") throw std::runtime_error("B.enter failed");
        co_await Wait::NextFrame();
        co_await Wait::NextFrame();
        trace.push_back("B.enter:done");
    }
};

// Keeps the matching entries in their order. The suffix can pick one hook of all states, as
// ".exit" does, or of a single state, as "C.update" does.
std::vector<std::string> Only(const std::vector<std::string>& trace, const std::string& suffix) {
    std::vector<std::string> out;
    for (auto& t : trace)
        if (t.ends_with(suffix)) out.push_back(t);
    return out;
}

TEST(StateMachineTest, RequestsDuringARoutineEntryAreHeldNewestWinsAndTheCurrentStateIsIgnored) {
    struct Case {
        const char* name;
        std::vector<S> requests;  // made while B's entry routine runs
        S expected;
    };
    // A request for the current state is dropped and does not clear the held one. In the last case
    // A is held, B is dropped, C replaces A and the final B is dropped, which leaves C.
    const Case cases[] = {
        {"one request", {S::C}, S::C},
        {"newest wins", {S::C, S::A}, S::A},
        {"current state alone is ignored", {S::B}, S::B},
        {"current state after another keeps the held one", {S::C, S::B}, S::C},
        {"back and forth", {S::A, S::B, S::C, S::B}, S::C},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        auto& g = w.CreateObject("g").AddComponent<Gate>();
        // Entering A first puts one "A.exit" into every trace, the baseline against which the
        // exits are compared below.
        g.fsm.ChangeState(S::A);
        g.fsm.ChangeState(S::B);
        for (S r : c.requests) g.fsm.ChangeState(r);
        EXPECT_EQ(g.fsm.State(), S::B);
        EXPECT_TRUE(g.fsm.InTransition());
        w.StepFrames(2);  // the routine ends in the second frame, after the machines were served
        // The transition is already over here, yet the state is still B, because the held request
        // waits until the machines are served again.
        EXPECT_EQ(g.fsm.State(), S::B);
        EXPECT_FALSE(g.fsm.InTransition());
        w.StepFrames(1);
        EXPECT_EQ(g.fsm.State(), c.expected);
        // B was left at most once, and only after its entry had ended.
        auto exits = Only(g.trace, ".exit");
        const std::vector<std::string> leftB{"A.exit", "B.exit"}, stayed{"A.exit"};
        EXPECT_EQ(exits, c.expected == S::B ? stayed : leftB);
        EXPECT_EQ(g.fsm.HeldRequest(), std::nullopt);
    }
}

TEST(StateMachineTest, FrameAndPhysicsHooksPauseDuringARoutineEntry) {
    TestWorld w;
    auto& g = w.CreateObject("g").AddComponent<Gate>();
    // This frame uses up the start of the clock, in which no physics step falls, so that the next
    // two frames hold a step each.
    w.StepFrames(1);
    g.fsm.ChangeState(S::B);
    g.trace.clear();
    w.StepFrames(2);  // two physics steps and two frames, all inside the transition
    EXPECT_EQ(g.trace, (std::vector<std::string>{"B.enter:done"}));
    g.trace.clear();
    w.StepFrames(1);  // out of transition: both kinds of hooks run again
    EXPECT_EQ(g.trace, (std::vector<std::string>{"B.fixed", "B.update"}));
}

TEST(StateMachineTest, HooksRunOnlyWhileTheOwnerIsActiveAndEnabledAndHeldChangesWait) {
    struct Case {
        const char* name;
        std::function<void(Gate&, bool on)> switchTo;
        S stateWhileOff;  // B's routine only starts on an active object; its end leaves C held
    };
    // With only the component disabled, the object is active: B's routine starts and ends, but C
    // stays held because the machine is not served. On an inactive object the routine is refused,
    // no transition begins, and the request for C is applied at once.
    const Case cases[] = {
        {"component disabled", [](Gate& g, bool on) { g.SetEnabled(on); }, S::B},
        {"object deactivated", [](Gate& g, bool on) { g.gameObject().SetActive(on); }, S::C},
        {"parent deactivated", [](Gate& g, bool on) { g.transform().Parent()->gameObject().SetActive(on); }, S::C},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        auto& parent = w.CreateObject("parent");
        auto& g = w.CreateObject("g", &parent.transform()).AddComponent<Gate>();
        g.fsm.ChangeState(S::A);
        w.StepFrames(1);
        c.switchTo(g, false);
        g.fsm.ChangeState(S::B);
        g.fsm.ChangeState(S::C);
        g.trace.clear();
        // More frames than the two the entry routine needs, so in the disabled case it has ended
        // and only the unserved machine keeps C held.
        w.StepFrames(6);
        EXPECT_TRUE(Only(g.trace, ".update").empty());
        EXPECT_TRUE(Only(g.trace, ".fixed").empty());
        EXPECT_EQ(g.fsm.State(), c.stateWhileOff);
        c.switchTo(g, true);
        w.StepFrames(2);
        EXPECT_EQ(g.fsm.State(), S::C);
        EXPECT_FALSE(Only(g.trace, "C.update").empty());
        EXPECT_FALSE(Only(g.trace, "C.fixed").empty());
    }
}

TEST(StateMachineTest, MachinesAcrossComponentsAreServedInCreationOrderInBothPhases) {
    TestWorld w;
    std::vector<std::string> order;
    struct Two : Component {
        StateMachine<S> first{*this};
        StateMachine<S> second{*this};
    };
    struct One : Component {
        StateMachine<S> only{*this};
    };
    // This object is created first but gets its component last. The expected order thus shows that
    // the creation of the machines counts, not that of their objects.
    auto& b = w.CreateObject("b");
    auto& two = w.CreateObject("a").AddComponent<Two>();
    auto& one = b.AddComponent<One>();
    std::vector<std::pair<std::string, StateMachine<S>*>> machines{
        {"two.first", &two.first}, {"two.second", &two.second}, {"one.only", &one.only}};
    for (auto& [name, m] : machines)
        m->Configure(S::A)
            .Update([&order, name = name] { order.push_back(name + ".update"); })
            .FixedUpdate([&order, name = name] { order.push_back(name + ".fixed"); });
    // Entered in reverse, so an implementation that ordered machines by their first change would
    // fail.
    for (auto it = machines.rbegin(); it != machines.rend(); ++it) it->second->ChangeState(S::A);
    w.StepFrames(2);  // the second frame holds one physics step
    // All machines run their fixed hooks before any frame hook of that frame, and creation order
    // holds within each phase.
    EXPECT_EQ(order, (std::vector<std::string>{"two.first.update", "two.second.update", "one.only.update",
                                               "two.first.fixed", "two.second.fixed", "one.only.fixed",
                                               "two.first.update", "two.second.update", "one.only.update"}));
}

TEST(StateMachineTest, AThrowingHookIsLoggedAndTheChangeStillCompletes) {
    struct Case {
        S state;
        const char* hook;
        int frames;
        std::vector<std::string> expected;  // from leaving A onwards
    };
    // Exit and finally run inside ChangeState, so these cases need no frame. One frame shows that
    // C still updates after its enter hook threw, and two show that a throwing update hook is
    // called again.
    const Case cases[] = {
        {S::A, "exit", 0, {"A.exit", "A.finally", "C.enter"}},
        {S::A, "finally", 0, {"A.exit", "A.finally", "C.enter"}},
        {S::C, "enter", 1, {"A.exit", "A.finally", "C.enter", "C.update"}},
        {S::C, "update", 2, {"A.exit", "A.finally", "C.enter", "C.update", "C.fixed", "C.update"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(Gate::Name(c.state)) + "." + c.hook);
        TestWorld w;
        auto& g = w.CreateObject("g").AddComponent<Gate>();
        g.fsm.ChangeState(S::A);
        g.throwIn = c.state;
        g.throwHook = c.hook;
        g.trace.clear();
        std::vector<std::string> logged;
        int token = Log::Subscribe([&](const std::string& m, const std::string& trace, LogType t) {
            if (t == LogType::Exception && !trace.empty()) logged.push_back(m);
        });
        g.fsm.ChangeState(S::C);
        w.StepFrames(c.frames);  // the second frame holds a physics step
        Log::Unsubscribe(token);
        EXPECT_EQ(g.fsm.State(), S::C);
        EXPECT_EQ(g.trace, c.expected);
        // A fatal assertion, because front() on an empty vector is undefined. Only the first entry
        // is compared, since the update case throws in both frames.
        ASSERT_FALSE(logged.empty());
        EXPECT_EQ(logged.front(), std::string(Gate::Name(c.state)) + "." + c.hook + " failed");
    }
}

// An entry routine that ends in a physics step: its held change is applied in that frame, but
// the new state's frame hook first runs on the next frame, so whatever the routine did and the
// next state's first frame hook fall into two consecutive frames.
TEST(StateMachineTest, AnEntryEndingInAPhysicsStepHandsOverOnTheNextFrame) {
    struct Stepper : Component {
        std::vector<std::string> trace;
        StateMachine<S> fsm{*this};
        Stepper() {
            fsm.Configure(S::A).EnterRoutine([this] { return A_Enter(); }).Update([this] { trace.push_back("A.update"); })
                .FixedUpdate([this] { trace.push_back("A.fixed"); });
            fsm.Configure(S::B).Update([this] { trace.push_back("B.update"); }).FixedUpdate([this] { trace.push_back("B.fixed"); });
        }
        Routine A_Enter() {
            co_await Wait::PhysicsStep();
            trace.push_back("A.enter:done@" + std::to_string(Time::FrameCount()));
            // The routine is still running, so the request is held. The machine is served later in
            // this same frame, after the physics step, and B is then entered.
            fsm.ChangeState(S::B);
        }
    };
    TestWorld w;
    auto& s = w.CreateObject("s").AddComponent<Stepper>();
    w.StepFrames(1);
    s.fsm.ChangeState(S::A);
    // Steps until the entry has ended, without assuming which frame holds the physics step. The
    // trace stays empty until then because A's hooks are paused; five frames bound the loop.
    for (int i = 0; i < 5 && s.trace.empty(); ++i) w.StepFrames(1);
    const std::string endedIn = "A.enter:done@" + std::to_string(Time::FrameCount());
    EXPECT_EQ(s.trace, (std::vector<std::string>{endedIn}));  // no frame hook of A or B in that frame
    EXPECT_EQ(s.fsm.State(), S::B);
    EXPECT_EQ(s.fsm.HeldRequest(), std::nullopt);
    w.StepFrames(1);
    EXPECT_EQ(s.fsm.State(), S::B);
    ASSERT_FALSE(s.trace.empty());
    EXPECT_EQ(s.trace.back(), "B.update");
}

// The attacker's cycle: an idle frame hook asks for a routine state whose first step strikes in
// that same frame; after its wait the routine asks for idle, which is back, with its frame hook,
// on the next frame.
TEST(StateMachineTest, AFrameHookAskingForARoutineStateSeesItsFirstStepInTheSameFrame) {
    struct Attacker : Component {
        std::vector<std::string> trace;
        StateMachine<S> fsm{*this};
        bool inRange = false;
        Attacker() {
            fsm.Configure(S::A).Update([this] {
                trace.push_back("idle@" + std::to_string(Time::FrameCount()));
                if (inRange) fsm.ChangeState(S::B);
            });
            fsm.Configure(S::B).EnterRoutine([this] { return Attack(); });
        }
        Routine Attack() {
            trace.push_back("strike@" + std::to_string(Time::FrameCount()));
            // Cleared here so that the idle hook, once it is back, does not ask for B again.
            inRange = false;
            co_await Wait::Seconds(0.05f);
            trace.push_back("done@" + std::to_string(Time::FrameCount()));
            fsm.ChangeState(S::A);
        }
    };
    TestWorld w;
    auto& a = w.CreateObject("a").AddComponent<Attacker>();
    a.fsm.ChangeState(S::A);
    w.StepFrames(1);
    a.inRange = true;
    w.StepFrames(1);
    // Frame 1 gives "idle@1"; frame 2 gives "idle@2" and, from the ChangeState inside that hook,
    // "strike@2".
    ASSERT_EQ(a.trace.size(), 3u);
    EXPECT_EQ(a.trace[1], "idle@2");
    EXPECT_EQ(a.trace[2], "strike@2");
    // rfind with position 0 matches only at the start, so this is a prefix test. The loop ends at
    // the "done@" entry or after ten frames.
    for (int i = 0; i < 10 && a.trace.back().rfind("done@", 0) != 0; ++i) w.StepFrames(1);
    // Skips the five characters of "done@". Had the loop run out, the rest of "strike@2" would be
    // "e@2", on which std::stoi throws and the test fails.
    const int done = std::stoi(a.trace.back().substr(5));
    w.StepFrames(1);
    EXPECT_EQ(a.trace.back(), "idle@" + std::to_string(done + 1));
}

TEST(StateMachineTest, AThrowingRoutineEntryEndsTheTransition) {
    TestWorld w;
    auto& g = w.CreateObject("g").AddComponent<Gate>();
    g.throwIn = S::B;
    g.throwHook = "enter";
    // The log's count is not tied to this test, so the check compares against the value before the
    // change.
    int before = Log::Count(LogType::Exception);
    g.fsm.ChangeState(S::B);
    EXPECT_EQ(Log::Count(LogType::Exception), before + 1);
    // A failed entry does not take the machine back: B stays the current state and only the
    // transition ends.
    EXPECT_EQ(g.fsm.State(), S::B);
    EXPECT_FALSE(g.fsm.InTransition());
    g.fsm.ChangeState(S::C);  // not held: applied at once
    EXPECT_EQ(g.fsm.State(), S::C);
}

}  // namespace
}  // namespace marimo
