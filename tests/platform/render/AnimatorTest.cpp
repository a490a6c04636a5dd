/*
 * Checks the animator: moving between states on parameters, triggers and exit times, firing clip
 * events, and posing sprites and transforms found by path. Most tests share a fixture whose object
 * runs the small "body" graph and counts the walk clip's events in steps. Time moves in two ways:
 * StepFrames and StepSeconds run the whole world, while Advance drives the animator alone by an
 * exact amount. Log tests subscribe for a short stretch to read the warnings, and the later tests
 * change the hierarchy, the controller or the enabled state and check that nothing stale is used.
 */
#include "platform/render/Animator.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/testing/TestWorld.h"

namespace marimo {
namespace {

// An empty clip with a length, enough for tests of states and timing. Callers add the events and
// curves they need to the returned clip.
std::shared_ptr<AnimationClip> Clip(const char* name, float length, bool loop = true) {
    auto c = std::make_shared<AnimationClip>();
    c->name = name;
    c->length = length;
    c->loop = loop;
    return c;
}

// Idle <-> Walk on "moving"; any state -> Attack on the trigger "attack"; Attack -> Idle at its end.
std::shared_ptr<AnimatorController> BodyController() {
    auto c = std::make_shared<AnimatorController>();
    c->name = "body";
    c->AddParameter("moving", AnimatorParameterType::Float).AddParameter("attack", AnimatorParameterType::Trigger);
    auto walk = Clip("walk", 0.5f);
    walk->events.push_back({0.25f, "_OnStep"});
    // No default state is named anywhere; the tests expect the animator to start in Idle, the
    // state added first.
    c->AddState("Idle", Clip("idle", 1.0f)).AddState("Walk", walk).AddState("Attack", Clip("attack", 0.3f, false));
    // The two conditions share the limit 0.1 and are both strict, so at exactly 0.1 neither holds
    // and the state stays as it is.
    c->AddTransition("Idle", "Walk").conditions.push_back({AnimatorConditionMode::Greater, "moving", 0.1f});
    c->AddTransition("Walk", "Idle").conditions.push_back({AnimatorConditionMode::Less, "moving", 0.1f});
    c->AddTransition(AnimatorTransition::ANY_STATE, "Attack").conditions.push_back({AnimatorConditionMode::If, "attack"});
    auto& back = c->AddTransition("Attack", "Idle");
    back.hasExitTime = true;
    // A fraction of the clip, not seconds: 1.0 is the end of the 0.3 s attack.
    back.exitTime = 1.0f;
    return c;
}

class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() {
        auto& go = world.CreateObject("marimo");
        animator = &go.AddComponent<Animator>();
        animator->SetController(BodyController());
        // The lambda keeps a pointer to the fixture. That holds because the animator lives in
        // world, which is a member of the same fixture.
        animator->BindEvent("_OnStep", [this] { ++steps; });
    }
    TestWorld world;
    Animator* animator;
    int steps = 0;
};

TEST_F(AnimatorTest, StartsInTheDefaultStateAndFollowsFloatConditions) {
    world.StepFrames(1);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    animator->SetFloat("moving", 1.0f);
    EXPECT_FLOAT_EQ(animator->GetFloat("moving"), 1.0f);
    world.StepFrames(1);
    EXPECT_EQ(animator->CurrentStateName(), "Walk");
    // 0 is below 0.1, so one frame is enough for the way back to Idle.
    animator->SetFloat("moving", 0.0f);
    world.StepFrames(1);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, TriggerFiresOnceAndIsConsumed) {
    world.StepFrames(1);
    animator->SetTrigger("attack");
    EXPECT_TRUE(animator->IsTriggerSet("attack"));
    world.StepFrames(1);
    EXPECT_EQ(animator->CurrentStateName(), "Attack");
    // Taking the transition uses the trigger up. Left set, it would keep the condition of the
    // any-state transition true.
    EXPECT_FALSE(animator->IsTriggerSet("attack"));
    // The attack plays to its end (0.3 s), then goes back by exit time.
    world.StepSeconds(0.25f);
    EXPECT_EQ(animator->CurrentStateName(), "Attack");
    // 0.25 + 0.1 = 0.35 s in all, past the clip's 0.3 s, so the exit time has been reached.
    world.StepSeconds(0.1f);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, ResetTriggerCancelsAPendingTrigger) {
    animator->SetTrigger("attack");
    animator->ResetTrigger("attack");
    // Without the reset the first of these frames would go to Attack, as in the test above.
    world.StepFrames(2);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, EventAtAClipTimeCallsItsOperationOncePerLoop) {
    animator->SetFloat("moving", 1.0f);
    world.StepFrames(1);  // Idle -> Walk
    ASSERT_EQ(animator->CurrentStateName(), "Walk");
    // The walk loops every 0.5 s with its event at 0.25, so events fall at 0.25, 0.75, 1.25 and
    // 1.75 s. The checks stand at about 0.2, 0.3, 0.7, 0.8 and 1.8 s, each 0.05 s clear of an
    // event, so a frame more or less does not change the counts.
    world.StepSeconds(0.2f);
    EXPECT_EQ(steps, 0);
    world.StepSeconds(0.1f);  // past 0.25
    EXPECT_EQ(steps, 1);
    world.StepSeconds(0.4f);  // up to 0.7 s: not yet 0.75
    EXPECT_EQ(steps, 1);
    world.StepSeconds(0.1f);
    EXPECT_EQ(steps, 2);
    world.StepSeconds(1.0f);  // two more loops
    EXPECT_EQ(steps, 4);
}

TEST_F(AnimatorTest, OneLongStepFiresEveryLoopsEvent) {
    // Keeps the animator in Walk: at 0 the condition for going back to Idle would hold.
    animator->SetFloat("moving", 1.0f);
    animator->Play("Walk");
    animator->Advance(1.3f);  // 0.25, 0.75, 1.25
    EXPECT_EQ(steps, 3);
}

TEST_F(AnimatorTest, EventAtTimeZeroFiresOnEntryAndEachLoop) {
    auto c = std::make_shared<AnimatorController>();
    c->name = "totem";
    auto drop = Clip("drop", 0.5f);
    drop->events.push_back({0.0f, "_OnDropped"});
    c->AddState("Drop", drop);
    animator->SetController(c);
    int dropped = 0;
    animator->BindEvent("_OnDropped", [&] { ++dropped; });
    // A step of no length is enough to send the entry event. The handler was bound after
    // SetController and still hears it, so the event waits for the first Advance.
    animator->Advance(0.0f);
    EXPECT_EQ(dropped, 1);
    animator->Advance(0.49f);
    EXPECT_EQ(dropped, 1);
    // 0.49 + 0.02 = 0.51 s passes the clip's end at 0.5, and the new loop sends its event at time
    // zero again.
    animator->Advance(0.02f);
    EXPECT_EQ(dropped, 2);
}

TEST_F(AnimatorTest, UnboundEventIsWarnedAboutOnce) {
    // Takes away the handler bound by the fixture, leaving the walk clip's event without a
    // receiver.
    animator->UnbindEvent("_OnStep");
    int warnings = 0;
    std::string message;
    int token = Log::Subscribe([&](const std::string& m, const std::string&, LogType t) {
        if (t == LogType::Warning) ++warnings, message = m;
    });
    animator->Play("Walk");
    animator->Advance(2.0f);
    // The subscriber writes to locals of this test, so it must be removed before they go out of
    // scope.
    Log::Unsubscribe(token);
    EXPECT_EQ(warnings, 1);
    EXPECT_NE(message.find("_OnStep"), std::string::npos) << message;
    // The warning has to name the object as well as the event, so that a reader of the log can
    // find the animator concerned.
    EXPECT_NE(message.find("marimo"), std::string::npos) << message;
}

TEST_F(AnimatorTest, UnknownParameterIsWarnedAboutAndIgnored) {
    std::string message;
    int token = Log::Subscribe([&](const std::string& m, const std::string&, LogType t) {
        if (t == LogType::Warning) message = m;
    });
    animator->SetFloat("jump", 1.0f);
    Log::Unsubscribe(token);
    EXPECT_NE(message.find("'jump' does not exist"), std::string::npos) << message;
    // The refused SetFloat must not have created the parameter: reading it gives 0, not the 1 that
    // was passed.
    EXPECT_EQ(animator->GetFloat("jump"), 0.0f);
    // A float set as a trigger is a wrong call too.
    token = Log::Subscribe([&](const std::string& m, const std::string&, LogType t) {
        if (t == LogType::Warning) message = m;
    });
    animator->SetTrigger("moving");
    Log::Unsubscribe(token);
    // message may still hold the first warning, but that one speaks of 'jump', so this text can
    // come only from the SetTrigger call.
    EXPECT_NE(message.find("is a float, not a trigger"), std::string::npos) << message;
}

TEST_F(AnimatorTest, PlayingAnUnknownStateThrowsNamingIt) {
    try {
        animator->Play("Fly");
        // Reached only if Play returns normally. An exception of another type is not caught here,
        // and googletest reports it as a failure.
        FAIL() << "no throw";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("'Fly'"), std::string::npos) << e.what();
        // "body" is the controller's name, so the message says which graph lacks the state.
        EXPECT_NE(std::string(e.what()).find("body"), std::string::npos) << e.what();
    }
}

