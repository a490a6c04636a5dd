/*
 * Checks the life of a trail: points are laid while the object moves, fade with age and are
 * dropped once their time is up. Make sets a lifetime of 0.5 s and a least spacing of 0.05 units,
 * and Fly moves further than that spacing in each frame. The waits in the cases are chosen to fall
 * just before or after that lifetime.
 */
#include "platform/render/TrailRenderer.h"

#include <gtest/gtest.h>

#include "platform/render/RenderFixture.h"

namespace marimo {
namespace {

class TrailRendererTest : public RenderFixture {
protected:
    // The reference belongs to the world and ends with its object, which matters where the object
    // is destroyed.
    TrailRenderer& Make() {
        auto& go = world.CreateObject("shot");
        auto& trail = go.AddComponent<TrailRenderer>();
        trail.time = 0.5f;
        trail.minVertexDistance = 0.05f;
        return trail;
    }
    // Moves the object 0.1 units right each frame.
    void Fly(TrailRenderer& trail, int frames) {
        for (int i = 0; i < frames; ++i) {
            // Moved before the frame is stepped, so that the frame sees the new position. A step
            // of 0.1 is above the least spacing of 0.05, so each frame adds a point.
            trail.transform().Translate({0.1f, 0, 0});
            world.StepFrames(1);
        }
    }
};

TEST_F(TrailRendererTest, RecordsPointsAsItMovesAndDropsThemAfterItsTime) {
    auto& trail = Make();
    Fly(trail, 10);
    EXPECT_EQ(trail.PositionCount(), 10);  // one per frame, the first where it started
    trail.SetEmitting(false);
    // After 0.3 s the newest points are still within their 0.5 s. With the next 0.4 s they are 0.7
    // s old, and none may be left.
    world.StepSeconds(0.3f);
    EXPECT_GT(trail.PositionCount(), 0);
    world.StepSeconds(0.4f);
    EXPECT_EQ(trail.PositionCount(), 0);
}

TEST_F(TrailRendererTest, StandingStillAddsNoPoints) {
    auto& trail = Make();
    world.StepFrames(5);
    // The first frame lays a point, and the later ones find no movement to add another.
    EXPECT_EQ(trail.PositionCount(), 1);
}

TEST_F(TrailRendererTest, PointsFadeWithAge) {
    auto& trail = Make();
    trail.startColor = {1, 1, 1, 1};
    trail.endColor = {1, 1, 1, 0};
    Fly(trail, 12);
    const auto& points = trail.Points();
    ASSERT_GE(points.size(), 3u);
    // Points are kept oldest first, so back is the newest. At least three are required above so
    // that back, middle and front are different points.
    float newest = trail.ColorOf(points.back()).a;
    float older = trail.ColorOf(points[points.size() / 2]).a;
    float oldest = trail.ColorOf(points.front()).a;
    EXPECT_GT(newest, older);
    EXPECT_GT(older, oldest);
    EXPECT_NEAR(trail.Age01(points.back()), 0.0f, 1e-4f);
}

TEST_F(TrailRendererTest, ClearForgetsEveryPoint) {
    auto& trail = Make();
    Fly(trail, 4);
    trail.Clear();
    // Counted without stepping a frame, since a trail that still emits would lay a new point.
    EXPECT_EQ(trail.PositionCount(), 0);
}

TEST_F(TrailRendererTest, LeftBehindTrailRemovesItselfOnceFaded) {
    auto& trail = Make();
    Fly(trail, 5);
    trail.SetAutodestruct(true);  // still emitting, but no longer moving
    // The trail may not be touched once its object is gone, so the checks ask this handle, which
    // turns false at that moment.
    Ref<GameObject> object(trail.gameObject());
    world.StepSeconds(0.4f);
    EXPECT_TRUE(object);
    world.StepSeconds(0.3f);
    EXPECT_FALSE(object);
}

TEST_F(TrailRendererTest, RibbonIsDrawnAndFadesOut) {
    auto& trail = Make();
    trail.startWidth = trail.endWidth = 0.5f;
    trail.startColor = {1, 0, 0, 1};
    trail.endColor = {1, 0, 0, 0};
    trail.transform().SetPosition({-1, 0, 0});
    // Lays the first point at x = -1, so the ribbon starts there. The 20 steps of 0.1 then take it
    // to x = 1.
    world.StepFrames(1);
    Fly(trail, 20);  // to x = 1
    Draw();
    Rgba head = At(camera->WorldToScreenPoint({0.9f, 0, 0}));
    // About 11 steps older than the point probed at 0.9, so it is more transparent and lets more
    // of the blue background through.
    Rgba tail = At(camera->WorldToScreenPoint({-0.2f, 0, 0}));
    EXPECT_GT(head.r, 200) << head;
    EXPECT_LT(head.b, 60) << head;
    EXPECT_GT(tail.b, head.b + 40) << "older parts show more background: " << tail;
    trail.SetEmitting(false);
    // 0.6 s is longer than the lifetime of 0.5 s, so the background must be back where the head
    // was.
    world.StepSeconds(0.6f);
    Draw();
    EXPECT_TRUE(Near(At(camera->WorldToScreenPoint({0.9f, 0, 0})), {0, 0, 255, 255}));
}

}  // namespace
}  // namespace marimo
