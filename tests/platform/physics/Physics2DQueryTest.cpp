/*
 * Runs the Physics2D queries against small hand-placed scenes and compares the answers with
 * figures worked out beforehand or by an independent calculation. The tests share a fixture whose
 * kit helpers create circles and boxes on a chosen layer and body; a query then returns colliders,
 * which are turned into object names for comparison. Most queries follow a change directly, with
 * no physics step between, so they also show that a query takes up pending transform and collider
 * changes. The later tests cover raycasts, error messages, the layer matrix and a world that has
 * no physics system.
 */
#include <gtest/gtest.h>

#include "support/ThrownMessage.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>
#include <stdexcept>

#include "PhysicsTestKit.h"

namespace marimo {
namespace {

using testkit::Carrier;

class Physics2DQueryTest : public testkit::PhysicsWorld {
protected:
    // Keeps the order in which the query returned the colliders, so a caller that compares without
    // sorting also checks that order.
    static std::vector<std::string> Names(const std::vector<Collider2D*>& cs) {
        std::vector<std::string> out;
        for (auto* c : cs) out.push_back(c->gameObject().Name());
        return out;
    }
};

// Touching is enough to count: i1 spans y from -0.5 to -1.1, across the edge of the unit circle,
// and is expected. The object "far" shares i1's layer, so it is distance and not the mask that
// leaves it out.
TEST_F(Physics2DQueryTest, OverlapCircleCountsByLayer) {
    Circle("d1", {0.5f, 0}, 0.2f, false);
    Circle("d2", {-0.5f, 0}, 0.2f, true, Carrier::Dynamic);
    Box("d3", {0, 1.4f}, {1, 1}, false, Carrier::Static);  // near edge 0.9 from the centre
    Circle("i1", {0, -0.8f}, 0.3f, true, Carrier::Kinematic, "Interactor");
    Circle("i2", {0.3f, 0.3f}, 0.1f, false, Carrier::None, "Interactor");
    Circle("far", {5, 5}, 0.5f, false, Carrier::None, "Interactor");

    // Expected names stand in creation order, because the lists are compared unsorted. A mask of
    // zero selects no layer and must give an empty answer, not an error.
    struct Row {
        uint32_t mask;
        std::vector<std::string> expected;
    } rows[] = {
        {Physics2D::LayerMask({"Default"}), {"d1", "d2", "d3"}},
        {Physics2D::LayerMask({"Interactor"}), {"i1", "i2"}},
        {Physics2D::LayerMask({"Default", "Interactor"}), {"d1", "d2", "d3", "i1", "i2"}},
        {Physics2D::ALL_LAYERS, {"d1", "d2", "d3", "i1", "i2"}},
        {0u, {}},
    };
    for (auto& row : rows) {
        EXPECT_EQ(Names(Physics2D::OverlapCircleAll({0, 0}, 1.0f, row.mask)), row.expected) << row.mask;
        // The count is a separate entry point, so it is held to the same answer as the list.
        EXPECT_EQ(Physics2D::OverlapCircleCount({0, 0}, 1.0f, row.mask), static_cast<int>(row.expected.size()));
    }
}

TEST_F(Physics2DQueryTest, OverlapSeesTransformsMovedThisFrame) {
    GameObject& o = Circle("o", {5, 0}, 0.5f, false, Carrier::None, "Interactor");
    // The frame lets physics take in the position at x = 5 first; the move below then has to be
    // noticed by the query itself, as no further frame runs.
    world.StepFrames(1);
    uint32_t mask = Physics2D::LayerMask({"Interactor"});
    EXPECT_EQ(Physics2D::OverlapCircleCount({0, 0}, 1.0f, mask), 0);
    o.transform().SetPosition({0.5f, 0, 0});
    EXPECT_EQ(Physics2D::OverlapCircleCount({0, 0}, 1.0f, mask), 1);
    // The object still lies within reach, so only the disabled collider can bring the count back
    // to 0.
    o.GetComponent<CircleCollider2D>()->SetEnabled(false);
    EXPECT_EQ(Physics2D::OverlapCircleCount({0, 0}, 1.0f, mask), 0);
}

// A query far from a layer's colliders is answered from where they lay at the last query while
// nothing changed; each kind of change since then must be seen. Each row starts with a collider
// the probe does not find (the answer is kept), makes one change that brings it in, and asks
// again.
TEST_F(Physics2DQueryTest, AQueryAfterAnyChangeSeesIt) {
    using Step = std::function<void(GameObject& o, CircleCollider2D& c, GameObject& holder)>;
    // Stands in for the setup of rows whose starting place, x = 6 with radius 0.25, is already out
    // of the probe's reach: the near edge is at 5.75 and the probe ends at 1.
    const Step none = [](GameObject&, CircleCollider2D&, GameObject&) {};
    struct Row {
        const char* change;
        const char* layer;
        Step setup, apply;
    } rows[] = {
        {"moved", "Default", none, [](GameObject& o, CircleCollider2D&, GameObject&) { o.transform().SetPosition({0.5f, 0, 0}); }},
        {"its parent moved", "Default", none,
         [](GameObject&, CircleCollider2D&, GameObject& h) { h.transform().SetPosition({-5.5f, 0, 0}); }},
        {"scaled", "Default", none, [](GameObject& o, CircleCollider2D&, GameObject&) { o.transform().SetLocalScale({22, 22, 1}); }},
        {"radius grown", "Default", none, [](GameObject&, CircleCollider2D& c, GameObject&) { c.SetRadius(5.5f); }},
        {"offset", "Default", none, [](GameObject&, CircleCollider2D& c, GameObject&) { c.SetOffset({-5.5f, 0}); }},
        {"turned with an offset", "Default",
         [](GameObject& o, CircleCollider2D& c, GameObject&) {
             // The centre starts at 3 + 3 = 6. The half turn below swings the offset to -3 and
             // brings the centre to 0, though the object's own position never changes.
             o.transform().SetPosition({3, 0, 0});
             c.SetOffset({3, 0});
         },
         [](GameObject& o, CircleCollider2D&, GameObject&) {
             o.transform().SetRotation(glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 0, 1)));
         }},
        {"new parent", "Default", none,
         [this](GameObject& o, CircleCollider2D&, GameObject&) {
             GameObject& other = world.CreateObject("other parent");
             other.transform().SetPosition({-5.5f, 0, 0});
             // With false the local position is kept, so the old local x of 6 under a parent at
             // -5.5 lands at 0.5. Keeping the world position instead would leave the collider out
             // of reach and the row would fail.
             o.transform().SetParent(&other.transform(), false);
         }},
        {"layer joined", "Interactor",
         [](GameObject& o, CircleCollider2D&, GameObject&) { o.transform().SetPosition({0.5f, 0, 0}); },
         [](GameObject&, CircleCollider2D& c, GameObject&) { c.SetLayer(Physics2D::NameToLayer("Default")); }},
        {"switched on", "Default",
         [](GameObject& o, CircleCollider2D& c, GameObject&) {
             o.transform().SetPosition({0.5f, 0, 0});
             c.SetEnabled(false);
         },
         [](GameObject&, CircleCollider2D& c, GameObject&) { c.SetEnabled(true); }},
    };
    const uint32_t mask = Physics2D::LayerMask({"Default"});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.change);
        GameObject& holder = world.CreateObject("holder");
        GameObject& o = Circle(row.change, {6, 0}, 0.25f, false, Carrier::None, row.layer);
        // Passing true keeps the object at world x = 6 under the holder, so moving the holder to
        // -5.5 later carries it to 0.5.
        o.transform().SetParent(&holder.transform(), true);
        auto& c = *o.GetComponent<CircleCollider2D>();
        row.setup(o, c, holder);
        // These two queries are part of the setup: they make the system form an answer for the
        // unchanged scene, which the change must then invalidate. Without them a stale answer
        // could not show up.
        ASSERT_EQ(Physics2D::OverlapCircleCount({0, 0}, 1.0f, mask), 0);
        ASSERT_TRUE(Physics2D::OverlapCircleAll({0, 0}, 1.0f, mask).empty());
        row.apply(o, c, holder);
        EXPECT_EQ(Physics2D::OverlapCircleCount({0, 0}, 1.0f, mask), 1);
        EXPECT_EQ(Names(Physics2D::OverlapCircleAll({0, 0}, 1.0f, mask)), std::vector<std::string>{row.change});
        // The next row expects nothing at the same probe, so this row's collider must be gone by
        // then. The "other parent" object stays behind, but it has no collider to find.
        world.Destroy(&o);
        world.Destroy(&holder);
        world.StepFrames(1);
    }
}