TEST(AnimatorControllerTest, BrokenGraphsAreRefusedWithTheirNames) {
    auto c = std::make_shared<AnimatorController>();
    c->name = "broken";
    // A controller without any state is refused.
    EXPECT_THROW(c->Validate(), std::invalid_argument);
    c->AddState("A", nullptr);
    // "B" was never added. The message must name that missing target and the controller.
    c->AddTransition("A", "B");
    try {
        c->Validate();
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("'B'"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("broken"), std::string::npos);
    }
    // Gives the transition a real target, so that the undeclared parameter "go" added next is what
    // remains to be refused.
    c->transitions.back().to = "A";
    c->transitions.back().conditions.push_back({AnimatorConditionMode::If, "go"});
    EXPECT_THROW(c->Validate(), std::invalid_argument);
}

TEST_F(AnimatorTest, ClipsPoseSpritesAndTransformsOfChildren) {
    auto& body = world.CreateObject("body", &animator->transform());
    auto& sr = body.AddComponent<SpriteRenderer>();
    auto a = std::make_shared<Sprite>();
    a->name = "a";
    auto b = std::make_shared<Sprite>();
    b->name = "b";
    // Two sprites at 10 per second show for 0.1 s each: a up to 0.1, then b up to 0.2.
    auto clip = AnimationClip::Frames("blink", {a, b}, 10.0f);  // 0.2 s
    clip->spritePath = "body";
    // The path starts below the animator's own object. Z runs from 0 to -1 over 0.2 s, so at 0.05
    // s it is -0.25.
    clip->curves.push_back({"body", AnimatedProperty::PositionZ, Curve::Linear(0.0f, 0.0f, 0.2f, -1.0f)});
    clip->curves.push_back({"body", AnimatedProperty::RotationZ, Curve::Constant(90.0f)});
    auto c = std::make_shared<AnimatorController>();
    c->name = "blink";
    c->AddState("Blink", clip);
    animator->SetController(c);
    animator->Advance(0.05f);
    EXPECT_EQ(sr.GetSprite(), a);
    EXPECT_NEAR(body.transform().LocalPosition().z, -0.25f, 1e-4f);
    animator->Advance(0.1f);  // 0.15
    EXPECT_EQ(sr.GetSprite(), b);
    // The curve's value is in degrees, while glm gives Euler angles in radians, hence the
    // conversion before comparing.
    EXPECT_NEAR(glm::degrees(glm::eulerAngles(body.transform().LocalRotation())).z, 90.0f, 1e-3f);
    animator->Advance(0.1f);  // loops to 0.05
    EXPECT_EQ(sr.GetSprite(), a);
}

