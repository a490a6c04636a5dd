#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/StateMachine.h"
#include "platform/testing/TestWorld.h"

namespace marimo {
namespace {

enum class S { A, B, C, D };

struct Owner : Component {
    std::vector<std::string> trace;
    StateMachine<S> fsm{*this};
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

    Routine B_Enter() {
        trace.push_back("B.enter:first");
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

TEST(StateMachineTest, RequestFromInsideTheRoutineIsHeldToo) {
    TestWorld w;
    auto& o = w.CreateObject("o").AddComponent<Owner>();
    o.requestInsideRoutine = true;
    o.fsm.ChangeState(S::B);
    EXPECT_EQ(o.fsm.State(), S::B);
    w.StepFrames(3);
    EXPECT_EQ(o.fsm.State(), S::C);
}

TEST(StateMachineTest, HooksRunOnlyWhileOwnerEnabledAndNotInTransition) {
    TestWorld w;
    auto& o = w.CreateObject("o").AddComponent<Owner>();
    o.fsm.ChangeState(S::A);
    o.trace.clear();
    w.StepFrames(2);  // 0.033 s: one physics step, two frames
    EXPECT_EQ(o.trace, (std::vector<std::string>{"A.update", "A.fixed", "A.update"}));
    o.trace.clear();
    o.SetEnabled(false);
    w.StepFrames(3);
    EXPECT_TRUE(o.trace.empty());
}

TEST(StateMachineTest, MachinesAreServedInCreationOrder) {
    TestWorld w;
    std::vector<std::string> order;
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

}  // namespace
}  // namespace marimo
