#include <gtest/gtest.h>

#include "PhysicsTestKit.h"

namespace marimo {
namespace {

using testkit::Carrier;
using testkit::PhysicsWorld;

struct PairCase {
    const char* name;
    Carrier a;
    bool aTrigger;
    Carrier b;
    bool bTrigger;
};

// The pairs the game relies on, with the bodies each side may have.
const PairCase kGamePairs[] = {
    {"UnitTriggerNoBody_ShotTriggerKinematic", Carrier::None, true, Carrier::Kinematic, true},
    {"UnitTriggerKinematic_ShotTriggerKinematic", Carrier::Kinematic, true, Carrier::Kinematic, true},
    {"UnitTriggerDynamic_ShotTriggerKinematic", Carrier::Dynamic, true, Carrier::Kinematic, true},
    {"UnitTriggerNoBody_ShotTriggerNoBody", Carrier::None, true, Carrier::None, true},
    {"ItemTriggerDynamic_UnitColliderNoBody", Carrier::Dynamic, true, Carrier::None, false},
    {"ItemTriggerDynamic_UnitColliderKinematic", Carrier::Dynamic, true, Carrier::Kinematic, false},
    {"ItemTriggerDynamic_UnitColliderStatic", Carrier::Dynamic, true, Carrier::Static, false},
    {"ItemTriggerNoBody_UnitColliderNoBody", Carrier::None, true, Carrier::None, false},
    {"SeparationTriggersNoBody", Carrier::None, true, Carrier::None, true},
    {"SeparationTriggersKinematic", Carrier::Kinematic, true, Carrier::Kinematic, true},
    {"SeparationTriggerKinematic_NoBody", Carrier::Kinematic, true, Carrier::None, true},
};

void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }

class ContactPairTest : public PhysicsWorld, public ::testing::WithParamInterface<PairCase> {};

TEST_P(ContactPairTest, TouchingPairReportsToBothSides) {
    const PairCase& c = GetParam();
    GameObject& a = Circle("A", {0, 0}, 0.5f, c.aTrigger, c.a);
    GameObject& b = Circle("B", {0.7f, 0}, 0.5f, c.bTrigger, c.b);
    Steps(3);
    EXPECT_EQ(Rec(a).Count("enter B"), 1);
    EXPECT_EQ(Rec(b).Count("enter A"), 1);
    EXPECT_EQ(Rec(a).Count("stay B"), 3);
    EXPECT_EQ(Rec(b).Count("stay A"), 3);
    // A trigger pushes nothing.
    EXPECT_FLOAT_EQ(a.transform().Position().x, 0.0f);
    EXPECT_FLOAT_EQ(b.transform().Position().x, 0.7f);
}

INSTANTIATE_TEST_SUITE_P(GamePairs, ContactPairTest, ::testing::ValuesIn(kGamePairs),
                         [](const auto& info) { return std::string(info.param.name); });

// Beyond the game's own pairs: a trigger meets every collider, whatever the two bodies.
TEST_F(PhysicsWorld, TriggerMeetsEveryKindOfBody) {
    const Carrier all[] = {Carrier::None, Carrier::Kinematic, Carrier::Dynamic, Carrier::Static};
    float x = 0.0f;
    struct Made {
        GameObject* a;
        std::string label;
    };
    std::vector<Made> made;
    int n = 0;
    for (Carrier ca : all)
        for (Carrier cb : all)
            for (bool bTrigger : {true, false}) {
                std::string label = std::string(testkit::ToString(ca)) + " trigger vs " + testkit::ToString(cb) +
                                    (bTrigger ? " trigger" : " solid");
                std::string bName = "B" + std::to_string(n++);
                GameObject& a = Circle("A", {x, 0}, 0.5f, true, ca);
                Circle(bName, {x + 0.7f, 0}, 0.5f, bTrigger, cb);
                made.push_back({&a, label + " (" + bName + ")"});
                x += 10.0f;  // pairs far apart
            }
    Steps(2);
    for (size_t i = 0; i < made.size(); ++i) {
        auto& r = Rec(*made[i].a);
        EXPECT_EQ(r.Count("enter B" + std::to_string(i)), 1) << made[i].label;
        EXPECT_EQ(r.Count("stay B" + std::to_string(i)), 2) << made[i].label;
    }
}

}  // namespace
}  // namespace marimo

namespace marimo {
namespace {

// Items come to rest and their bodies fall asleep; a unit walking onto one must still claim it.
TEST_P(ContactPairTest, RestingBodiesStillMeetThingsMovedOntoThem) {
    const PairCase& c = GetParam();
    GameObject& a = Circle("A", {0, 0}, 0.5f, c.aTrigger, c.a);
    GameObject& b = Circle("B", {5, 0}, 0.5f, c.bTrigger, c.b);
    Steps(100);  // two seconds: long enough for every body to sleep
    b.transform().SetPosition({0.7f, 0, 0});
    Steps(1);
    EXPECT_EQ(Rec(a).Count("enter B"), 1);
    a.transform().SetPosition({-5, 0, 0});
    Steps(100);
    a.transform().SetPosition({0, 0, 0});
    Steps(1);
    EXPECT_EQ(Rec(b).Count("enter A"), 2);
}

}  // namespace
}  // namespace marimo

