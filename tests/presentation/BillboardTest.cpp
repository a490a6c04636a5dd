/*
 * A BillboardManager broadcasts the rotation of its own object each frame, and every BillboardBase
 * copies it as its world rotation. The event and the last broadcast rotation belong to the class,
 * so a billboard needs no reference to the manager. That shared state outlives a single test, so
 * listeners have to be gone again at the end.
 */
#include "presentation/BillboardBase.h"

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/testing/TestWorld.h"
#include "presentation/BillboardManager.h"

namespace marimo {
namespace {

// A quaternion and its negation are the same rotation, so the dot product of two equal ones may be
// 1 or -1.
bool Same(const glm::quat& a, const glm::quat& b) { return std::abs(std::abs(glm::dot(a, b)) - 1.0f) < 1e-5f; }

TEST(BillboardTest, BillboardsCopyTheBroadcastRotationAndStartAtTheLastOne) {
    TestWorld world;
    const glm::quat tilt = glm::angleAxis(glm::radians(-30.0f), glm::vec3(1, 0, 0));
    const glm::quat more = glm::angleAxis(glm::radians(-45.0f), glm::vec3(1, 0, 0));
    GameObject& camera = world.CreateObject("Camera");
    camera.transform().SetRotation(tilt);
    camera.AddComponent<BillboardManager>();

    GameObject& parent = world.CreateObject("Unit");
    // The parent's turn would show up in the sprite if the billboard wrote its local rotation.
    parent.transform().SetRotation(glm::angleAxis(glm::radians(80.0f), glm::vec3(0, 0, 1)));
    GameObject& sprite = world.CreateObject("Sprite", &parent.transform());
    sprite.AddComponent<BillboardBase>();
    world.StepFrames(1);
    EXPECT_TRUE(Same(sprite.transform().Rotation(), tilt)) << "world rotation, whatever the parent does";
    EXPECT_TRUE(Same(BillboardManager::PrevBillboardRotation(), tilt));

    // Made between two broadcasts: it starts at the last one before the next reaches it.
    camera.transform().SetRotation(more);
    GameObject& late = world.CreateObject("Late");
    late.AddComponent<BillboardBase>();
    EXPECT_TRUE(Same(late.transform().Rotation(), tilt));
    world.StepFrames(1);
    EXPECT_TRUE(Same(late.transform().Rotation(), more));
    EXPECT_TRUE(Same(sprite.transform().Rotation(), more));
}

TEST(BillboardTest, DestroyedBillboardsLeaveTheBroadcast) {
    TestWorld world;
    // The event is shared by the whole class, so the count is compared with its value here and not
    // with zero.
    size_t before = BillboardManager::OnChangeBillboardRotation.Count();
    GameObject& sprite = world.CreateObject("Sprite");
    sprite.AddComponent<BillboardBase>();
    EXPECT_EQ(BillboardManager::OnChangeBillboardRotation.Count(), before + 1);
    Destroy(&sprite);
    world.StepFrames(1);
    EXPECT_EQ(BillboardManager::OnChangeBillboardRotation.Count(), before);
}

TEST(BillboardTest, ManagerBroadcastsEveryFrameEvenWithoutChange) {
    TestWorld world;
    int calls = 0;
    int token = BillboardManager::OnChangeBillboardRotation.Subscribe([&](glm::quat) { ++calls; });
    world.CreateObject("Camera").AddComponent<BillboardManager>();
    world.StepFrames(3);
    // Its first frame raises once for existing listeners, then once a frame.
    EXPECT_EQ(calls, 1 + 3);
    // The lambda holds a reference to the local calls, so it must not stay subscribed once this
    // test returns.
    BillboardManager::OnChangeBillboardRotation.Unsubscribe(token);
}

}  // namespace
}  // namespace marimo