// The overlap answered from first principles, for circles and boxes that are offset, turned,
// scaled (mirrored too) and parented, against the query over a grid of probes and radii.
TEST_F(Physics2DQueryTest, OverlapAgreesWithABruteForceAnswerOverATableOfShapes) {
    // For boxes, size is the full width and height before scaling. The angle is counter-clockwise,
    // and a negative scale mirrors the shape.
    struct Shape {
        const char* name;
        bool circle;
        glm::vec2 at, offset, size;  // size: radius in x for circles
        float degrees;
        glm::vec2 scale;
        const char* layer;
    } shapes[] = {
        {"c0", true, {0, 0}, {0, 0}, {0.5f, 0}, 0, {1, 1}, "Interactor"},
        {"c1", true, {2, 1}, {0.5f, 0}, {0.3f, 0}, 40, {1, 1}, "Interactor"},
        {"c2", true, {-2, 0.5f}, {0, 0.4f}, {0.25f, 0}, -30, {2, 0.5f}, "Default"},
        {"c3", true, {1, -2}, {0.2f, 0.2f}, {0.4f, 0}, 0, {-1.5f, 1}, "Interactor"},
        {"b0", false, {-1, -1.5f}, {0, 0}, {1.2f, 0.4f}, 0, {1, 1}, "Interactor"},
        {"b1", false, {3, -1}, {0.3f, 0}, {0.8f, 0.8f}, 60, {1, 1}, "Default"},
        {"b2", false, {-3, 2}, {0, -0.5f}, {0.6f, 1.4f}, 110, {1, -2}, "Interactor"},
    };
    // The parent is only moved, not turned or scaled. The brute-force answer uses each shape's own
    // degrees as its world angle, so a turned parent would make it wrong.
    GameObject& parent = world.CreateObject("parent");
    parent.transform().SetPosition({0.25f, -0.25f, 0});
    std::vector<GameObject*> made;
    for (const Shape& sh : shapes) {
        GameObject& o = sh.circle ? Circle(sh.name, sh.at, sh.size.x, false, Carrier::None, sh.layer)
                                  : Box(sh.name, sh.at, sh.size, false, Carrier::None, sh.layer);
        o.transform().SetParent(&parent.transform(), true);
        o.transform().SetRotation(glm::angleAxis(glm::radians(sh.degrees), glm::vec3(0, 0, 1)));
        o.transform().SetLocalScale({sh.scale.x, sh.scale.y, 1});
        if (auto* c = o.GetComponent<CircleCollider2D>()) c->SetOffset(sh.offset);
        if (auto* b = o.GetComponent<BoxCollider2D>()) b->SetOffset(sh.offset);
        made.push_back(&o);
    }
    // Pairs made[i] with shapes[i], so the two must stay in step whenever an object is removed.
    auto brute = [&](glm::vec2 p, float r, uint32_t mask) {
        std::vector<std::string> out;
        for (size_t i = 0; i < made.size(); ++i) {
            const Shape& sh = shapes[i];
            const Collider2D* c = made[i]->GetComponent<Collider2D>();
            // The layer is read from the live collider and not from the table, which lets the same
            // function serve after the layer changes below.
            if ((mask & (1u << c->layer())) == 0) continue;
            const Transform& t = made[i]->transform();
            const glm::vec3 s3 = t.LossyScale();
            const float a = glm::radians(sh.degrees);
            // The offset is scaled first and turned afterwards. For c3 the offset (0.2, 0.2) under
            // scale (-1.5, 1) becomes (-0.3, 0.2), so mirroring moves the centre to the other
            // side.
            const glm::vec2 o = sh.offset * glm::vec2(s3);
            const glm::vec2 centre = glm::vec2(t.Position()) +
                                     glm::vec2(std::cos(a) * o.x - std::sin(a) * o.y, std::sin(a) * o.x + std::cos(a) * o.y);
            bool hit;
            if (sh.circle) {
                // A circle stays round under uneven scale and takes the larger factor by size: c2
                // has 0.25 * max(2, 0.5) = 0.5.
                const float rr = sh.size.x * std::max(std::abs(s3.x), std::abs(s3.y)) + r;
                hit = glm::dot(p - centre, p - centre) <= rr * rr;
            } else {
                const glm::vec2 d = p - centre;
                // Turns the probe by the opposite angle into the box's own frame, where the box is
                // axis-aligned and a clamp finds its nearest point.
                const glm::vec2 local{std::cos(a) * d.x + std::sin(a) * d.y, -std::sin(a) * d.x + std::cos(a) * d.y};
                // The absolute value keeps the clamp's bounds in order for mirrored boxes: b2, 0.6
                // by 1.4 at scale (1, -2), has half extents (0.3, 1.4).
                const glm::vec2 half = 0.5f * sh.size * glm::abs(glm::vec2(s3));
                // What remains is the gap from the box to the probe. It is zero inside the box, so
                // even a probe of radius 0 hits there.
                const glm::vec2 q = local - glm::clamp(local, -half, half);
                hit = glm::dot(q, q) <= r * r;
            }
            if (hit) out.push_back(sh.name);
        }
        // Both sides are sorted before comparison, so this test leaves the order of results open.
        std::sort(out.begin(), out.end());
        return out;
    };
    auto check = [&](const char* when) {
        // 12 by 9 positions, three radii and three masks give 972 probes a call. A failed ASSERT
        // leaves only this lambda, so the later checks still run.
        for (uint32_t mask : {Physics2D::ALL_LAYERS, Physics2D::LayerMask({"Interactor"}), Physics2D::LayerMask({"Default"})})
            for (float x = -4.05f; x <= 4.0f; x += 0.7f)
                for (float y = -3.05f; y <= 3.0f; y += 0.7f)
                    for (float r : {0.0f, 0.35f, 1.1f}) {
                        auto got = Names(Physics2D::OverlapCircleAll({x, y}, r, mask));
                        std::sort(got.begin(), got.end());
                        const auto want = brute({x, y}, r, mask);
                        ASSERT_EQ(got, want) << when << " at " << x << "," << y << " r " << r << " mask " << mask;
                        ASSERT_EQ(Physics2D::OverlapCircleCount({x, y}, r, mask), static_cast<int>(want.size()));
                    }
    };
    check("as made");
    // A collider that changes layer is found under its new one only.
    made[0]->GetComponent<Collider2D>()->SetLayer(Physics2D::NameToLayer("Default"));
    made[5]->GetComponent<Collider2D>()->SetLayer(Physics2D::NameToLayer("Interactor"));
    check("after layer changes");
    // An inactive object must drop out of the answers. Its entry is then removed from made, and
    // the shapes after it move down one place to keep the indices paired; the leftover last shape
    // is not read, since the loop runs to made.size().
    made[3]->SetActive(false);
    made.erase(made.begin() + 3);
    std::copy(std::begin(shapes) + 4, std::end(shapes), std::begin(shapes) + 3);
    check("after one left");
}

