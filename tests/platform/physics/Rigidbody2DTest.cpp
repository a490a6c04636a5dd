/*
 * Checks how a Rigidbody2D and its object's transform drive each other: velocity and impulses move
 * the object, while moves made by code carry the body along. Other tests cover child colliders,
 * bodies that are disabled or not yet active, and refused values. Expected distances rest on a
 * fixed step of 0.02 s, so 50 steps make one second. StraightShot moves its body from the body's
 * own position at each step, which exposes a body left behind by its transform.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include "PhysicsTestKit.h"

namespace marimo {
namespace {

using testkit::Carrier;

class Rigidbody2DTest : public testkit::PhysicsWorld {};

TEST_F(Rigidbody2DTest, ImpulseSlidesTheObjectAndDampingSlowsIt) {
    GameObject& item = Circle("item", {0, 0}, 0.2f, true, Carrier::Dynamic);
    auto* rb = item.GetComponent<Rigidbody2D>();
    rb->SetMass(2.0f);
    rb->SetLinearDamping(3.0f);
    // Sets only z apart from zero, to check at the end that the 2D simulation does not overwrite
    // it.
    item.transform().SetPosition({0, 0, 0.25f});
    rb->AddForce({4, 0}, ForceMode2D::Impulse);
    EXPECT_NEAR(rb->velocity().x, 2.0f, 1e-5f);  // impulse / mass
    Steps(1);
    float x1 = item.transform().Position().x;
    EXPECT_GT(x1, 0.0f);
    EXPECT_LT(rb->velocity().x, 2.0f);
    // Four seconds at damping 3 leave about 2 * e^-12 of the speed, far below the limit that
    // follows.
    Steps(200);
    EXPECT_LT(rb->velocity().x, 1e-3f);
    float rest = item.transform().Position().x;
    EXPECT_NEAR(rest, rb->position().x, 1e-6f);
    EXPECT_GT(rest, x1);
    // Speed decaying as v0 * e^(-d * t) covers v0 / d in total, here 2 / 3 or about 0.67. The 0.05
    // leaves room for the error of stepping.
    EXPECT_LT(rest, 2.0f / 3.0f + 0.05f);  // about v0 / damping
    EXPECT_FLOAT_EQ(item.transform().Position().z, 0.25f);  // z is left alone
}

TEST_F(Rigidbody2DTest, NoGravity) {
    GameObject& o = Circle("o", {0, 0}, 0.2f, false, Carrier::Dynamic);
    Steps(20);
    EXPECT_EQ(glm::vec2(o.transform().Position()), glm::vec2(0, 0));
}

// The circles touch once k has gone one metre, halfway through. With k at 2 and radii of 0.5, d
// should be near 3; the limit of 2.9 allows a little overlap in the contact. k must arrive exactly
// where its velocity takes it, as a kinematic body yields to nothing.
TEST_F(Rigidbody2DTest, KinematicVelocityMovesAndIsNotPushed) {
    GameObject& k = Circle("k", {0, 0}, 0.5f, false, Carrier::Kinematic);
    GameObject& d = Circle("d", {2, 0}, 0.5f, false, Carrier::Dynamic);
    k.GetComponent<Rigidbody2D>()->SetVelocity({1, 0});
    Steps(100);  // two seconds
    EXPECT_NEAR(k.transform().Position().x, 2.0f, 1e-3f);
    EXPECT_GT(d.transform().Position().x, 2.9f);  // pushed on ahead of it
    EXPECT_NEAR(k.transform().Position().y, 0.0f, 1e-6f);
}

TEST_F(Rigidbody2DTest, TransformMovedByCodeMovesTheBody) {
    GameObject& d = Circle("d", {0, 0}, 0.5f, false, Carrier::Dynamic);
    auto* rb = d.GetComponent<Rigidbody2D>();
    rb->SetVelocity({1, 0});
    Steps(1);
    d.transform().SetPosition({10, 5, 0});
    Steps(1);
    // The body first takes over the new transform, then moves one step on: 10 + 1 * 0.02.
    EXPECT_NEAR(rb->position().x, 10.02f, 1e-4f);  // teleported, velocity kept
    EXPECT_NEAR(rb->position().y, 5.0f, 1e-5f);
    EXPECT_NEAR(d.transform().Position().x, rb->position().x, 1e-6f);
}

TEST_F(Rigidbody2DTest, SetPositionMovesObjectAndBody) {
    GameObject& shot = Circle("shot", {0, 0}, 0.1f, true, Carrier::Kinematic);
    auto* rb = shot.GetComponent<Rigidbody2D>();
    shot.transform().SetPosition({0, 0, -1});
    // Nothing steps after this call, so transform, body and collider must all agree at once. The
    // transform's z of -1 stays, as the body only knows x and y.
    rb->SetPosition({3, 4});
    EXPECT_EQ(shot.transform().Position(), glm::vec3(3, 4, -1));
    EXPECT_EQ(rb->position(), glm::vec2(3, 4));
    EXPECT_TRUE(shot.GetComponent<CircleCollider2D>()->OverlapPoint({3.05f, 4}));
}

// A collider attaches to a body on a parent object when its own object has none. 25 steps at speed
// 2 lift the pair by 2 * 0.5 = 1 metre, and the child keeps its local offset of 1 in x.
TEST_F(Rigidbody2DTest, ChildCollidersRideTheParentsBody) {
    GameObject& root = world.CreateObject("root");
    auto& rb = root.AddComponent<Rigidbody2D>();
    GameObject& child = world.CreateObject("child", &root.transform());
    child.transform().SetLocalPosition({1, 0, 0});
    auto& c = child.AddComponent<CircleCollider2D>();
    EXPECT_EQ(c.attachedRigidbody(), &rb);
    rb.SetVelocity({0, 2});
    Steps(25);
    EXPECT_NEAR(root.transform().Position().y, 1.0f, 1e-3f);
    EXPECT_NEAR(c.WorldCenter().x, 1.0f, 1e-5f);
    EXPECT_NEAR(c.WorldCenter().y, 1.0f, 1e-3f);
    // Without its body the collider carries on alone, keeping the velocity for later.
    rb.SetEnabled(false);
    EXPECT_EQ(c.attachedRigidbody(), nullptr);
    // A step must not attach the collider to the disabled body again.
    Steps(1);
    EXPECT_EQ(c.attachedRigidbody(), nullptr);
    EXPECT_NEAR(rb.velocity().y, 2.0f, 1e-5f);
    rb.SetEnabled(true);
    Steps(1);
    EXPECT_EQ(c.attachedRigidbody(), &rb);
}

// An inactive object has no simulated body yet, so the component has to hold the impulse itself
// and hand the velocity over on activation. With the default mass of 1, an impulse of 3 reads as a
// velocity of 3. Activation creates the body at once, without waiting for a step.
TEST_F(Rigidbody2DTest, ImpulseBeforeTheBodyExistsIsKept) {
    GameObject& o = world.CreateObject("o");
    o.SetActive(false);
    auto& rb = o.AddComponent<Rigidbody2D>();
    rb.AddImpulse({3, 0});
    EXPECT_FALSE(rb.IsSimulated());
    EXPECT_NEAR(rb.velocity().x, 3.0f, 1e-6f);
    o.SetActive(true);
    EXPECT_TRUE(rb.IsSimulated());
    EXPECT_NEAR(rb.velocity().x, 3.0f, 1e-6f);
}

TEST_F(Rigidbody2DTest, BadValuesAreRefusedByName) {
    GameObject& o = world.CreateObject("crate");
    auto& rb = o.AddComponent<Rigidbody2D>();
    // Passes only if std::invalid_argument is thrown and its message holds both the object's
    // quoted name and the given word. The name is fixed to 'crate', so it works only for the
    // object above.
    auto expectThrow = [](auto&& f, const char* what) {
        try {
            f();
            ADD_FAILURE() << "no throw for " << what;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find("'crate'"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(what), std::string::npos) << e.what();
        }
    };
    expectThrow([&] { rb.SetMass(0.0f); }, "mass");
    expectThrow([&] { rb.SetLinearDamping(-1.0f); }, "damping");
    expectThrow([&] { rb.SetVelocity({NAN, 0}); }, "velocity");
    expectThrow([&] { rb.SetPosition({INFINITY, 0}); }, "position");
    expectThrow([&] { rb.AddForce({NAN, 0}); }, "AddForce");
    // The refused SetMass(0) has left the default mass untouched.
    EXPECT_EQ(rb.mass(), 1.0f);
}

// A straight shot: each physics step its body goes on from its position along its up axis.
class StraightShot : public Component {
public:
    float speed = 5.0f;

protected:
    // Reads the body's position, not the transform's. If a placement had moved only the transform,
    // the first step would throw the shot back to the body's old place. The object must carry a
    // Rigidbody2D, since the pointer is used unchecked.
    void FixedUpdate() override {
        auto* rb = GetComponent<Rigidbody2D>();
        rb->SetPosition(rb->position() + glm::vec2(transform().Up()) * speed * Time::FixedDeltaTime());
    }
};

// However the shot was put where it starts, it flies on from there and never back.
TEST_F(Rigidbody2DTest, ABodyMovedEveryStepFromItsPositionStartsWhereItWasPut) {
    const glm::vec2 start{4, -2};
    const glm::quat turned = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));  // up is -x
    struct Placement {
        const char* name;
        // A plain function pointer, so the lambdas below cannot capture anything; world, start and
        // rotation come in as arguments.
        GameObject& (*place)(TestWorld& w, glm::vec2 start, glm::quat rotation);
    } placements[] = {
        {"instantiated there",
         [](TestWorld& w, glm::vec2 at, glm::quat r) -> GameObject& {
             return w.Instantiate("shot", nullptr, glm::vec3(at, 0), r);
         }},
        {"moved right after creation",
         [](TestWorld& w, glm::vec2 at, glm::quat r) -> GameObject& {
             GameObject& o = w.Instantiate("shot");
             o.transform().SetPosition(glm::vec3(at, 0));
             o.transform().SetRotation(r);
             return o;
         }},
        {"moved a frame after creation",
         [](TestWorld& w, glm::vec2 at, glm::quat r) -> GameObject& {
             GameObject& o = w.Instantiate("shot");
             w.StepFrames(2);  // a physics step has run with the body at the origin
             o.transform().SetPosition(glm::vec3(at, 0));
             o.transform().SetRotation(r);
             return o;
         }},
    };
    for (BodyType type : {BodyType::Kinematic, BodyType::Dynamic}) {
        // Registered again under the same name for the second body type, so the later registration
        // has to take the place of the first. The collider is a trigger, so no contact can push
        // the shot off its line.
        world.RegisterTemplate("shot", [type](World& w) -> GameObject& {
            GameObject& o = w.CreateObject("shot");
            o.AddComponent<Rigidbody2D>().SetBodyType(type);
            o.AddComponent<CircleCollider2D>().SetIsTrigger(true);
            return o;
        });
        for (const Placement& p : placements) {
            GameObject& shot = p.place(world, start, turned);
            // Added only after placement, so that the frames run by the last placement do not
            // already move the shot.
            shot.AddComponent<StraightShot>();
            Steps(10);
            // Ten steps of 5 * 0.02 = 0.1 along -x make one metre, from (4, -2) to (3, -2).
            glm::vec2 expected = start + glm::vec2(-1, 0) * 5.0f * 0.02f * 10.0f;
            glm::vec2 at(shot.transform().Position());
            EXPECT_NEAR(at.x, expected.x, 1e-4f) << p.name << (type == BodyType::Dynamic ? " dynamic" : " kinematic");
            EXPECT_NEAR(at.y, expected.y, 1e-4f) << p.name;
            EXPECT_NEAR(shot.GetComponent<Rigidbody2D>()->position().x, expected.x, 1e-4f) << p.name;
            world.Destroy(&shot);
            world.StepFrames(1);
        }
    }
}

// No physics system is installed here. Each of the two components logs one error when added,
// counted from the value before because the log's count is shared. Neither throws, and the
// collider can still answer from its own geometry.
TEST(Rigidbody2DNoSystemTest, WithoutPhysicsComponentsSayWhyAndStayInert) {
    TestWorld world;
    Log::SetEcho(false);
    int errors = Log::Count(LogType::Error);
    GameObject& o = world.CreateObject("o");
    auto& rb = o.AddComponent<Rigidbody2D>();
    auto& c = o.AddComponent<CircleCollider2D>();
    EXPECT_EQ(Log::Count(LogType::Error), errors + 2);
    EXPECT_FALSE(rb.IsSimulated());
    EXPECT_TRUE(c.OverlapPoint({0.1f, 0}));  // geometry still answers
    // Frames must run through without the two components reaching for a system that is not there.
    world.StepFrames(3);
}

}  // namespace
}  // namespace marimo
