// Which display callbacks run a frame: the browser calls back at the display's rate, the game
// plays at its target rate.

#include "platform/backend/FramePacer.h"

#include <gtest/gtest.h>

namespace marimo {
namespace {

// Frames run over `seconds` of callbacks every 1/hz s, with a little wobble on every other one.
int FramesOver(double hz, double target, double seconds, double wobble = 0.0) {
    FramePacer pacer;
    int frames = 0;
    int callbacks = static_cast<int>(seconds * hz);
    for (int i = 0; i < callbacks; ++i) {
        double now = 100.0 + i / hz + (i % 2 ? wobble : -wobble);
        if (pacer.Due(now, target)) ++frames;
    }
    return frames;
}

TEST(FramePacerTest, AFasterDisplayStillPlaysAtTheTargetRate) {
    struct Case {
        double hz, target;
        int framesInTenSeconds;
    };
    for (Case c : {Case{60, 1.0 / 60, 600}, Case{90, 1.0 / 60, 600}, Case{120, 1.0 / 60, 600},
                   Case{144, 1.0 / 60, 600}, Case{120, 1.0 / 30, 300}, Case{60, 0.0, 600}, Case{144, 0.0, 1440}}) {
        EXPECT_NEAR(FramesOver(c.hz, c.target, 10.0), c.framesInTenSeconds, 2) << c.hz << " Hz, target " << c.target;
        EXPECT_NEAR(FramesOver(c.hz, c.target, 10.0, 0.001), c.framesInTenSeconds, 2)
            << c.hz << " Hz with a millisecond of wobble, target " << c.target;
    }
}

TEST(FramePacerTest, AFrameFarBehindRestartsTheScheduleInsteadOfCatchingUp) {
    FramePacer pacer;
    const double target = 1.0 / 60;
    ASSERT_TRUE(pacer.Due(10.0, target));
    // The tab was busy for half a second; 120 Hz callbacks resume.
    ASSERT_TRUE(pacer.Due(10.5, target));
    EXPECT_FALSE(pacer.Due(10.5 + 1.0 / 120, target));  // no burst of catch-up frames
    EXPECT_TRUE(pacer.Due(10.5 + 2.0 / 120, target));
}

}  // namespace
}  // namespace marimo