// The offset puts the box's centre at (3, 0), spanning x 2 to 4 and y -0.25 to 0.25. After the
// quarter turn the centre is (2, 1) and y runs from 0 to 2; doubling the scale doubles the offset
// as well, giving centre (2, 2) and y from 0 to 4.
TEST_F(Physics2DQueryTest, ShapesFollowOffsetRotationAndScale) {
    GameObject& o = Box("box", {2, 0}, {2, 0.5f}, false);
    auto* box = o.GetComponent<BoxCollider2D>();
    box->SetOffset({1, 0});
    EXPECT_TRUE(box->OverlapPoint({3.9f, 0}));
    EXPECT_FALSE(box->OverlapPoint({3.9f, 0.3f}));
    o.transform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    EXPECT_TRUE(box->OverlapPoint({2, 1.9f}));  // the offset turns with the object
    EXPECT_FALSE(box->OverlapPoint({3.9f, 0}));
    o.transform().SetLocalScale({2, 2, 1});
    EXPECT_TRUE(box->OverlapPoint({2, 3.9f}));
    EXPECT_NEAR(box->WorldCenter().y, 2.0f, 1e-5f);
}

TEST_F(Physics2DQueryTest, RaycastFindsTheNearestOnTheMask) {
    Circle("near", {3, 0}, 0.5f, false, Carrier::None, "Interactor");
    Box("wall", {6, 0}, {1, 4}, false);
    Circle("trigger", {1.5f, 0}, 0.2f, true);

    // The nearest collider was created last, so an answer by creation order would fail. Its near
    // edge is at 1.5 - 0.2 = 1.3.
    RaycastHit2D hit = Physics2D::Raycast({0, 0}, {1, 0}, 100.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->gameObject().Name(), "trigger");  // queries see triggers too
    EXPECT_NEAR(hit.distance, 1.3f, 1e-4f);

    // The direction has length 2 on purpose: the hit must still be at 3 - 0.5 = 2.5, with the
    // normal facing back along the ray.
    hit = Physics2D::Raycast({0, 0}, {2, 0}, 100.0f, Physics2D::LayerMask({"Interactor"}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->gameObject().Name(), "near");
    EXPECT_NEAR(hit.point.x, 2.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);

    // Starts beyond the "near" circle, which ends at 3.5, and uses the default distance and mask.
    // The wall's face is at 5.5, hence 1.5.
    hit = Physics2D::Raycast({4, 0}, {1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->gameObject().Name(), "wall");
    EXPECT_NEAR(hit.distance, 1.5f, 1e-4f);

    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 1.0f));        // too short
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {0, 1}));              // nothing that way
    hit = Physics2D::Raycast({3, 0.1f}, {0, 1}, 5.0f, Physics2D::LayerMask({"Interactor"}));
    ASSERT_TRUE(hit);  // starting inside a collider hits it at once
    EXPECT_EQ(hit.distance, 0.0f);
}