// The animated objects are found by path once and kept: after each change of the hierarchy
// below the animator the clip must land where a fresh look by path leads. Each row poses once
// (the path "body/face" found), changes the tree, poses again and names the object that must
// carry the new value (or none).
TEST(AnimatorBindingTest, AnimatedObjectsAreFoundAgainAfterTheHierarchyChanges) {
    struct Tree {
        GameObject* body;
        GameObject* face;
        GameObject* spare;  // another child of the animator's object, named "spare"
    };
    // The clip is bound to "body/face". Each row changes what that path leads to, or leaves it
    // alone, and posed says where the second pose must land.
    struct Row {
        const char* change;
        std::function<void(World&, Tree&)> apply;
        const char* posed;  // the object that takes the value afterwards; null: none does
    } rows[] = {
        {"nothing", [](World&, Tree&) {}, "face"},
        {"the face renamed", [](World&, Tree& t) { t.face->SetName("old face"); }, nullptr},
        {"another object named face", [](World&, Tree& t) {
             t.face->SetName("old face");
             // The spare takes over both parts of the path, parent and name. Objects are told
             // apart by pointer below, so it still counts as "spare" there.
             t.spare->transform().SetParent(&t.body->transform(), false);
             t.spare->SetName("face");
         }, "spare"},
        {"the body renamed", [](World&, Tree& t) { t.body->SetName("torso"); }, nullptr},
        {"the face moved elsewhere", [](World&, Tree& t) { t.face->transform().SetParent(&t.spare->transform(), false); }, nullptr},
        {"the face destroyed", [](World& w, Tree& t) {
             w.Destroy(t.face);
             static_cast<TestWorld&>(w).StepFrames(1);
         }, nullptr},
        {"a face added where none was", [](World& w, Tree& t) {
             t.face->SetName("old face");
             // The rows call the object made here "new", since it did not exist when the tree was
             // built.
             w.CreateObject("face", &t.body->transform());
         }, "new"},
        {"a second face behind the first", [](World& w, Tree& t) { w.CreateObject("face", &t.body->transform()); }, "face"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.change);
        // A world for each row, since the renames and moves of one row would spoil the path for
        // the next.
        TestWorld w;
        auto& root = w.CreateObject("marimo");
        // The face hangs under the body, so it starts as null here and is made on the next line,
        // once the body exists.
        Tree tree{&w.CreateObject("body", &root.transform()), nullptr, &w.CreateObject("spare", &root.transform())};
        tree.face = &w.CreateObject("face", &tree.body->transform());
        auto& anim = root.AddComponent<Animator>();
        auto clip = Clip("nod", 1.0f);
        clip->curves.push_back({"body/face", AnimatedProperty::PositionX, Curve::Linear(0.0f, 0.0f, 1.0f, 10.0f)});
        auto c = std::make_shared<AnimatorController>();
        c->name = "nod";
        c->AddState("Nod", clip);
        anim.SetController(c);
        // Makes the animator look the path up once and pose: x = 10 * 0.1 = 1. Without this the
        // change below would have nothing remembered to outdate.
        anim.Advance(0.1f);
        ASSERT_NEAR(tree.face->transform().LocalPosition().x, 1.0f, 1e-5f);
        // Refs rather than the tree's pointers, because one row destroys the face and the loop
        // below must not match a freed address.
        Ref<GameObject> face(tree.face), spare(tree.spare);
        row.apply(w, tree);
        anim.Advance(0.2f);  // 0.3: x = 3
        for (GameObject* o : w.AllObjects()) {
            const bool isFace = face.Get() == o, isSpare = spare.Get() == o;
            // True for an object named "face" that is neither of the two originals, which only the
            // rows that create one can produce.
            const bool isNew = o->Name() == "face" && !isFace && !isSpare;
            const char* which = isFace ? "face" : isSpare ? "spare" : isNew ? "new" : o->Name().c_str();
            const bool shouldPose = row.posed && std::string(row.posed) == which;
            const float x = o->transform().LocalPosition().x;
            if (shouldPose)
                EXPECT_NEAR(x, 3.0f, 1e-5f) << which;
            else
                EXPECT_NE(x, 3.0f) << which << " was posed";
        }
    }
}

