#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/testing/TestWorld.h"

namespace marimo {
namespace {

// World values worked out up the whole chain from the local ones, the way a transform without
// kept values would: what the kept ones must equal, bit for bit, after any edit.
glm::quat ChainRotation(const Transform& t) {
    return t.Parent() ? ChainRotation(*t.Parent()) * t.LocalRotation() : t.LocalRotation();
}
glm::vec3 ChainScale(const Transform& t) { return t.Parent() ? ChainScale(*t.Parent()) * t.LocalScale() : t.LocalScale(); }
glm::vec3 ChainPosition(const Transform& t) {
    return t.Parent() ? t.Parent()->TransformPoint(t.LocalPosition()) : t.LocalPosition();
}

glm::mat4 ChainMatrix(const Transform& t) {
    glm::mat4 local = glm::mat4_cast(t.LocalRotation());
    local[0] *= t.LocalScale().x;
    local[1] *= t.LocalScale().y;
    local[2] *= t.LocalScale().z;
    local[3] = glm::vec4(t.LocalPosition(), 1.0f);
    return t.Parent() ? ChainMatrix(*t.Parent()) * local : local;
}

glm::quat Turn(float degrees, glm::vec3 axis) { return glm::angleAxis(glm::radians(degrees), glm::normalize(axis)); }

// root -> mid -> leaf, with a sibling of mid and a second root to move things under.
struct Tree {
    TestWorld world;
    Transform& root = world.CreateObject("root").transform();
    Transform& mid = world.CreateObject("mid", &root).transform();
    Transform& leaf = world.CreateObject("leaf", &mid).transform();
    Transform& sibling = world.CreateObject("sibling", &root).transform();
    Transform& other = world.CreateObject("other").transform();

    Tree() {
        root.SetLocalPosition({1.5f, -2.25f, 0.5f});
        root.SetLocalRotation(Turn(30.0f, {0, 0, 1}));
        root.SetLocalScale({2.0f, 0.5f, 1.0f});
        mid.SetLocalPosition({0.3f, 0.7f, -0.1f});
        mid.SetLocalRotation(Turn(-55.0f, {0.2f, 0.1f, 1.0f}));
        mid.SetLocalScale({1.25f, 3.0f, 0.75f});
        leaf.SetLocalPosition({-0.4f, 1.1f, 0.2f});
        leaf.SetLocalRotation(Turn(12.0f, {1, 0, 0}));
        sibling.SetLocalPosition({5.0f, 5.0f, 0.0f});
        other.SetLocalPosition({-7.0f, 3.0f, 0.0f});
        other.SetLocalRotation(Turn(90.0f, {0, 0, 1}));
        other.SetLocalScale({0.5f, 0.5f, 0.5f});
    }