TEST_F(Physics2DQueryTest, BadQueriesAndLayersSayWhatIsWrong) {
    // Only a telling part of each message is looked for, such as the bad name in quotes or the
    // offending argument, so the rest of the wording may change.
    auto message = [](auto&& f) { return testing::ThrownMessage(f); };
    EXPECT_NE(message([] { Physics2D::LayerMask({"Default", "Nope"}); }).find("\"Nope\""), std::string::npos);
    EXPECT_NE(message([] { Physics2D::Raycast({0, 0}, {0, 0}); }).find("direction"), std::string::npos);
    EXPECT_NE(message([] { Physics2D::Raycast({0, 0}, {1, 0}, -1.0f); }).find("distance"), std::string::npos);
    EXPECT_NE(message([] { Physics2D::OverlapCircleAll({0, 0}, -1.0f); }).find("radius"), std::string::npos);
    EXPECT_NE(message([] { Physics2D::IgnoreLayerCollision("Default", "Ghost"); }).find("\"Ghost\""), std::string::npos);
    EXPECT_NE(message([] { Physics2D::LayerToName(17); }).find("17"), std::string::npos);

    GameObject& o = Circle("unit", {0, 0}, 0.5f, true);
    auto* c = o.GetComponent<CircleCollider2D>();
    std::string m = message([&] { c->SetLayer("Enemies"); });
    EXPECT_NE(m.find("\"Enemies\""), std::string::npos);
    EXPECT_NE(m.find("'unit'"), std::string::npos);
    // The refused layer name must leave the collider on the layer it had.
    EXPECT_EQ(c->layerName(), "Default");
    EXPECT_NE(message([&] { c->SetRadius(0.0f); }).find("radius"), std::string::npos);
    EXPECT_NE(message([&] { o.AddComponent<BoxCollider2D>().SetSize({1, -1}); }).find("> 0"), std::string::npos);
}