// A value applied by the clip may itself change the tree (a callback renames objects): the
// curves after it in the same pose look again.
TEST_F(AnimatorTest, AChangeMadeWhilePosingIsSeenByTheNextCurve) {
    auto& a = world.CreateObject("a", &animator->transform());
    auto& b = world.CreateObject("b", &animator->transform());
    auto clip = Clip("swap", 1.0f);
    // Renames the objects while the pose is under way. The check on target makes it act only while
    // the path still leads to the first object.
    clip->customCurves.push_back({"a", Curve::Constant(1.0f), [&](GameObject& target, float) {
                                      if (&target != &a) return;
                                      a.SetName("x");
                                      b.SetName("a");
                                  }});
    // Uses the same path "a", which by now leads to the other object. A target looked up before
    // the pose began would move the wrong one.
    clip->customCurves.push_back({"a", Curve::Constant(7.0f), [](GameObject& target, float value) {
                                      target.transform().SetLocalPosition({0.0f, value, 0.0f});
                                  }});
    auto c = std::make_shared<AnimatorController>();
    c->name = "swap";
    c->AddState("Swap", clip);
    animator->SetController(c);
    animator->Advance(0.1f);
    EXPECT_EQ(a.Name(), "x");
    EXPECT_EQ(a.transform().LocalPosition().y, 0.0f);
    // The 7 went to the object that took over the name during this very pose, while the renamed
    // one stayed at 0.
    EXPECT_EQ(b.transform().LocalPosition().y, 7.0f);
}

