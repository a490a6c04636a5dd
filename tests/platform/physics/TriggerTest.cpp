/*
 * Checks trigger contacts between 2D colliders: when enter, stay and exit are sent, who hears them
 * and what ends a contact. The tests place circles through the fixture, run a number of physics
 * steps, then count the strings the objects' recorders collected; TouchingPairCount() checks the
 * physics system's own record beside them. Moves made by code must show in the next step, while
 * switching a collider off must be heard at once, without a step. Later tests change the world
 * from inside a callback and fly a shot through rows of resting units.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "PhysicsTestKit.h"

namespace marimo {
namespace {

using testkit::Carrier;
using testkit::PhysicsWorld;
using testkit::TriggerRecorder;

// Adds nothing to the fixture but the suite's name. googletest builds a new fixture for each test,
// so worlds, recorders and step counts start fresh.
class TriggerTest : public PhysicsWorld {};

TEST_F(TriggerTest, EnterOnceThenStayEveryStepWhileTouching) {
    GameObject& a = Circle("A", {0, 0}, 0.5f, true);
    // The centres are 0.6 apart and the radii add up to 1.0, so the two overlap from the first
    // step.
    GameObject& b = Circle("B", {0.6f, 0}, 0.5f, true);
    Steps(5);
    for (GameObject* o : {&a, &b}) {
        const char* other = o == &a ? "B" : "A";
        auto& r = Rec(*o);
        EXPECT_EQ(r.Count(std::string("enter ") + other), 1);
        // The step that sends enter sends a stay too: five steps give one enter and five stays,
        // not four.
        EXPECT_EQ(r.Count(std::string("stay ") + other), 5);
        EXPECT_EQ(r.Count(std::string("exit ") + other), 0);
        ASSERT_FALSE(r.events.empty());
        EXPECT_EQ(r.events.front(), std::string("enter ") + other);  // enter comes before the first stay
    }
    EXPECT_TRUE(a.GetComponent<CircleCollider2D>()->IsTouching(*b.GetComponent<CircleCollider2D>()));
}

TEST_F(TriggerTest, PartingEndsTheContactOnce) {
    GameObject& a = Circle("A", {0, 0}, 0.5f, true);
    GameObject& b = Circle("B", {0.6f, 0}, 0.5f, true);
    Steps(2);
    b.transform().SetPosition({5, 0, 0});  // moved by code
    Steps(3);
    EXPECT_EQ(Rec(a).Count("exit B"), 1);
    EXPECT_EQ(Rec(b).Count("exit A"), 1);
    // The two steps before the move gave two stays. The step that finds the pair apart sends exit
    // without a stay, so the count remains 2.
    EXPECT_EQ(Rec(a).Count("stay B"), 2);
    EXPECT_EQ(physics.TouchingPairCount(), 0);
}

TEST_F(TriggerTest, ObjectsMovedByCodeMeetOnTheStepTheyOverlap) {
    // A shot put onto a unit in FixedUpdate is seen by that very step.
    struct Mover : Component {
        int step = 0;
        void FixedUpdate() override {
            // The third FixedUpdate moves the shot from 10 away to 0.2 away, well inside the
            // radii's sum of 0.7. Steps(3) ends with that same step, so an overlap noticed one
            // step late would leave both counts at 0.
            if (++step == 3) transform().SetPosition({0.2f, 0, 0});
        }
    };
    GameObject& unit = Circle("unit", {0, 0}, 0.5f, true, Carrier::Kinematic);
    GameObject& shot = Circle("shot", {10, 0}, 0.2f, true, Carrier::Kinematic);
    shot.AddComponent<Mover>();
    Steps(3);
    EXPECT_EQ(Rec(unit).Count("enter shot"), 1);
    EXPECT_EQ(Rec(unit).Count("stay shot"), 1);
}

// The step looks again only at what may have moved since it last looked. Each row steps once
// with the thing far from a probe (so that look is taken), moves it onto the probe in one way
// between steps, and expects the next step to make the contact.
TEST_F(TriggerTest, EveryWayOfMovingBetweenStepsIsSeenByTheNextStep) {
    struct Made {
        GameObject* thing;   // carries the collider
        GameObject* holder;  // its parent
    };
    // The probe waits at (5, 0) and the thing starts at (-6, 0), so a move works if it brings the
    // collider over x = 5. With the parent at the origin, moving the parent to 11 does it: 11 - 6
    // = 5.
    struct Row {
        const char* way;
        Carrier carrier;
        bool onChild;  // the collider sits on a child of the body's object
        std::function<void(Made&)> move;
    } rows[] = {
        {"body moved", Carrier::Kinematic, false, [](Made& m) { m.thing->transform().SetPosition({5, 0, 0}); }},
        {"body's parent moved", Carrier::Kinematic, false, [](Made& m) { m.holder->transform().SetPosition({11, 0, 0}); }},
        {"body moved twice unread", Carrier::Kinematic, false,
         [](Made& m) {
             // Neither position is read between the two moves, so both changes must add up: 7
             // under a parent at -2 is 5.
             m.thing->transform().SetPosition({7, 0, 0});
             m.holder->transform().SetPosition({-2, 0, 0});
         }},
        {"body read between moves", Carrier::Kinematic, false,
         [](Made& m) {
             m.holder->transform().SetPosition({1, 0, 0});
             (void)m.thing->transform().Position();
             // The read above may settle the thing's position at -5. This second move must still
             // count as a change and carry it on to 11 - 6 = 5.
             m.holder->transform().SetPosition({11, 0, 0});
         }},
        {"static body moved", Carrier::Static, false, [](Made& m) { m.thing->transform().SetPosition({5, 0, 0}); }},
        {"bodiless moved", Carrier::None, false, [](Made& m) { m.thing->transform().SetPosition({5, 0, 0}); }},
        {"bodiless parent moved", Carrier::None, false, [](Made& m) { m.holder->transform().SetPosition({11, 0, 0}); }},
        {"bodiless parent turned", Carrier::None, false,
         [](Made& m) {
             // Under a parent at (5, 10) the thing sits 10 below it once the parent turns half round.
             m.holder->transform().SetPosition({5, 10, 0});
             m.thing->transform().SetLocalPosition({0, 10, 0});
             m.holder->transform().SetRotation(glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 0, 1)));
         }},
        {"bodiless scaled", Carrier::None, false, [](Made& m) { m.thing->transform().SetLocalScale({44, 44, 1}); }},
        {"child moved on its body", Carrier::Kinematic, true,
         [](Made& m) { m.thing->transform().SetLocalPosition({5, 0, 0}); }},
        {"child's body turned", Carrier::Kinematic, true,
         [](Made& m) {
             // At -5 on its body the child is still far from the probe; the half turn of the body
             // swings it over to +5.
             m.thing->transform().SetLocalPosition({-5, 0, 0});
             m.holder->transform().SetRotation(glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 0, 1)));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.way);
        GameObject& probe = Circle("probe", {5, 0}, 0.5f, true, Carrier::Dynamic);
        Made m{nullptr, nullptr};
        if (row.onChild) {
            m.holder = &Thing("holder", {0, 0}, row.carrier);
            // The thing is named after the row because the probe's recorder writes the other
            // object's name; the check below looks for "enter " plus that name.
            m.thing = &world.CreateObject(row.way, &m.holder->transform());
            m.thing->transform().SetLocalPosition({-6, 0, 0});
            m.thing->AddComponent<CircleCollider2D>().SetRadius(0.25f);
        } else {
            m.holder = &world.CreateObject("holder");
            m.thing = &Circle(row.way, {-6, 0}, 0.25f, false, row.carrier);
            // Parented after it was placed, with the holder at the origin, so it still stands at
            // -6 and its local position is -6 as well.
            m.thing->transform().SetParent(&m.holder->transform(), true);
        }
        Steps(2);
        // An early contact would make the enter below prove nothing about the move, so the row
        // stops here if the probe has heard anything.
        ASSERT_EQ(Rec(probe).events, std::vector<std::string>{});
        row.move(m);
        Steps(1);
        EXPECT_EQ(Rec(probe).Count(std::string("enter ") + row.way), 1);
        world.Destroy(&probe);
        world.Destroy(m.holder);
        // Destroy takes effect at the end of a frame. The next row puts its probe on the same
        // spot, so the old objects must be gone by then.
        world.StepFrames(1);
    }
}

TEST_F(TriggerTest, NoCallbacksBetweenLayersThatDoNotCollide) {
    Physics2D::IgnoreLayerCollision("Default", "Interactor", true);
    GameObject& a = Circle("A", {0, 0}, 0.5f, true, Carrier::None, "Default");
    GameObject& b = Circle("B", {0.5f, 0}, 0.5f, true, Carrier::Dynamic, "Interactor");
    // C is solid and B a trigger: one trigger in a pair is enough for callbacks. B and C are 1.0
    // apart, exactly the sum of their radii, so the enter expected between them rests on edges
    // that just meet counting as a contact.
    GameObject& c = Circle("C", {-0.5f, 0}, 0.5f, false, Carrier::Kinematic, "Interactor");
    Steps(3);
    EXPECT_EQ(Rec(a).Count("enter B"), 0);
    EXPECT_EQ(Rec(a).Count("enter C"), 0);
    EXPECT_EQ(Rec(b).Count("enter C"), 1);  // same layer still meets
    // Turning the pair back on brings the contacts back.
    Physics2D::IgnoreLayerCollision("Default", "Interactor", false);
    // Nothing has moved since the last step. The changed layer rule alone must make the step look
    // at these resting pairs again.
    Steps(1);
    EXPECT_EQ(Rec(a).Count("enter B"), 1);
    EXPECT_EQ(Rec(a).Count("enter C"), 1);
    (void)c;
}

TEST_F(TriggerTest, IgnoringLayersWhileTouchingEndsTheContact) {
    GameObject& a = Circle("A", {0, 0}, 0.5f, true, Carrier::None, "Default");
    GameObject& b = Circle("B", {0.5f, 0}, 0.5f, true, Carrier::None, "Interactor");
    Steps(2);
    Physics2D::IgnoreLayerCollision("Default", "Interactor", true);
    Steps(2);
    EXPECT_EQ(Rec(a).Count("exit B"), 1);
    // Both stays come from the two steps before the layers were parted; the steps after it add
    // none.
    EXPECT_EQ(Rec(b).Count("stay A"), 2);
}

// Each way of switching a collider off ends its contacts at once, on both sides.
struct SwitchOffCase {
    const char* name;
    // A plain function pointer, so the cases below are lambdas without captures. It may run a
    // frame itself when the switch-off takes effect only at the frame's end.
    void (*switchOff)(World& w, GameObject& target);
    bool targetHearsExit;  // the switched-off object's own components still active
};

// googletest finds this by argument-dependent lookup and prints the case's name in failure
// messages instead of the struct's raw bytes.
void PrintTo(const SwitchOffCase& c, std::ostream* os) { *os << c.name; }

// PhysicsWorld is an ordinary fixture; WithParamInterface beside it is what lets TEST_P use it and
// supplies GetParam().
class SwitchOffTest : public PhysicsWorld, public ::testing::WithParamInterface<SwitchOffCase> {};

TEST_P(SwitchOffTest, EndsTheContact) {
    GameObject& a = Circle("A", {0, 0}, 0.5f, true);
    GameObject& b = Circle("B", {0.6f, 0}, 0.5f, false);
    Steps(2);
    ASSERT_EQ(Rec(a).Count("enter B"), 1);
    // The ObjectDestroyed case frees b together with its recorder. The Ref then tests false, where
    // a plain reference would dangle.
    Ref<TriggerRecorder> recB(Rec(b));
    GetParam().switchOff(world, b);
    // Exit is sent before any further step.
    EXPECT_EQ(Rec(a).Count("exit B"), 1);
    if (recB) {
        EXPECT_EQ(recB->Count("exit A"), GetParam().targetHearsExit ? 1 : 0);
    }
    // Read after the switch-off, not before: the destroying cases run a frame, and a physics step
    // in that frame may still add a stay.
    int staysBefore = Rec(a).Count("stay B");
    Steps(3);
    EXPECT_EQ(Rec(a).Count("stay B"), staysBefore);
    // Still one after three more steps: the exit sent at the switch-off must not be sent again
    // when the next step finds the pair gone.
    EXPECT_EQ(Rec(a).Count("exit B"), 1);
    EXPECT_EQ(physics.TouchingPairCount(), 0);
}

// The last argument names each test after its case. googletest accepts only letters, digits and
// underscores there, hence names without spaces.
INSTANTIATE_TEST_SUITE_P(
    Ways, SwitchOffTest,
    ::testing::Values(
        SwitchOffCase{"ColliderDisabled",
                      [](World&, GameObject& o) { o.GetComponent<CircleCollider2D>()->SetEnabled(false); }, true},
        SwitchOffCase{"ObjectDeactivated", [](World&, GameObject& o) { o.SetActive(false); }, false},
        SwitchOffCase{"ObjectDestroyed",
                      [](World& w, GameObject& o) {
                          w.Destroy(&o);
                          // The cast holds because the fixture passes its own TestWorld;
                          // StepFrames belongs to that class, not to World.
                          static_cast<TestWorld&>(w).StepFrames(1);  // freed at the end of the frame
                      },
                      false},
        SwitchOffCase{"ColliderDestroyed",
                      [](World& w, GameObject& o) {
                          w.Destroy(o.GetComponent<CircleCollider2D>());
                          static_cast<TestWorld&>(w).StepFrames(1);
                      },
                      true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TriggerTest, SwitchingBackOnStartsANewContact) {
    GameObject& a = Circle("A", {0, 0}, 0.5f, true);
    GameObject& b = Circle("B", {0.6f, 0}, 0.5f, true);
    Steps(1);
    auto* cb = b.GetComponent<CircleCollider2D>();
    cb->SetEnabled(false);
    Steps(1);
    cb->SetEnabled(true);
    Steps(1);
    // One enter from the first step and one after switching back on. The exit between them closed
    // the first contact, so the second overlap counts as new although nothing moved.
    EXPECT_EQ(Rec(a).Count("enter B"), 2);
    EXPECT_EQ(Rec(a).Count("exit B"), 1);
}

TEST_F(TriggerTest, DisabledComponentsHearNothing) {
    GameObject& a = Circle("A", {0, 0}, 0.5f, true);
    Circle("B", {0.6f, 0}, 0.5f, true);
    // Switches off the recorder alone; A's collider stays on and keeps touching B.
    Rec(a).SetEnabled(false);
    Steps(2);
    EXPECT_TRUE(Rec(a).events.empty());
}

TEST_F(TriggerTest, CollidersOfOneThingNeverTouchEachOther) {
    // A unit: a solid body collider and a trigger, on one object and on a child.
    GameObject& unit = Circle("unit", {0, 0}, 0.5f, false, Carrier::Kinematic);
    // Two groups are tried: a child under an object with a rigidbody, and further down a child
    // under an object without one. In both the child sits on its parent, so only their belonging
    // together keeps them from meeting.
    GameObject& child = world.CreateObject("volume", &unit.transform());
    child.AddComponent<CircleCollider2D>().SetIsTrigger(true);
    child.AddComponent<TriggerRecorder>();
    // Set 3 units away so that the two groups do not meet; any event would then come from within a
    // group.
    GameObject& loose = Circle("loose", {3, 0}, 0.5f, true);
    GameObject& looseChild = world.CreateObject("looseChild", &loose.transform());
    looseChild.AddComponent<CircleCollider2D>().SetIsTrigger(true);
    looseChild.AddComponent<TriggerRecorder>();
    Steps(3);
    EXPECT_TRUE(Rec(child).events.empty());
    EXPECT_TRUE(Rec(unit).events.empty());
    EXPECT_TRUE(Rec(loose).events.empty());
    EXPECT_TRUE(Rec(looseChild).events.empty());
}

TEST_F(TriggerTest, TwoSolidCollidersMakeNoCallbacks) {
    GameObject& a = Circle("A", {0, 0}, 0.5f, false, Carrier::Dynamic);
    GameObject& b = Circle("B", {0.6f, 0}, 0.5f, false, Carrier::Dynamic);
    Steps(3);
    EXPECT_TRUE(Rec(a).events.empty());
    EXPECT_TRUE(Rec(b).events.empty());
    // ...but they push each other apart.
    EXPECT_GT(b.transform().Position().x - a.transform().Position().x, 0.6f);
}

// Callbacks may switch colliders off, destroy objects or throw; the rest of the step goes on.
class Saboteur : public Component {
public:
    enum class Act { DisableOther, DestroyOther, DestroySelf, Throw } act = Act::DisableOther;
    // Optional; null means no counting. The count is kept outside the component because
    // DestroySelf frees the component along with its object.
    int* enters = nullptr;

protected:
    void OnTriggerEnter2D(Collider2D& other) override {
        if (enters) ++*enters;
        switch (act) {
            // Switching a collider off sends its exits at once, so this one runs an exit dispatch
            // inside the enter dispatch.
            case Act::DisableOther: other.SetEnabled(false); break;
            case Act::DestroyOther: Destroy(&other.gameObject()); break;
            case Act::DestroySelf: Destroy(&gameObject()); break;
            // Leaves the callback by exception. The test calls Steps() without a try, so whoever
            // dispatches the callback has to catch this for the test to go on.
            case Act::Throw: throw std::runtime_error("boom");
        }
    }
};

TEST_F(TriggerTest, CallbacksMayChangeTheWorldMidDispatch) {
    Log::SetEcho(false);
    for (auto act : {Saboteur::Act::DisableOther, Saboteur::Act::DestroyOther, Saboteur::Act::DestroySelf,
                     Saboteur::Act::Throw}) {
        int enters = 0;
        // Held by Ref because the acts may free the hub, x or y during the steps; the loop at the
        // end destroys just those still alive.
        Ref<GameObject> hub(Circle("hub", {0, 0}, 1.0f, true));
        auto& sab = hub->AddComponent<Saboteur>();
        sab.act = act;
        sab.enters = &enters;
        Ref<GameObject> x(Circle("x", {0.5f, 0}, 0.5f, true));
        Ref<GameObject> y(Circle("y", {-0.5f, 0}, 0.5f, false, Carrier::Dynamic));
        Steps(2);
        // The hub overlaps both x and y, but an act on the first enter may stop the second, so at
        // least one is asked for rather than two.
        EXPECT_GE(enters, 1) << static_cast<int>(act);
        for (auto& o : {hub, x, y})
            if (o) world.Destroy(o.Get());
        world.StepFrames(1);
    }
    EXPECT_EQ(physics.TouchingPairCount(), 0);
}

TEST_F(TriggerTest, DisablingTheOtherSideInEnterStopsItsStay) {
    GameObject& hub = Circle("hub", {0, 0}, 1.0f, true);
    hub.AddComponent<Saboteur>().act = Saboteur::Act::DisableOther;
    GameObject& x = Circle("x", {0.5f, 0}, 0.5f, true);
    Steps(2);
    EXPECT_EQ(Rec(hub).Count("enter x"), 1);
    EXPECT_EQ(Rec(hub).Count("exit x"), 1);
    // A first touching step normally sends enter and then stay. Here the enter ends the contact,
    // so the stay of that same step must be dropped on both sides.
    EXPECT_EQ(Rec(hub).Count("stay x"), 0);
    EXPECT_EQ(Rec(x).Count("stay hub"), 0);
}

}  // namespace
}  // namespace marimo

namespace marimo {
namespace {

// A shot flying along +x by setting its body's position each physics step.
class Flyer : public Component {
public:
    float speed = 10.0f;

protected:
    // Needs a Rigidbody2D on the same object: the pointer is used unchecked. At speed 10 and 0.2
    // units per step, 80 steps cover 16 units.
    void FixedUpdate() override {
        auto* rb = GetComponent<Rigidbody2D>();
        rb->SetPosition(rb->position() + glm::vec2(speed * Time::FixedDeltaTime(), 0));
    }
};

// A piercing shot through a row of resting units meets each once, in order, for as many steps
// as they overlap, whatever carries the unit's collider and the shot.
TEST_F(TriggerTest, AShotThroughARowOfRestingUnitsMeetsEachOnceInOrder) {
    struct Row {
        Carrier unit;
        bool unitTrigger;
        Carrier shot;
    } rows[] = {
        {Carrier::None, true, Carrier::Kinematic},     {Carrier::None, false, Carrier::Kinematic},
        {Carrier::Kinematic, false, Carrier::Kinematic}, {Carrier::Dynamic, true, Carrier::Kinematic},
        {Carrier::Static, false, Carrier::Kinematic},  {Carrier::None, true, Carrier::Dynamic},
        {Carrier::Kinematic, true, Carrier::Dynamic},
    };
    // Units and shots of earlier rows stay in the world, so each row flies in a lane of its own, 5
    // units above the last.
    float y = 0.0f;
    for (const Row& row : rows) {
        std::string label = std::string(testkit::ToString(row.unit)) + (row.unitTrigger ? " trigger" : " solid") +
                            " unit, " + testkit::ToString(row.shot) + " shot";
        std::vector<GameObject*> units;
        for (int i = 0; i < 3; ++i)
            units.push_back(&Circle("U" + std::to_string(i), {2.0f + 2.0f * i, y}, 0.5f, row.unitTrigger, row.unit));
        Steps(100);  // the units' bodies fall asleep
        // Starting at 0.1 keeps the shot off the edges of the overlap. The unit at x = 2 is
        // touched between 1.4 and 2.6, and the shot stops there at 1.5, 1.7, 1.9, 2.1, 2.3 and
        // 2.5: six steps.
        GameObject& shot = Circle("shot", {0.1f, y}, 0.1f, true, row.shot);
        shot.AddComponent<Flyer>();
        Steps(80);  // 16 units of flight: past them all
        // 0.2 per step over a 1.2 wide overlap, never on its edge: 6 touching steps each.
        std::vector<std::string> enters;
        for (auto& e : Rec(shot).events)
            if (e.rfind("enter ", 0) == 0) enters.push_back(e);
        EXPECT_EQ(enters, (std::vector<std::string>{"enter U0", "enter U1", "enter U2"})) << label;
        for (GameObject* u : units) {
            auto& r = Rec(*u);
            EXPECT_EQ(r.Count("enter shot"), 1) << label << " " << u->Name();
            EXPECT_EQ(r.Count("exit shot"), 1) << label << " " << u->Name();
            EXPECT_EQ(r.Count("stay shot"), 6) << label << " " << u->Name();
            // Compared exactly: the shot must not push a unit, not even a dynamic one. The digit
            // in the name gives the place, so U1 belongs at 2 + 2 * 1 = 4.
            EXPECT_EQ(glm::vec2(u->transform().Position()), glm::vec2(2.0f + 2.0f * (u->Name()[1] - '0'), y)) << label;
        }
        y += 5.0f;
    }
}

}  // namespace
}  // namespace marimo
