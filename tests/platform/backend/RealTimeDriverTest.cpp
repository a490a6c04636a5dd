// The window loop against a backend whose clock the test drives: the game moves in fixed steps
// whatever the display's timing, draws once per pass, catches up a bounded amount after a
// stall, and time spent in the background does not reach the game.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/backend/Backend.h"
#include "platform/backend/HeadlessDriver.h"
#include "platform/backend/RealTimeDriver.h"
#include "platform/core/Application.h"
#include "platform/core/Subsystem.h"
#include "platform/core/World.h"

namespace marimo {
namespace {

class ScriptedBackend : public Backend {
public:
    double clock = 0.0;
    double frameCost = 0.004;  // what drawing a frame takes
    std::vector<double> sleeps;
    int pollsUntilBackground = -1;
    int backgroundPolls = 0;
    int presents = 0;

    bool PollEvents(World& w) override {
        if (pollsUntilBackground == 0) {
            w.SetApplicationPaused(true);
            pollsUntilBackground = -1;
        } else if (pollsUntilBackground > 0) {
            --pollsUntilBackground;
        }
        if (w.ApplicationPaused() && ++backgroundPolls == 4) w.SetApplicationPaused(false);
        return true;
    }
    void Present() override {
        clock += frameCost;
        ++presents;
    }
    double Now() override { return clock; }
    void Sleep(double seconds) override {
        sleeps.push_back(seconds);
        clock += seconds;
    }
};

// Notes every frame's time and whether it drew.
struct FrameLog : Subsystem {
    World* world = nullptr;
    std::vector<float> dts;
    int draws = 0;
    void BeginFrame() override { dts.push_back(world->GetTime().UnscaledDeltaTime()); }
    void Draw() override { ++draws; }
};

FrameLog& Watch(World& world) {
    FrameLog& log = world.AddSubsystem<FrameLog>();
    log.world = &world;
    world.SetDrawingEnabled(true);
    return log;
}

void ExpectFixedSteps(const FrameLog& log) {
    for (float dt : log.dts) ASSERT_EQ(dt, HeadlessDriver::kFrameTime);
}

struct RealTimeDriverTest : ::testing::Test {
    void TearDown() override { Application::SetTargetFrameRate(Application::DEFAULT_FRAME_RATE); }
};

// 60 fps draws every step; the battery saver's 30 fps draws every other step and keeps the
// game's pace.
TEST_F(RealTimeDriverTest, PassesAtTheTargetRateTakeTheStepsTheirTimeHolds) {
    struct Case {
        int rate;
        unsigned long passes;
        unsigned long steps;
    };
    for (Case c : {Case{60, 10, 10}, Case{30, 10, 19}}) {
        World world;
        FrameLog& log = Watch(world);
        ScriptedBackend backend;
        Application::SetTargetFrameRate(c.rate);
        RealTimeDriver driver(world, backend);
        for (unsigned long i = 0; i < c.passes; ++i) {
            ASSERT_TRUE(driver.Step());
            backend.Sleep(1.0 / c.rate - backend.frameCost);
        }
        EXPECT_EQ(driver.Frames(), c.steps) << c.rate;
        EXPECT_EQ(driver.Presented(), c.passes) << c.rate;
        EXPECT_EQ(log.draws, static_cast<int>(c.passes)) << c.rate;
        ExpectFixedSteps(log);
    }
}

TEST_F(RealTimeDriverTest, RunSleepsOutTheRestOfEachPassAndStopsAtItsStepCount) {
    {
        World world;
        ScriptedBackend backend;
        Application::SetTargetFrameRate(60);
        RealTimeDriver(world, backend).Run(10);
        EXPECT_EQ(world.GetTime().FrameCount(), 10u);
        ASSERT_EQ(backend.sleeps.size(), 10u);
        for (double s : backend.sleeps) EXPECT_NEAR(s, 1.0 / 60 - backend.frameCost, 1e-9);
    }
    World slow;
    ScriptedBackend slowBackend;
    Application::SetTargetFrameRate(30);
    RealTimeDriver(slow, slowBackend).Run(10);
    EXPECT_EQ(slow.GetTime().FrameCount(), 10u);  // not 11: the last pass stops at the count
}

// With no target rate a pass is not paced; between passes the loop waits for the next step
// instead of spinning.
TEST_F(RealTimeDriverTest, NoTargetMeansNoPacingOnlyWaitsForTheNextStep) {
    World world;
    ScriptedBackend backend;
    Application::SetTargetFrameRate(0);
    RealTimeDriver(world, backend).Run(5);
    EXPECT_EQ(world.GetTime().FrameCount(), 5u);
    for (double s : backend.sleeps) EXPECT_LT(s, HeadlessDriver::kFrameTime);
    EXPECT_NEAR(backend.clock, 4.0 / 60 + backend.frameCost, 0.005);
}

// Whatever the display does between passes, the game sees only whole fixed steps and as many
// as the wall time holds (give or take the quarter step a pass may run early).
TEST_F(RealTimeDriverTest, UnevenDisplaysGetFixedStepsAtTheWallClocksPace) {
    struct Case {
        const char* name;
        std::vector<double> gaps;  // seconds between passes, repeated
    };
    const Case cases[] = {
        {"60 Hz with jitter", {0.0162, 0.0171, 0.0166, 0.0169, 0.0163}},
        {"120 Hz", {1.0 / 120}},
        {"90 Hz", {1.0 / 90}},
        {"45 Hz", {1.0 / 45}},
    };
    for (const Case& c : cases) {
        World world;
        FrameLog& log = Watch(world);
        ScriptedBackend backend;
        backend.frameCost = 0.0;
        RealTimeDriver driver(world, backend);
        double wall = 0.0;
        for (int i = 0; i < 600; ++i) {
            ASSERT_TRUE(driver.Step());
            const double gap = c.gaps[static_cast<size_t>(i) % c.gaps.size()];
            backend.clock += gap;
            wall += gap;
        }
        ExpectFixedSteps(log);
        const double expected = 1.0 + (wall - c.gaps.back()) / HeadlessDriver::kFrameTime;
        EXPECT_NEAR(static_cast<double>(driver.Frames()), expected, 1.5) << c.name;
        EXPECT_EQ(log.draws, static_cast<int>(driver.Presented())) << c.name;
    }
}

TEST_F(RealTimeDriverTest, AStallCatchesUpABoundedNumberOfStepsAndDropsTheRest) {
    World world;
    FrameLog& log = Watch(world);
    ScriptedBackend backend;
    RealTimeDriver driver(world, backend);
    driver.SetMaxCatchUpSteps(3);
    ASSERT_TRUE(driver.Step());
    backend.clock += 2.0;  // the machine froze
    ASSERT_TRUE(driver.Step());
    EXPECT_EQ(driver.Frames(), 1u + 3u);
    backend.clock += 1.0 / 60;
    ASSERT_TRUE(driver.Step());
    EXPECT_EQ(driver.Frames(), 5u);  // back to one a pass: the stall's time is gone
    EXPECT_EQ(log.draws, 3);
    ExpectFixedSteps(log);
}

// Fast forward: more fixed steps a pass, one drawing, the same step; the bound scales with it.
TEST_F(RealTimeDriverTest, SpeedTakesMoreFixedStepsPerDrawnPass) {
    for (int speed : {1, 2, 4}) {
        World world;
        FrameLog& log = Watch(world);
        ScriptedBackend backend;
        backend.frameCost = 0.0;
        RealTimeDriver driver(world, backend);
        driver.SetSpeed(speed);
        ASSERT_TRUE(driver.Step());
        for (int i = 0; i < 30; ++i) {
            backend.clock += 1.0 / 60;
            ASSERT_TRUE(driver.Step());
        }
        EXPECT_EQ(driver.Frames(), 1u + 30u * static_cast<unsigned long>(speed)) << speed;
        EXPECT_EQ(log.draws, 31) << speed;
        EXPECT_EQ(world.GetTime().TimeScale(), 1.0f);
        ExpectFixedSteps(log);
    }
}

TEST_F(RealTimeDriverTest, StepHooksRunAroundEveryStep) {
    World world;
    ScriptedBackend backend;
    RealTimeDriver driver(world, backend);
    std::vector<std::pair<char, uint64_t>> calls;
    driver.SetStepHooks([&] { calls.push_back({'b', world.GetTime().FrameCount()}); },
                        [&] { calls.push_back({'a', world.GetTime().FrameCount()}); });
    ASSERT_TRUE(driver.Step());
    backend.clock += 2.0 / 60;
    ASSERT_TRUE(driver.Step());
    const std::vector<std::pair<char, uint64_t>> want = {{'b', 0}, {'a', 1}, {'b', 1}, {'a', 2}, {'b', 2}, {'a', 3}};
    EXPECT_EQ(calls, want);
}

TEST_F(RealTimeDriverTest, TimeInTheBackgroundIsNotCounted) {
    World world;
    ScriptedBackend backend;
    backend.pollsUntilBackground = 3;
    RealTimeDriver(world, backend).Run(6);
    // Background polls slept 0.05 s each; none of it reached a step.
    EXPECT_EQ(world.GetTime().FrameCount(), 6u);
    EXPECT_GT(backend.backgroundPolls, 0);
    EXPECT_NEAR(world.GetTime().RealTime(), 6 * static_cast<double>(HeadlessDriver::kFrameTime), 1e-6);
}

// A browser tab runs no frame while hidden: it went away and came back between two passes, and
// the pass after must not carry the time it was gone.
TEST_F(RealTimeDriverTest, ABackgroundThatEndedBetweenTwoPassesIsNotCountedEither) {
    struct GoneBetweenPasses : ScriptedBackend {
        int pass = 0;
        bool backgrounded = false;
        bool PollEvents(World&) override {
            if (++pass == 3) {
                clock += 30.0;  // hidden for half a minute
                backgrounded = true;
            }
            return true;
        }
        bool TakeBackgrounded() override { return std::exchange(backgrounded, false); }
    };
    World world;
    GoneBetweenPasses backend;
    RealTimeDriver driver(world, backend);
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(driver.Step());
        backend.clock += 1.0 / 60;
    }
    // One step a pass but the third, which starts the clock afresh.
    EXPECT_EQ(driver.Frames(), 4u);
}

}  // namespace
}  // namespace marimo
