/*
 * Tests a component that copies the progress of a linked timer into an image's fill and shows an
 * object only while the timer runs. The tests connect the image and the object, link the timer,
 * step frames and read both back. Without a link the image is left as it was.
 */
#include <gtest/gtest.h>

#include "combat/TimerVisualizer.h"
#include "platform/testing/TestWorld.h"
#include "platform/ui/Image.h"

namespace marimo {
namespace {

TEST(TimerVisualizerTest, ShowsTheActiveObjectOnlyDuringRunsWithARisingFill) {
    TestWorld world;
    GameObject& root = world.CreateObject("visualizer");
    auto& image = world.CreateObject("fill", &root.transform()).AddComponent<Image>();
    GameObject& active = world.CreateObject("active", &root.transform());
    auto& visualizer = root.AddComponent<TimerVisualizer>();
    visualizer._filledImage = &image;
    visualizer._activeObject = &active;
    Timer timer;
    visualizer.SetLink(timer);
    world.StepFrames(2);
    EXPECT_FALSE(active.ActiveSelf());

    timer.StartTimer(0.5f);
    // Below the possible fills, so the first comparison passes whatever the run starts with.
    float last = -1.0f;
    // 25 frames are about 0.42 s, still inside the run of 0.5 s; the ten that follow carry it past
    // its end at frame 30.
    for (int i = 0; i < 25; ++i) {
        world.StepFrames(1);
        EXPECT_TRUE(active.ActiveSelf());
        EXPECT_GE(image.FillAmount(), last);
        last = image.FillAmount();
    }
    world.StepFrames(10);
    EXPECT_FALSE(active.ActiveSelf());
    // The fill still reaches 1 although the object is hidden by then.
    EXPECT_EQ(image.FillAmount(), 1.0f);
}

TEST(TimerVisualizerTest, WithoutALinkNothingChanges) {
    TestWorld world;
    GameObject& root = world.CreateObject("visualizer");
    auto& image = root.AddComponent<Image>();
    // Neither empty nor full, so a reset to either would be noticed.
    image.SetFillAmount(0.3f);
    auto& visualizer = root.AddComponent<TimerVisualizer>();
    visualizer._filledImage = &image;
    world.StepFrames(3);
    EXPECT_EQ(image.FillAmount(), 0.3f);
}

}  // namespace
}  // namespace marimo