// A new controller brings its own states, transitions and parameters; what was worked out for
// the old one is not used.
TEST_F(AnimatorTest, ANewControllerTakesItsOwnTransitions) {
    animator->SetFloat("moving", 1.0f);
    world.StepFrames(2);
    ASSERT_EQ(animator->CurrentStateName(), "Walk");
    auto c = std::make_shared<AnimatorController>();
    c->name = "other";
    c->AddParameter("go", AnimatorParameterType::Bool);
    // "Walk" exists in both graphs but has a different way out here: to Rest without a condition,
    // instead of to Idle when "moving" is low.
    c->AddState("Rest", Clip("rest", 1.0f)).AddState("Run", Clip("run", 1.0f)).AddState("Walk", Clip("walk", 1.0f));
    c->AddTransition("Rest", "Run").conditions.push_back({AnimatorConditionMode::If, "go"});
    c->AddTransition("Walk", "Rest");
    animator->SetController(c);
    world.StepFrames(1);
    EXPECT_EQ(animator->CurrentStateName(), "Rest");
    animator->SetBool("go", true);
    world.StepFrames(1);
    EXPECT_EQ(animator->CurrentStateName(), "Run");
    animator->SetFloat("moving", 0.0f);  // not a parameter any more: warned about, changes nothing
    world.StepFrames(1);
    // In the old graph a low "moving" led from Walk to Idle; Run must not react to it.
    EXPECT_EQ(animator->CurrentStateName(), "Run");
}

TEST_F(AnimatorTest, DisabledAnimatorHoldsAndStartsOverWhenEnabled) {
    animator->SetFloat("moving", 1.0f);
    // The first frame enters Walk and the second lets time pass in it, so the time read below is
    // above zero and a restart can show as a smaller one.
    world.StepFrames(2);
    ASSERT_EQ(animator->CurrentStateName(), "Walk");
    animator->SetEnabled(false);
    float t = animator->StateTime();
    world.StepFrames(5);
    EXPECT_FLOAT_EQ(animator->StateTime(), t);
    animator->SetEnabled(true);
    world.StepFrames(1);  // default state first, then on to Walk from its start
    EXPECT_EQ(animator->CurrentStateName(), "Walk");
    EXPECT_LT(animator->StateTime(), t);
    // Starting over concerns the state, not the parameters: "moving" keeps its 1, which is what
    // leads from Idle back to Walk.
    EXPECT_FLOAT_EQ(animator->GetFloat("moving"), 1.0f);
}

TEST_F(AnimatorTest, GameTimeDrivesItUnlessUnscaled) {
    animator->SetFloat("moving", 1.0f);
    animator->Play("Walk");
    // Frames go on running, but game time stands still. A whole second then brings no event,
    // though the walk would otherwise pass 0.25 and 0.75.
    world.GetTime().SetTimeScale(0.0f);
    world.StepSeconds(1.0f);
    EXPECT_EQ(steps, 0);
    animator->unscaledTime = true;
    // The time scale is still 0; the event at 0.25 s is reached on unscaled time alone.
    world.StepSeconds(0.3f);
    EXPECT_EQ(steps, 1);
    world.GetTime().SetTimeScale(1.0f);
}

}  // namespace
}  // namespace marimo
