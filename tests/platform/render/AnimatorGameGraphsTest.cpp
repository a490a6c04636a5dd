// The controller shapes the game's art relies on: a trigger that plays a clip once and goes
// back, show/hide triggers on a screen element, an animator switched on only around its
// trigger, and events at clip times that call operations of components.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Animator.h"
#include "platform/testing/TestWorld.h"

namespace marimo {
namespace {

// Used as slack around clip times, because a change made between frames shows up only when the
// next frame has advanced the animator.
constexpr float FRAME = 1.0f / 60.0f;

// Makes a clip with a length in seconds and no curves or events. Tests that need those add them to
// the returned clip before giving it to a state.
std::shared_ptr<AnimationClip> Clip(std::string name, float length, bool loop) {
    auto c = std::make_shared<AnimationClip>();
    c->name = std::move(name);
    c->length = length;
    c->loop = loop;
    return c;
}

// Idle, and a one-shot state named after `trigger`, entered from any state (itself included)
// and left for Idle at the end of its clip.
std::shared_ptr<AnimatorController> OneShot(const std::string& trigger, float length) {
    auto c = std::make_shared<AnimatorController>();
    c->name = trigger + "-controller";
    c->AddParameter(trigger, AnimatorParameterType::Trigger);
    // Idle is added first and no other call names a starting state. The tests rely on the machine
    // beginning there.
    c->AddState("Idle", Clip("idle", 1.0f, true)).AddState(trigger, Clip(trigger, length, false));
    // This reference is filled completely before the next AddTransition call, so nothing depends
    // on it staying valid when the list of transitions grows.
    auto& in = c->AddTransition(AnimatorTransition::ANY_STATE, trigger);
    in.conditions.push_back({AnimatorConditionMode::If, trigger});
    // Lets a trigger set during the clip enter the same state again and restart it. The "starts
    // over" check in the first test depends on this.
    in.canTransitionToSelf = true;
    auto& out = c->AddTransition(trigger, "Idle");
    // There is no condition on the way back, so reaching the exit time is all that leads to Idle.
    out.hasExitTime = true;
    return c;
}

// Idle <-> Walk on the float "moving".
std::shared_ptr<AnimatorController> Body() {
    auto c = std::make_shared<AnimatorController>();
    c->name = "body";
    c->AddParameter("moving", AnimatorParameterType::Float);
    c->AddState("Idle", Clip("idle", 1.0f, true)).AddState("Walk", Clip("walk", 0.5f, true));
    // Both directions compare strictly with 0.5, so a value of exactly 0.5 satisfies neither and
    // the current state is kept.
    c->AddTransition("Idle", "Walk").conditions.push_back({AnimatorConditionMode::Greater, "moving", 0.5f});
    c->AddTransition("Walk", "Idle").conditions.push_back({AnimatorConditionMode::Less, "moving", 0.5f});
    return c;
}

class AnimatorGameGraphsTest : public ::testing::Test {
protected:
    // Each animator gets an object of its own, owned by the world. The returned reference is good
    // only until that object is destroyed.
    Animator& Make(const char* name, std::shared_ptr<AnimatorController> controller) {
        auto& a = world.CreateObject(name).AddComponent<Animator>();
        a.SetController(std::move(controller));
        return a;
    }
    TestWorld world;
};

TEST_F(AnimatorGameGraphsTest, TriggersPlayTheirClipOnceAndGoBack) {
    struct Case {
        const char* trigger;
        float length;
    } cases[] = {{"attack", 0.3f}, {"leap", 0.5f}, {"drop", 0.4f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trigger);
        Animator& a = Make(c.trigger, OneShot(c.trigger, c.length));
        // Lets the machine enter Idle first, so the change seen after the trigger is a real
        // transition and not the initial state.
        world.StepFrames(1);
        ASSERT_EQ(a.CurrentStateName(), "Idle");
        a.SetTrigger(c.trigger);
        world.StepFrames(1);
        EXPECT_EQ(a.CurrentStateName(), c.trigger);
        EXPECT_FALSE(a.IsTriggerSet(c.trigger)) << "used up by the transition";
        // Stops about two frames before the end: for "attack" that is 0.25 s after the first frame
        // of a 0.3 s clip. The state must still be playing for the restart below to mean anything.
        world.StepSeconds(c.length - 3 * FRAME);
        EXPECT_EQ(a.CurrentStateName(), c.trigger);
        // Set again while playing: the clip starts over.
        a.SetTrigger(c.trigger);
        world.StepFrames(1);
        EXPECT_EQ(a.CurrentStateName(), c.trigger);
        // Without a restart the state time would be near the end of the clip, about 0.27 s for
        // "attack". Less than two frames, about 0.033 s, is possible only from a new start.
        EXPECT_LT(a.StateTime(), 2 * FRAME);
        world.StepSeconds(c.length + 2 * FRAME);
        EXPECT_EQ(a.CurrentStateName(), "Idle");
        // A second of extra time would reveal a trigger that was left set, as the clip would then
        // play again.
        world.StepSeconds(1.0f);
        EXPECT_EQ(a.CurrentStateName(), "Idle") << "played once";
    }
}

TEST_F(AnimatorGameGraphsTest, ShowAndHideTriggersMoveTheGuideBetweenItsTwoLooks) {
    // Hidden by default; "show" fades in, "hide" fades out; each look holds at its end.
    float alpha = -1.0f;
    auto fade = [&](const char* name, float from, float to) {
        auto clip = Clip(name, 0.2f, false);
        // The callback keeps a reference to the local alpha, so no animator using this clip may
        // advance once the test body has returned. Each case destroys its animator for that reason
        // too.
        clip->customCurves.push_back({"", Curve::Linear(0.0f, from, 0.2f, to), [&alpha](GameObject&, float v) { alpha = v; }});
        return clip;
    };
    // One controller serves all the cases. The current state and the triggers belong to each
    // animator, so a new animator starts again from Hidden.
    auto c = std::make_shared<AnimatorController>();
    c->name = "guide";
    c->AddParameter("show", AnimatorParameterType::Trigger).AddParameter("hide", AnimatorParameterType::Trigger);
    c->AddState("Hidden", fade("hidden", 1.0f, 0.0f)).AddState("Shown", fade("shown", 0.0f, 1.0f));
    c->AddTransition(AnimatorTransition::ANY_STATE, "Shown").conditions.push_back({AnimatorConditionMode::If, "show"});
    c->AddTransition(AnimatorTransition::ANY_STATE, "Hidden").conditions.push_back({AnimatorConditionMode::If, "hide"});

    struct Case {
        const char* what;
        // One inner list per frame; an empty list is a frame in which nothing is set. With "show"
        // and "hide" in the same list the result must still be Hidden with neither trigger left,
        // so taking one may not lose the other.
        std::vector<std::vector<const char*>> frames;  // triggers set before each frame
        const char* state;
        float alpha;
    } cases[] = {
        {"press", {{"show"}}, "Shown", 1.0f},
        {"press and release", {{"show"}, {}, {}, {"hide"}}, "Hidden", 0.0f},
        {"release in the same frame", {{"show", "hide"}}, "Hidden", 0.0f},
        {"release before the fade-in ends", {{"show"}, {"hide"}}, "Hidden", 0.0f},
        {"pressed again", {{"show"}, {"hide"}, {"show"}}, "Shown", 1.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Animator& a = Make("guide", c);
        world.StepFrames(1);
        for (const auto& triggers : k.frames) {
            for (const char* t : triggers) a.SetTrigger(t);
            world.StepFrames(1);
        }
        // Longer than the 0.2 s fade, so the last clip has ended. It does not loop, and alpha must
        // therefore rest at the end value of its curve.
        world.StepSeconds(0.5f);
        EXPECT_EQ(a.CurrentStateName(), k.state);
        EXPECT_NEAR(alpha, k.alpha, 1e-4f);
        EXPECT_FALSE(a.IsTriggerSet("show"));
        EXPECT_FALSE(a.IsTriggerSet("hide"));
        // All these animators write to the same alpha, so one left alive would go on writing its
        // own value during the next case.
        world.Destroy(&a.gameObject());
        world.StepFrames(1);
    }
}

TEST_F(AnimatorGameGraphsTest, AnimatorSwitchedOnOnlyAroundItsTriggerPlaysFromTheStartEachTime) {
    // The leap: the body animator is switched off and the leap animator on for the flight.
    Animator& body = Make("body", Body());
    Animator& leap = Make("leap", OneShot("leap", 0.5f));
    // Done before the first frame, so this animator has not entered a state yet and its state name
    // is still empty.
    leap.SetEnabled(false);  // on creation
    world.StepFrames(3);
    EXPECT_EQ(leap.CurrentStateName(), "") << "never advanced while off";

    // The second round is the real check: the leap was switched off about 0.3 s into its 0.5 s
    // clip, and must begin from zero, not go on from there.
    for (int flight = 0; flight < 2; ++flight) {
        SCOPED_TRACE(flight);
        body.SetFloat("moving", 1.0f);
        world.StepFrames(2);
        ASSERT_EQ(body.CurrentStateName(), "Walk");
        // Take-off, all in one frame.
        body.SetEnabled(false);
        leap.SetEnabled(true);
        // Set after enabling, so the test does not depend on what switching on does to a trigger
        // that is already pending. One frame must then be enough to pass through Idle into "leap".
        leap.SetTrigger("leap");
        const float held = body.StateTime();
        world.StepFrames(1);
        EXPECT_EQ(leap.CurrentStateName(), "leap");
        EXPECT_LT(leap.StateTime(), 2 * FRAME) << "from its start";
        world.StepSeconds(0.3f);
        EXPECT_FLOAT_EQ(body.StateTime(), held) << "the body holds while off";
        // Hand-back: the movement machine's Stop entry sets "moving" while the body is still off.
        body.SetFloat("moving", 0.0f);
        body.SetEnabled(true);
        leap.SetEnabled(false);
        world.StepFrames(1);
        EXPECT_EQ(body.CurrentStateName(), "Idle");
        EXPECT_FALSE(leap.IsTriggerSet("leap"));
    }
}

// A component with operations that animation events call, as the editor binds them.
class Landing : public Component {
public:
    int drops = 0;
    int steps = 0;
    // Optional and not owned. When set, it must point to an animator that lives as long as this
    // component can be called.
    Animator* base = nullptr;
    void _OnDropped() {
        ++drops;
        if (base) base->SetTrigger("drop");
    }
    void _PlayStepSound() { ++steps; }
};

TEST_F(AnimatorGameGraphsTest, EventsAtClipTimesCallTheirOperationOncePerPass) {
    struct Case {
        const char* what;
        float length;
        bool loop;
        float eventTime;
        // Stops 0.02 s before the event time to show that the call does not come early. Zero
        // selects the other branch, where the first frame must already make the call.
        float quietFor;  // seconds stepped with no call yet
        // For the walk loop, 1.3 s passes the event at 0.25, 0.75 and 1.25, which gives 3 calls.
        // For the held clips, 3 s is six lengths, yet the event may fire only once, even when it
        // lies exactly on the end.
        float total;     // seconds stepped in all
        int calls;
    } cases[] = {
        {"landing inside a held clip", 0.5f, false, 0.4f, 0.38f, 3.0f, 1},
        {"landing at the end of a held clip", 0.5f, false, 0.5f, 0.48f, 3.0f, 1},
        {"at the start of a held clip", 0.5f, false, 0.0f, 0.0f, 3.0f, 1},
        {"step in a walk loop", 0.5f, true, 0.25f, 0.23f, 1.3f, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto clip = Clip("clip", c.length, c.loop);
        clip->events.push_back({c.eventTime, "_OnDropped"});
        auto controller = std::make_shared<AnimatorController>();
        controller->name = "clip";
        controller->AddState("Play", clip);
        auto& go = world.CreateObject("totem");
        auto& landing = go.AddComponent<Landing>();
        auto& a = go.AddComponent<Animator>();
        a.SetController(controller);
        // The clip knows the operation only by its name. This ties the name to a component and a
        // member function, and is done before the first frame so that an event at time zero finds
        // it.
        a.BindEvent("_OnDropped", landing, &Landing::_OnDropped);
        if (c.quietFor > 0.0f) {
            world.StepSeconds(c.quietFor);
            EXPECT_EQ(landing.drops, 0);
            world.StepSeconds(c.total - c.quietFor);
        } else {
            world.StepFrames(1);
            EXPECT_EQ(landing.drops, 1);
            // Here the full total is stepped after the first call, so a held clip that fired its
            // start event again would be noticed.
            world.StepSeconds(c.total);
        }
        EXPECT_EQ(landing.drops, c.calls);
        world.Destroy(&go);
        world.StepFrames(1);
    }
}

TEST_F(AnimatorGameGraphsTest, ALandingEventCanPlayAnotherAnimatorsTrigger) {
    // A totem's drop clip lands at 0.4 s; its operation makes the base play "drop".
    Animator& base = Make("base", OneShot("drop", 0.3f));
    auto clip = Clip("fall", 0.5f, false);
    clip->events.push_back({0.4f, "_OnDropped"});
    auto fall = std::make_shared<AnimatorController>();
    fall->name = "totem";
    fall->AddState("Fall", clip);
    auto& totem = world.CreateObject("totem");
    auto& landing = totem.AddComponent<Landing>();
    landing.base = &base;
    auto& a = totem.AddComponent<Animator>();
    a.SetController(fall);
    a.BindEvent("_OnDropped", landing, &Landing::_OnDropped);
    world.StepSeconds(0.38f);
    EXPECT_EQ(base.CurrentStateName(), "Idle");
    // Brings the clip to about 0.42 s, just past the event at 0.4.
    world.StepSeconds(0.04f);
    EXPECT_EQ(landing.drops, 1);
    // The base may already have been advanced in the frame in which the event set its trigger. One
    // more frame makes the result independent of which animator runs first.
    world.StepFrames(1);
    EXPECT_EQ(base.CurrentStateName(), "drop");
}

TEST_F(AnimatorGameGraphsTest, AnOperationWhoseComponentIsGoneIsSkippedQuietly) {
    // The step sound belongs to the marimo's root; the walking body is another object.
    auto clip = Clip("walk", 0.5f, true);
    clip->events.push_back({0.25f, "_PlayStepSound"});
    auto c = std::make_shared<AnimatorController>();
    c->name = "walk";
    c->AddState("Walk", clip);
    auto& root = world.CreateObject("marimo");
    auto& actor = root.AddComponent<Landing>();
    Animator& body = Make("body", c);
    body.BindEvent("_PlayStepSound", actor, &Landing::_PlayStepSound);
    world.StepSeconds(0.3f);
    EXPECT_EQ(actor.steps, 1);
    int warnings = 0;
    int token = Log::Subscribe([&](const std::string&, const std::string&, LogType t) {
        // Counts errors as well as warnings. An event with no binding does earn a warning, so
        // silence here means that a vanished component is treated differently.
        if (t != LogType::Info) ++warnings;
    });
    world.Destroy(&root);
    // Takes the walk from about 0.3 to 1.3 s, over the events at 0.75 and 1.25, both after the
    // component is gone. Its counter is not read again because the object has been freed.
    world.StepSeconds(1.0f);
    // The subscriber refers to a local counter, so it has to be removed before the test returns.
    Log::Unsubscribe(token);
    EXPECT_EQ(warnings, 0);
    EXPECT_TRUE(body.IsActiveAndEnabled());
}

}  // namespace
}  // namespace marimo