    std::vector<Transform*> All() { return {&root, &mid, &leaf, &sibling, &other}; }
    void ReadAll() {
        for (Transform* t : All())
            (void)t->Position(), (void)t->Rotation(), (void)t->LossyScale(), (void)t->LocalToWorldMatrix();
    }
    void ExpectChainValues(const std::string& when) {
        for (Transform* t : All()) {
            SCOPED_TRACE(when + ": " + t->gameObject().Name());
            EXPECT_EQ(t->Position(), ChainPosition(*t));
            EXPECT_EQ(t->Rotation(), ChainRotation(*t));
            EXPECT_EQ(t->LossyScale(), ChainScale(*t));
            EXPECT_EQ(t->LocalToWorldMatrix(), ChainMatrix(*t));
        }
    }
};

struct Edit {
    const char* name;
    std::function<void(Tree&)> apply;
};

const std::vector<Edit>& Edits() {
    static const std::vector<Edit> edits = {
        {"root local position", [](Tree& t) { t.root.SetLocalPosition({-3.0f, 4.0f, 1.0f}); }},
        {"root local rotation", [](Tree& t) { t.root.SetLocalRotation(Turn(-70.0f, {0, 0, 1})); }},
        {"root local scale", [](Tree& t) { t.root.SetLocalScale({1.0f, 4.0f, 2.0f}); }},
        {"mid local position", [](Tree& t) { t.mid.SetLocalPosition({2.0f, -1.0f, 0.0f}); }},
        {"mid world position", [](Tree& t) { t.mid.SetPosition({10.0f, 10.0f, 0.0f}); }},
        {"mid world rotation", [](Tree& t) { t.mid.SetRotation(Turn(45.0f, {0, 1, 1})); }},
        {"mid translated", [](Tree& t) { t.mid.Translate({0.5f, 0.25f, 0.0f}); }},
        {"leaf local scale", [](Tree& t) { t.leaf.SetLocalScale({-1.0f, 2.0f, 1.0f}); }},
        {"mid under other, world kept", [](Tree& t) { t.mid.SetParent(&t.other, true); }},
        {"mid under other, local kept", [](Tree& t) { t.mid.SetParent(&t.other, false); }},
        {"mid made a root", [](Tree& t) { t.mid.SetParent(nullptr, true); }},
        {"leaf under sibling", [](Tree& t) { t.leaf.SetParent(&t.sibling, false); }},
        {"root under other", [](Tree& t) { t.root.SetParent(&t.other, false); }},
    };
    return edits;
}

// Each edit after every value was read (so all are kept), and again with nothing read between.
TEST(TransformTest, KeptWorldValuesFollowEveryEditOfTheChain) {
    for (const Edit& edit : Edits()) {
        SCOPED_TRACE(edit.name);
        Tree tree;
        tree.ReadAll();
        edit.apply(tree);
        tree.ExpectChainValues("after the edit");
        edit.apply(tree);
        tree.root.SetLocalPosition(tree.root.LocalPosition() + glm::vec3(0.125f, 0.0f, 0.0f));
        tree.ExpectChainValues("after more edits");
    }
}

// The kept values of an ancestor may be fresh while a descendant's are not (it read, the leaf
// did not); a second change of the ancestor must still reach the leaf.
TEST(TransformTest, AChangeAfterOnlyTheAncestorWasReadStillReachesTheLeaf) {
    Tree tree;
    tree.ReadAll();
    tree.root.SetLocalPosition({0.0f, 1.0f, 0.0f});
    (void)tree.root.Position();
    (void)tree.mid.Rotation();
    tree.root.SetLocalRotation(Turn(80.0f, {0, 0, 1}));
    tree.ExpectChainValues("leaf read last");

    // Only the leaf read, which works out its ancestors too; then the middle one changes.
    tree.root.SetLocalScale({3.0f, 3.0f, 3.0f});
    (void)tree.leaf.Position();
    tree.mid.SetLocalScale({0.5f, 1.0f, 2.0f});
    tree.ExpectChainValues("middle changed after a leaf read");
}

TEST(TransformTest, PlacementVersionMovesWithTheChainAndOnlyWithIt) {
    Tree tree;
    const uint64_t leaf = tree.leaf.PlacementVersion();
    uint64_t sibling = tree.sibling.PlacementVersion();

    tree.other.SetLocalPosition({1.0f, 1.0f, 1.0f});
    tree.leaf.SetLocalPosition(tree.leaf.LocalPosition());
    tree.leaf.SetLocalRotation(tree.leaf.LocalRotation());
    EXPECT_EQ(tree.leaf.PlacementVersion(), leaf) << "set to what it holds: nothing changed";
    // Equal is bit for bit: -0 is not +0 (a turn or a division may tell them apart).
    tree.sibling.SetLocalPosition({5.0f, 5.0f, -0.0f});
    EXPECT_TRUE(std::signbit(tree.sibling.LocalPosition().z));
    EXPECT_NE(tree.sibling.PlacementVersion(), sibling);
    sibling = tree.sibling.PlacementVersion();
    tree.leaf.SetLocalPosition(tree.leaf.LocalPosition() + glm::vec3(0.5f, 0.0f, 0.0f));
    const uint64_t afterOwn = tree.leaf.PlacementVersion();
    EXPECT_NE(afterOwn, leaf);
    EXPECT_EQ(tree.sibling.PlacementVersion(), sibling) << "the leaf's own change is not the sibling's";

    // Two changes of the root with nothing read between still move the leaf's version.
    tree.root.SetLocalPosition({9.0f, 9.0f, 0.0f});
    tree.root.SetLocalPosition({8.0f, 9.0f, 0.0f});
    const uint64_t afterRoot = tree.leaf.PlacementVersion();
    EXPECT_NE(afterRoot, afterOwn);
    EXPECT_NE(tree.sibling.PlacementVersion(), sibling);

    EXPECT_EQ(tree.leaf.PlacementVersion(), afterRoot) << "reading changes nothing";
    tree.leaf.SetParent(&tree.other, true);
    EXPECT_NE(tree.leaf.PlacementVersion(), afterRoot) << "a new parent";
}

// A child added while its parent is being destroyed outlives it, cut loose: it then stands where
// its local values put it, as a root, even though its placement was read under the parent.
glm::vec3 gReadUnderParent{0.0f};

class AddsAChildWhenDestroyed : public Component {
protected:
    void OnDestroy() override {
        GameObject& child = gameObject().GetWorld().CreateObject("late child", &transform());
        child.transform().SetLocalPosition({1.0f, 0.0f, 0.0f});
        gReadUnderParent = child.transform().Position();
    }
};

TEST(TransformTest, AChildCutLooseByItsParentsDestructionStandsAsARoot) {
    TestWorld world;
    GameObject& parent = world.CreateObject("parent");
    parent.transform().SetLocalPosition({4.0f, 0.0f, 0.0f});
    parent.AddComponent<AddsAChildWhenDestroyed>();
    world.Destroy(&parent);
    world.StepFrames(1);
    EXPECT_EQ(gReadUnderParent, glm::vec3(5.0f, 0.0f, 0.0f));
    GameObject* child = world.FindObject("late child");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->transform().Parent(), nullptr);
    EXPECT_EQ(child->transform().Position(), glm::vec3(1.0f, 0.0f, 0.0f));
}

}  // namespace
}  // namespace marimo
