/*
 * Tests a timer that reports progress from 0 to 1 and calls an end action when its run is over,
 * and the dispatcher that runs routines for a whole world. A run advances with game time
 * multiplied by the timer's speed, so it halts when either of them is 0. Stopping or restarting
 * drops the pending end action, while destroying the timer object does not. Tests start a run,
 * step frames and then compare the progress and the count of ends.
 */
#include <gtest/gtest.h>

#include <vector>

#include "combat/MainThreadDispatcher.h"
#include "combat/Timer.h"
#include "platform/core/Time.h"
#include "platform/testing/TestWorld.h"

namespace marimo {
namespace {

class TimerTest : public ::testing::Test {
protected:
    TestWorld world;
    Timer timer;
    int ends = 0;
    std::function<void()> CountEnd() {
        return [this] { ++ends; };
    }
};

TEST_F(TimerTest, ZeroLengthRunEndsInsideTheCall) {
    std::vector<bool> workingAtEnd;
    Timer t = timer;
    timer.StartTimer(0.0f, [&] {
        // Working is already false when the action runs, so an action that asks sees a finished
        // timer.
        workingAtEnd.push_back(t.NowWorking());
        ++ends;
    });
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(workingAtEnd, std::vector<bool>{false});
    EXPECT_FALSE(timer.NowWorking());
    // The run ends without a frame having advanced it, so progress stays at 0 and does not jump to
    // 1.
    EXPECT_EQ(timer.Progress01(), 0.0f);
}

TEST_F(TimerTest, DoubleSpeedEndsInHalfTheTime) {
    timer.SetSpeed01(2.0f);
    timer.StartTimer(1.0f, CountEnd());
    EXPECT_TRUE(timer.NowWorking());
    int frames = 0;
    // The frame limit keeps a timer that never ends from hanging the test.
    while (timer.NowWorking() && frames < 100) {
        world.StepFrames(1);
        ++frames;
        if (timer.NowWorking()) {
            EXPECT_LT(timer.Progress01(), 1.0f);
        }
    }
    // 1.0 s at double speed takes 0.5 s, or 30 frames; one frame either way allows for rounding in
    // the summed frame times.
    EXPECT_NEAR(frames, 30, 1);
    EXPECT_EQ(timer.Progress01(), 1.0f);
    EXPECT_EQ(ends, 1);
    world.StepFrames(10);
    EXPECT_EQ(ends, 1);
}

TEST_F(TimerTest, RestartAbandonsTheFirstEndAction) {
    int firstEnds = 0;
    timer.StartTimer(0.5f, [&] { ++firstEnds; });
    world.StepFrames(15);
    // 15 frames are 0.25 s, about half of the run, so there is progress for the restart to clear.
    EXPECT_GT(timer.Progress01(), 0.4f);
    timer.StartTimer(0.5f, CountEnd());
    EXPECT_EQ(timer.Progress01(), 0.0f);
    world.StepSeconds(1.0f);
    EXPECT_EQ(firstEnds, 0);
    EXPECT_EQ(ends, 1);
}

TEST_F(TimerTest, StopKeepsProgressAndDropsTheEndAction) {
    timer.StartTimer(1.0f, CountEnd());
    world.StepFrames(30);
    const float progress = timer.Progress01();
    timer.StopTimer();
    EXPECT_FALSE(timer.NowWorking());
    world.StepSeconds(2.0f);
    EXPECT_EQ(ends, 0);
    // Stopping freezes the progress and does not reset it; only a new start puts it back to 0.
    EXPECT_EQ(timer.Progress01(), progress);
}

TEST_F(TimerTest, StopOnATimerThatNeverRanOnlyClearsWorking) {
    timer.StopTimer();
    EXPECT_FALSE(timer.NowWorking());
    EXPECT_EQ(timer.Progress01(), 0.0f);
}

TEST_F(TimerTest, ZeroSpeedNeverEnds) {
    timer.SetSpeed01(0.0f);
    timer.StartTimer(0.1f, CountEnd());
    // Fifty times the length of the run, so an end that is merely late would show.
    world.StepSeconds(5.0f);
    EXPECT_TRUE(timer.NowWorking());
    EXPECT_EQ(ends, 0);
}

TEST_F(TimerTest, StandsStillWhileGameTimeIsStopped) {
    timer.StartTimer(1.0f, CountEnd());
    world.StepFrames(30);
    const float progress = timer.Progress01();
    Time::SetTimeScale(0.0f);
    // Frames still pass during these 3 s, but each adds no game time.
    world.StepSeconds(3.0f);
    EXPECT_EQ(timer.Progress01(), progress);
    EXPECT_TRUE(timer.NowWorking());
    Time::SetTimeScale(1.0f);
    // 30 of the 60 frames were used before the halt; the two extra ones allow for rounding.
    world.StepFrames(32);
    EXPECT_EQ(ends, 1);
}

TEST_F(TimerTest, EndActionMayStartTheNextRun) {
    timer.StartTimer(0.1f, [this] {
        ++ends;
        // The new run starts from inside the old one's end action, so the timer must finish its
        // own bookkeeping before the call, or it would overwrite the run just begun.
        timer.StartTimer(0.1f, CountEnd());
    });
    world.StepSeconds(0.5f);
    EXPECT_EQ(ends, 2);
}

TEST_F(TimerTest, RunGoesOnWhenItsOwnerIsGone) {
    auto owner = std::make_unique<Timer>();
    owner->StartTimer(0.2f, CountEnd());
    // The run keeps what it needs by itself. An owner whose end action must not happen has to stop
    // the timer before letting it go.
    owner.reset();
    world.StepSeconds(0.5f);
    EXPECT_EQ(ends, 1);
}

// Never ends by itself, so whoever starts it must stop it. The counter has to outlive the routine,
// which keeps just the pointer.
Routine CountFrames(int* frames) {
    while (true) {
        ++*frames;
        co_await Wait::NextFrame();
    }
}

TEST(MainThreadDispatcherTest, IsTheWorldsGlobalRunnerAndOutlivesSceneLoads) {
    TestWorld world;
    world.RegisterScene("a", [](World& w) { w.CreateObject("a"); });
    const size_t objectsBefore = world.AllObjects().size();
    int frames = 0;
    RoutineHandle handle = MainThreadDispatcher::StartRoutine(CountFrames(&frames));
    // The routine runs up to its first wait inside the start call, so the count is 1 before a
    // frame has passed.
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(Routines::RunningCount(), 1);  // one runner: the world's
    EXPECT_EQ(world.AllObjects().size(), objectsBefore);  // no runner object of its own
    world.LoadScene("a");
    world.StepFrames(3);
    EXPECT_TRUE(handle.IsRunning());
    // One from the start and one for each of the three frames; the scene load neither stopped nor
    // restarted the routine.
    EXPECT_EQ(frames, 4);
    MainThreadDispatcher::StopRoutine(handle);
    EXPECT_EQ(MainThreadDispatcher::RunningCount(), 0);
}

TEST(MainThreadDispatcherTest, StoppingAnEndedHandleIsHarmless) {
    TestWorld world;
    // A default handle refers to no routine, and stopping it must be accepted all the same.
    RoutineHandle handle;
    MainThreadDispatcher::StopRoutine(handle);
    EXPECT_FALSE(handle.IsRunning());
    int ends = 0;
    Timer timer;
    timer.StartTimer(0.0f, [&] { ++ends; });  // a zero-length run ends inside the call
    EXPECT_EQ(ends, 1);
    timer.StopTimer();  // stopping the ended run changes nothing
    timer.StopTimer();
    world.StepFrames(3);
    EXPECT_FALSE(timer.NowWorking());
    EXPECT_EQ(ends, 1);
}

}  // namespace
}  // namespace marimo