TEST_F(Physics2DQueryTest, DefinedLayersJoinTheMatrix) {
    int enemies = Physics2D::DefineLayer("Enemies");
    // Defining a name again gives back the same index instead of using up another layer.
    EXPECT_EQ(Physics2D::DefineLayer("Enemies"), enemies);
    EXPECT_EQ(Physics2D::NameToLayer("Enemies"), enemies);
    EXPECT_EQ(Physics2D::LayerToName(enemies), "Enemies");
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(enemies, 0));
    // A new layer collides with layer 0 until told otherwise. Ignoring it against itself must show
    // both in the pair lookup and as a cleared bit in its own mask.
    Physics2D::IgnoreLayerCollision(enemies, enemies);
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(enemies, enemies));
    EXPECT_EQ(Physics2D::CollisionMask(enemies) & (1u << enemies), 0u);

    // B and C overlap A equally, half a unit to either side, so the layers alone decide that A
    // meets C and not B.
    GameObject& a = Circle("A", {0, 0}, 0.5f, true, Carrier::None, "Enemies");
    Circle("B", {0.5f, 0}, 0.5f, true, Carrier::None, "Enemies");
    Circle("C", {-0.5f, 0}, 0.5f, true, Carrier::None, "Default");
    Steps(1);
    EXPECT_EQ(Rec(a).Count("enter B"), 0);
    EXPECT_EQ(Rec(a).Count("enter C"), 1);
}

// Uses a bare TestWorld instead of the fixture. The arguments are valid, so the exception comes
// from the absent system; an empty answer would hide that mistake from the caller.
TEST(Physics2DNoSystemTest, QueriesNeedAPhysicsSystem) {
    TestWorld world;
    EXPECT_THROW(Physics2D::OverlapCircleAll({0, 0}, 1.0f), std::logic_error);
    EXPECT_THROW(Physics2D::Raycast({0, 0}, {1, 0}), std::logic_error);
}

}  // namespace
}  // namespace marimo
