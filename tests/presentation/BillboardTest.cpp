/*
 * Checks that sprites keep facing the way the camera does. A BillboardManager on the camera
 * broadcasts its world rotation each frame through a static signal, and each BillboardBase takes
 * it as its own world rotation, whatever its parents do. The last broadcast is also kept
 * statically, so a new billboard can start from it before the next frame. Signal and stored
 * rotation outlive a single world, so tests compare listener counts with an earlier value and
 * remove their own listeners.
 */
#include "presentation/BillboardBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/testing/TestWorld.h"
#include "presentation/BillboardManager.h"

namespace marimo {
namespace {

// A quaternion and its negative are the same rotation, with a dot product of -1, hence the inner
// abs. Both must be of unit length. The dot is then the cosine of half the angle between them, so
// the tolerance accepts about half a degree.
bool Same(const glm::quat& a, const glm::quat& b) { return std::abs(std::abs(glm::dot(a, b)) - 1.0f) < 1e-5f; }

TEST(BillboardTest, BillboardsCopyTheBroadcastRotationAndStartAtTheLastOne) {
    TestWorld world;
    const glm::quat tilt = glm::angleAxis(glm::radians(-30.0f), glm::vec3(1, 0, 0));
    const glm::quat more = glm::angleAxis(glm::radians(-45.0f), glm::vec3(1, 0, 0));
    GameObject& camera = world.CreateObject("Camera");
    camera.transform().SetRotation(tilt);
    camera.AddComponent<BillboardManager>();

    GameObject& parent = world.CreateObject("Unit");
    // With the parent turned 80 degrees about z, copying the tilt into the sprite's local rotation
    // would give a wrong world rotation.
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
    // The camera is already at -45 degrees but no frame has run, so -30 can only come from the
    // stored rotation.
    EXPECT_TRUE(Same(late.transform().Rotation(), tilt));
    world.StepFrames(1);
    EXPECT_TRUE(Same(late.transform().Rotation(), more));
    EXPECT_TRUE(Same(sprite.transform().Rotation(), more));
}

// A billboard subscribes as soon as it is added and must be gone from the signal once destroyed,
// or the next broadcast would call into a dead component.
TEST(BillboardTest, DestroyedBillboardsLeaveTheBroadcast) {
    TestWorld world;
    size_t before = BillboardManager::OnChangeBillboardRotation.Count();
    GameObject& sprite = world.CreateObject("Sprite");
    sprite.AddComponent<BillboardBase>();
    EXPECT_EQ(BillboardManager::OnChangeBillboardRotation.Count(), before + 1);
    Destroy(&sprite);
    world.StepFrames(1);
    EXPECT_EQ(BillboardManager::OnChangeBillboardRotation.Count(), before);
}

// A billboard already facing the broadcast rotation keeps its rotation as it is; anything that
// turns it, or the chain it hangs from, must still be undone by the next broadcast.
TEST(BillboardTest, TheNextBroadcastUndoesEveryTurnOfTheSpriteOrItsChain) {
    // The changes are plain function pointers, so the lambdas can't capture; they get each
    // transform they may touch as a parameter.
    struct Case {
        const char* name;
        void (*change)(Transform& grandparent, Transform& parent, Transform& sprite, Transform& other);
    } cases[] = {
        {"the sprite is turned", [](Transform&, Transform&, Transform& s, Transform&) {
             s.SetLocalRotation(glm::angleAxis(1.0f, glm::vec3(0, 0, 1)));
         }},
        {"the sprite is turned in world space", [](Transform&, Transform&, Transform& s, Transform&) {
             s.SetRotation(glm::angleAxis(0.5f, glm::vec3(0, 1, 0)));
         }},
        {"its parent turns", [](Transform&, Transform& p, Transform&, Transform&) {
             p.SetLocalRotation(glm::angleAxis(0.7f, glm::vec3(0, 0, 1)));
         }},
        {"the top of the chain turns", [](Transform& g, Transform&, Transform&, Transform&) {
             g.SetLocalRotation(glm::angleAxis(-0.4f, glm::vec3(1, 0, 0)));
         }},
        {"the chain moves and turns", [](Transform& g, Transform& p, Transform&, Transform&) {
             g.SetPosition({3, -2, 0});
             p.SetLocalRotation(glm::angleAxis(0.2f, glm::vec3(0, 0, 1)));
         }},
        {"the sprite moves and is turned", [](Transform&, Transform&, Transform& s, Transform&) {
             s.SetLocalPosition({0, 0, -1});
             s.SetLocalRotation(glm::angleAxis(0.3f, glm::vec3(0, 0, 1)));
         }},
        {"it moves under a turned parent",
         [](Transform&, Transform&, Transform& s, Transform& o) { s.SetParent(&o, false); }},
    };
    const glm::quat tilt = glm::angleAxis(glm::radians(-30.0f), glm::vec3(1, 0, 0));
    for (const Case& c : cases) {
        // A fresh world for each case keeps one case's turns out of the next.
        TestWorld world;
        GameObject& camera = world.CreateObject("Camera");
        camera.transform().SetRotation(tilt);
        camera.AddComponent<BillboardManager>();
        GameObject& grandparent = world.CreateObject("Rig");
        GameObject& parent = world.CreateObject("Unit", &grandparent.transform());
        parent.transform().SetLocalRotation(glm::angleAxis(glm::radians(80.0f), glm::vec3(0, 0, 1)));
        GameObject& other = world.CreateObject("Other");
        // Turned so that a sprite moved under it with its local rotation kept ends up facing
        // elsewhere.
        other.transform().SetRotation(glm::angleAxis(glm::radians(-60.0f), glm::vec3(0, 1, 0)));
        GameObject& sprite = world.CreateObject("Sprite", &parent.transform());
        sprite.AddComponent<BillboardBase>();
        world.StepFrames(2);  // set once, then found facing the right way
        grandparent.transform().SetPosition({1, 1, 0});  // moving without turning keeps it right
        world.StepFrames(1);
        ASSERT_TRUE(Same(sprite.transform().Rotation(), tilt)) << c.name;
        c.change(grandparent.transform(), parent.transform(), sprite.transform(), other.transform());
        // Guards the case itself: a change that left the sprite facing the right way would let the
        // final check pass without proving anything.
        ASSERT_FALSE(Same(sprite.transform().Rotation(), tilt)) << c.name << ": the case turns nothing";
        world.StepFrames(1);
        EXPECT_TRUE(Same(sprite.transform().Rotation(), tilt)) << c.name;
    }
}

TEST(BillboardTest, ASpriteDeepInATreeIsTurnedBackToo) {
    TestWorld world;
    const glm::quat tilt = glm::angleAxis(glm::radians(-30.0f), glm::vec3(1, 0, 0));
    GameObject& camera = world.CreateObject("Camera");
    camera.transform().SetRotation(tilt);
    camera.AddComponent<BillboardManager>();
    std::vector<Transform*> chain{&world.CreateObject("Node0").transform()};
    // chain.back() is read before push_back adds the new node, so each node hangs from the one
    // before it and the sprite from Node9.
    for (int i = 1; i < 10; ++i) chain.push_back(&world.CreateObject("Node" + std::to_string(i), chain.back()).transform());
    GameObject& sprite = world.CreateObject("Sprite", chain.back());
    sprite.AddComponent<BillboardBase>();
    world.StepFrames(2);
    for (Transform* node : {chain.front(), chain[4], chain.back()}) {
        // Adds 0.3 radians to the node's present rotation. Earlier turns stay in place, so by the
        // last pass three nodes of the chain are turned and the sprite must make up for them
        // together.
        node->SetLocalRotation(node->LocalRotation() * glm::angleAxis(0.3f, glm::vec3(0, 0, 1)));
        world.StepFrames(1);
        EXPECT_TRUE(Same(sprite.transform().Rotation(), tilt)) << node->gameObject().Name();
    }
}

TEST(BillboardTest, ManagerBroadcastsEveryFrameEvenWithoutChange) {
    TestWorld world;
    int calls = 0;
    // Subscribed before the manager exists, so that the extra raise in its first frame is counted
    // too.
    int token = BillboardManager::OnChangeBillboardRotation.Subscribe([&](glm::quat) { ++calls; });
    world.CreateObject("Camera").AddComponent<BillboardManager>();
    world.StepFrames(3);
    // Its first frame raises once for existing listeners, then once a frame.
    EXPECT_EQ(calls, 1 + 3);
    // The listener refers to the local calls, while the signal lives on after this test; left in
    // place, it would write to a dead variable in a later broadcast.
    BillboardManager::OnChangeBillboardRotation.Unsubscribe(token);
}

}  // namespace
}  // namespace marimo
