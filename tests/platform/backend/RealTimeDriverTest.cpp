// The window loop against a backend whose clock the test drives: frame pacing follows the
// target frame rate, and time spent in the background does not reach the game.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/backend/Backend.h"
#include "platform/backend/RealTimeDriver.h"
#include "platform/core/Application.h"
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
    World* world = nullptr;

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
    void Present() override { clock += frameCost; }
    double Now() override { return clock; }
    void Sleep(double seconds) override {
        sleeps.push_back(seconds);
        clock += seconds;
    }
};

struct RealTimeDriverTest : ::testing::Test {
    void TearDown() override { Application::SetTargetFrameRate(Application::DEFAULT_FRAME_RATE); }
};

TEST_F(RealTimeDriverTest, SleepsOutTheRestOfEachFrameAtTheTargetRate) {
    struct Case {
        int rate;
        double frame;
    };
    for (Case c : {Case{60, 1.0 / 60}, Case{30, 1.0 / 30}}) {
        World world;
        ScriptedBackend backend;
        Application::SetTargetFrameRate(c.rate);
        RealTimeDriver(world, backend).Run(10);
        EXPECT_EQ(world.GetTime().FrameCount(), 10u);
        ASSERT_EQ(backend.sleeps.size(), 10u);
        for (double s : backend.sleeps) EXPECT_NEAR(s, c.frame - backend.frameCost, 1e-9) << c.rate;
        EXPECT_NEAR(world.GetTime().RealTime(), 9 * c.frame, 1e-6) << c.rate;
    }
}

TEST_F(RealTimeDriverTest, NoTargetMeansNoPacing) {
    World world;
    ScriptedBackend backend;
    Application::SetTargetFrameRate(0);
    RealTimeDriver(world, backend).Run(5);
    EXPECT_TRUE(backend.sleeps.empty());
}

TEST_F(RealTimeDriverTest, TimeInTheBackgroundIsNotCounted) {
    World world;
    ScriptedBackend backend;
    backend.pollsUntilBackground = 3;
    RealTimeDriver(world, backend).Run(6);
    // Background polls slept 0.05 s each; none of it reached a frame. The first frame and the
    // first one back both start the clock afresh, so six frames hold four frame times.
    EXPECT_EQ(world.GetTime().FrameCount(), 6u);
    EXPECT_GT(backend.backgroundPolls, 0);
    EXPECT_NEAR(world.GetTime().RealTime(), 4.0 / 60, 1e-6);
}

// A browser tab runs no frame while hidden: it went away and came back between two passes, and
// the frame after must not carry the time it was gone.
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
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(driver.Step());
    EXPECT_EQ(driver.Frames(), 5u);
    // Passes without sleeps: each frame's time is the previous frame's drawing; the third is none.
    EXPECT_NEAR(world.GetTime().RealTime(), 3 * backend.frameCost, 1e-9);
}

}  // namespace
}  // namespace marimo