namespace marimo {
namespace {

// A dropped item slides out under damping with its trigger off, then switches it on under a
// unit that stands on it: the unit's touch counts on the very next step, asleep or not.
TEST_F(PhysicsWorld, AnItemSwitchedOnUnderAStandingUnitIsTouchedOnTheNextStep) {
    struct Row {
        Carrier unit;
        bool unitTrigger;
    } rows[] = {{Carrier::None, false},     {Carrier::Kinematic, false}, {Carrier::Static, false},
                {Carrier::None, true},      {Carrier::Kinematic, true},  {Carrier::Dynamic, true}};
    float y = 0.0f;
    for (const Row& row : rows) {
        std::string label = std::string(testkit::ToString(row.unit)) + (row.unitTrigger ? " trigger" : " solid");
        GameObject& item = Circle("item", {0, y}, 0.2f, true, Carrier::Dynamic);
        auto* rb = item.GetComponent<Rigidbody2D>();
        auto* trigger = item.GetComponent<CircleCollider2D>();
        rb->SetLinearDamping(4.0f);
        trigger->SetEnabled(false);
        rb->AddImpulse({2, 0});
        GameObject& unit = Circle("unit", {3, y + 3}, 0.4f, row.unitTrigger, row.unit);
        Steps(50);
        glm::vec2 rest(item.transform().Position());
        EXPECT_NEAR(rest.x, 0.5f, 0.05f) << label;  // slid about v0 / damping
        unit.transform().SetPosition({rest.x + 0.3f, rest.y, 0});
        Steps(100);  // both at rest long enough to sleep
        EXPECT_TRUE(Rec(item).events.empty()) << label;
        trigger->SetEnabled(true);
        Steps(1);
        EXPECT_EQ(Rec(item).Count("enter unit"), 1) << label;
        EXPECT_EQ(Rec(unit).Count("enter item"), 1) << label;
        Steps(2);
        EXPECT_EQ(Rec(item).Count("stay unit"), 3) << label;
        EXPECT_EQ(glm::vec2(unit.transform().Position()), glm::vec2(rest.x + 0.3f, rest.y)) << label;
        y += 5.0f;
    }
}

}  // namespace
}  // namespace marimo

namespace marimo {
namespace {

// The game's unit: a kinematic body carrying a solid collider and a trigger (whose body follows
// the unit's). Walking by velocity or put down by code, its trigger meets every kind of thing.
TEST_F(PhysicsWorld, AUnitsTriggerBesideItsSolidColliderMeetsEveryKindOfThing) {
    struct Other {
        const char* label;
        Carrier carrier;
        bool trigger;
    } others[] = {{"kinematic trigger", Carrier::Kinematic, true}, {"no-body trigger", Carrier::None, true},
                  {"static solid", Carrier::Static, false},        {"dynamic trigger", Carrier::Dynamic, true},
                  {"kinematic solid", Carrier::Kinematic, false}};
    float y = 0.0f;
    for (bool teleport : {false, true})
        for (const Other& o : others) {
            std::string label = std::string(o.label) + (teleport ? ", put down" : ", walking");
            GameObject& unit = Circle("unit", {0, y}, 0.3f, false, Carrier::Kinematic);
            auto& volume = unit.AddComponent<CircleCollider2D>();
            volume.SetRadius(0.6f);
            volume.SetIsTrigger(true);
            GameObject& other = Circle("other", {2, y}, 0.3f, o.trigger, o.carrier);
            auto* rb = unit.GetComponent<Rigidbody2D>();
            Steps(2);
            EXPECT_TRUE(Rec(unit).events.empty()) << label;
            if (teleport)
                rb->SetPosition({1.2f, y});  // the trigger reaches the other, the solid collider does not
            else
                rb->SetVelocity({2, 0});  // within 0.9 of the other after 0.55 s
            Steps(teleport ? 1 : 30);
            EXPECT_EQ(Rec(unit).Count("enter other"), 1) << label;
            EXPECT_EQ(Rec(other).Count("enter unit"), 1) << label;
            EXPECT_TRUE(volume.IsTouching(*other.GetComponent<CircleCollider2D>())) << label;
            rb->SetVelocity({0, 0});
            rb->SetPosition({-5, y});
            Steps(1);
            EXPECT_EQ(Rec(unit).Count("exit other"), 1) << label;
            y += 5.0f;
        }
}

}  // namespace
}  // namespace marimo

namespace marimo {
namespace {

// A kinematic body that carried only a trigger gets a solid collider, and loses it again: it keeps
// moving as a kinematic body (pushes a dynamic one, is not pushed) and its trigger keeps meeting.
TEST_F(PhysicsWorld, AKinematicTriggerBodyThatGainsASolidColliderStaysKinematic) {
    GameObject& unit = Circle("unit", {0, 0}, 0.6f, true, Carrier::Kinematic);
    auto* rb = unit.GetComponent<Rigidbody2D>();
    GameObject& mark = Circle("mark", {0, 3}, 0.3f, true);
    Steps(2);
    auto& solid = unit.AddComponent<CircleCollider2D>();
    solid.SetRadius(0.3f);
    GameObject& crate = Circle("crate", {1.5f, 0}, 0.3f, false, Carrier::Dynamic);
    rb->SetVelocity({2, 0});
    Steps(25);  // half a second: one metre, into the crate
    EXPECT_NEAR(unit.transform().Position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(rb->velocity().x, 2.0f, 1e-5f);
    EXPECT_GT(crate.transform().Position().x, 1.55f);  // pushed on
    solid.SetEnabled(false);
    rb->SetVelocity({0, 0});
    rb->SetPosition({0, 2.5f});
    Steps(1);
    EXPECT_EQ(Rec(mark).Count("enter unit"), 1);
    EXPECT_EQ(Rec(unit).Count("enter mark"), 1);
}

}  // namespace
}  // namespace marimo
