/*
 * Runs tweens and events against a simulated world and checks when their callbacks fire. A test
 * starts a tween through Tweens, advances time with StepSeconds or StepFrames, and then reads
 * variables that the callbacks captured by reference, so those variables must outlive the
 * stepping. Setting the time scale to zero separates game time from real time. Destroying an
 * object checks that tweens and event subscriptions tied to it end with it. The event tests also
 * cover changing the subscriber list during a raise, and handles that live longer than their
 * event.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "platform/core/Tween.h"
#include "platform/testing/TestWorld.h"

namespace marimo {
namespace {

TEST(TweenTest, FloatTweenEasesInGameTimeCallsStepAndCompletes) {
    TestWorld w;
    float value = 0.0f;
    std::vector<float> steps;
    bool done = false;
    Tweens::Float(0.0f, 10.0f, 1.0f, [&](float v) { value = v; }).SetEase("Linear").OnStep([&](float v) {
        steps.push_back(v);
    }).OnComplete([&] { done = true; });
    w.StepSeconds(0.5f);
    // Linear motion covers 10 units per second, so the 0.2 margin forgives about 0.02 s of frame
    // rounding.
    EXPECT_NEAR(value, 5.0f, 0.2f);
    w.GetTime().SetTimeScale(0.0f);
    w.StepSeconds(5.0f);
    EXPECT_NEAR(value, 5.0f, 0.2f);
    EXPECT_FALSE(done);
    w.GetTime().SetTimeScale(1.0f);
    // Game time is now 0.5 + 0.6 = 1.1 s, past the 1 s length. The exact comparison below
    // therefore proves that the value is clamped to the end and does not overshoot to 11.
    w.StepSeconds(0.6f);
    EXPECT_FLOAT_EQ(value, 10.0f);
    EXPECT_TRUE(done);
    // OnStep receives the eased value, not the 0 to 1 progress, so its last call must carry 10.
    EXPECT_FLOAT_EQ(steps.back(), 10.0f);
}

TEST(TweenTest, DefaultEaseIsOutQuadAndUnknownEaseIsAClearError) {
    // OutQuad is 1 - (1 - t)^2, so t = 0.5 gives 1 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(Ease("OutQuad", 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(Ease("Linear", 0.25f), 0.25f);
    try {
        FindEase("Wobbly");
        // Reached only if FindEase returns instead of throwing.
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("Wobbly"), std::string::npos);
    }
    TestWorld w;
    float v = 0;
    // No SetEase here: 0.75 at half time can only come from the default curve, as Linear would
    // give 0.5.
    Tweens::Float(0, 1, 1, [&](float x) { v = x; });
    w.StepSeconds(0.5f);
    EXPECT_NEAR(v, 0.75f, 0.05f);
}

TEST(TweenTest, KillStopsWithoutCompletingAndTweensStopWithTheirTargetObject) {
    TestWorld w;
    auto& o = w.CreateObject("o");
    auto move = Tweens::Move(o.transform(), {10, 0, 0}, 1.0f).SetEase("Linear");
    bool completed = false;
    auto kill = Tweens::Float(0, 1, 1, [](float) {}).OnComplete([&] { completed = true; });
    w.StepSeconds(0.5f);
    kill.Kill();
    EXPECT_FALSE(kill.IsActive());
    w.Destroy(&o);
    // Takes the clock to 1.5 s, past both 1 s lengths, so a tween that was still running would
    // have completed by now.
    w.StepSeconds(1.0f);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(move.IsComplete());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

// Hosts a coroutine on a component. The flag is set only after co_await hands control back, so it
// shows whether the routine is still waiting.
struct Awaiter : Component {
    bool resumed = false;
    // The tween is taken by value so that the coroutine frame keeps its own handle after the
    // caller's temporary is gone.
    Routine WaitTween(Tween t) {
        co_await t;
        resumed = true;
    }
};

TEST(TweenTest, RoutineAwaitsTweenCompletion) {
    TestWorld w;
    auto& o = w.CreateObject("o");
    auto& a = o.AddComponent<Awaiter>();
    a.StartRoutine(a.WaitTween(Tweens::Scale(o.transform(), {2, 2, 2}, 0.5f)));
    w.StepSeconds(0.4f);
    EXPECT_FALSE(a.resumed);
    w.StepSeconds(0.2f);
    EXPECT_TRUE(a.resumed);
    EXPECT_EQ(o.transform().LocalScale(), glm::vec3(2.0f));
}

// Invoke works on the subscribers present when it starts. Invoke(1) runs the first handler (1),
// skips the second, which was just removed, and reaches the owned one (1001). By Invoke(2) the
// first is unsubscribed and the owner destroyed, leaving only the handler added during the first
// raise: 100 + 2 = 102.
TEST(EventTest, SnapshotAllowsChangesDuringRaiseAndSkipsDestroyedOwners) {
    TestWorld w;
    Event<int> e;
    std::vector<int> got;
    // Declared before the first handler because that lambda captures it by reference; the real id
    // is filled in below, before the event is raised.
    int second = 0;
    int first = e.Subscribe([&](int v) {
        got.push_back(v);
        e.Unsubscribe(second);                           // removed meanwhile: not called
        e.Subscribe([&](int x) { got.push_back(100 + x); });  // added meanwhile: next time
    });
    second = e.Subscribe([&](int v) { got.push_back(-v); });
    auto& o = w.CreateObject("o");
    struct C : Component {};
    auto& c = o.AddComponent<C>();
    e.Subscribe(c, [&](int v) { got.push_back(1000 + v); });
    e.Invoke(1);
    EXPECT_EQ(got, (std::vector<int>{1, 1001}));
    e.Unsubscribe(first);
    w.Destroy(&o);
    w.StepFrames(1);
    got.clear();
    e.Invoke(2);
    EXPECT_EQ(got, (std::vector<int>{102}));
}

TEST(TweenTest, EasesByName) {
    struct Case {
        const char* name;
        float at25, at50;
    };
    const Case cases[] = {
        {"Linear", 0.25f, 0.5f},
        {"InQuad", 0.0625f, 0.25f},
        {"OutQuad", 0.4375f, 0.75f},
        {"InOutQuad", 0.125f, 0.5f},
        {"OutSine", 0.382683f, 0.707107f},
        {"InCubic", 0.015625f, 0.125f},
    };
    // At t = 0.25, for example, InQuad is 0.25^2 = 0.0625, OutQuad is 1 - 0.75^2 = 0.4375 and
    // InOutQuad is 2 * 0.25^2 = 0.125.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(Ease(c.name, 0.25f), c.at25, 1e-4f);
        EXPECT_NEAR(Ease(c.name, 0.5f), c.at50, 1e-4f);
        // The ends are held to a tighter check than the middle, since a tween must start and land
        // on its given values.
        EXPECT_FLOAT_EQ(Ease(c.name, 0.0f), 0.0f);
        EXPECT_FLOAT_EQ(Ease(c.name, 1.0f), 1.0f);
    }
}

struct Holder : Component {
    float value = 0.0f;
};

TEST(TweenTest, EveryKindEasesOutQuadByDefaultInGameTimeAndStopsWithItsTargetObject) {
    struct Case {
        const char* name;
        // Starts a tween from 0 to 10 over 1 s on the object; returns how to read it back.
        std::function<std::function<float()>(GameObject&, Tween&)> start;
    };
    const Case cases[] = {
        {"float tied to a component",
         [](GameObject& o, Tween& t) {
             auto& h = o.AddComponent<Holder>();
             // The step lambda can be called only with a live holder in mind, so it tests the Ref
             // before writing; passing &h as the last argument ties the tween to the component.
             Ref<Holder> ref(h);
             auto shown = std::make_shared<float>(0.0f);  // outlives the holder for the read-back
             t = Tweens::Float(0, 10, 1, [ref, shown](float v) { *shown = v; if (ref) ref->value = v; }, &h);
             return std::function<float()>([shown] { return *shown; });
         }},
        {"move",
         [](GameObject& o, Tween& t) {
             t = Tweens::Move(o.transform(), {10, 0, 0}, 1);
             Transform* tr = &o.transform();
             Ref<GameObject> ref(o);
             auto last = std::make_shared<float>(0.0f);
             // The raw Transform pointer is followed only while the Ref says the object exists.
             // Afterwards the reader returns the last value it saw.
             return std::function<float()>([tr, ref, last] { return ref ? (*last = tr->Position().x) : *last; });
         }},
        {"move local",
         [](GameObject& o, Tween& t) {
             t = Tweens::MoveLocal(o.transform(), {10, 0, 0}, 1);
             Transform* tr = &o.transform();
             Ref<GameObject> ref(o);
             auto last = std::make_shared<float>(0.0f);
             return std::function<float()>([tr, ref, last] { return ref ? (*last = tr->LocalPosition().x) : *last; });
         }},
        {"scale",
         [](GameObject& o, Tween& t) {
             // Starting from zero scale gives this case the same 0 to 10 run as the others.
             o.transform().SetLocalScale(glm::vec3(0.0f));
             t = Tweens::Scale(o.transform(), {10, 10, 10}, 1);
             Transform* tr = &o.transform();
             Ref<GameObject> ref(o);
             auto last = std::make_shared<float>(0.0f);
             return std::function<float()>([tr, ref, last] { return ref ? (*last = tr->LocalScale().x) : *last; });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        auto& o = w.CreateObject("o");
        Tween t;
        auto read = c.start(o, t);
        w.StepSeconds(0.5f);
        EXPECT_NEAR(read(), 7.5f, 0.05f);  // out-quad at half time
        w.GetTime().SetTimeScale(0.0f);
        w.StepSeconds(1.0f);
        EXPECT_NEAR(read(), 7.5f, 0.05f);
        // The clock runs again before the object is destroyed, so a value that stays put
        // afterwards cannot be blamed on the pause.
        w.GetTime().SetTimeScale(1.0f);
        w.Destroy(&o);
        w.StepFrames(1);
        float frozen = read();
        w.StepSeconds(1.0f);
        EXPECT_FALSE(t.IsActive());
        EXPECT_FALSE(t.IsComplete());
        EXPECT_FLOAT_EQ(read(), frozen);
        EXPECT_LT(frozen, 10.0f);
    }
}

TEST(TweenTest, AThrowingCallbackEndsOnlyItsOwnTween) {
    TestWorld w;
    float other = 0.0f;
    int calls = 0;
    // Only the increase is checked, so exceptions logged earlier do not matter.
    int before = Log::Count(LogType::Exception);
    auto bad = Tweens::Float(0, 1, 1, [](float) {}).OnStep([&](float) {
        ++calls;
        throw std::runtime_error("step failed");
    });
    auto good = Tweens::Float(0, 1, 0.5f, [&](float v) { other = v; });
    // One second spans many frames, yet the throwing step may be called just once: the first
    // exception must end that tween without marking it complete, while the other one reaches its
    // end at 0.5 s.
    w.StepSeconds(1.0f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Log::Count(LogType::Exception), before + 1);
    EXPECT_FALSE(bad.IsActive());
    EXPECT_FALSE(bad.IsComplete());
    EXPECT_TRUE(good.IsComplete());
    EXPECT_FLOAT_EQ(other, 1.0f);
}

}  // namespace
}  // namespace marimo

namespace marimo {
namespace {

TEST(TweenTest, ARealTimeTweenRunsWhileTheGameIsPaused) {
    TestWorld w;
    float panel = 0.0f;
    float world = 0.0f;
    Tweens::Float(0.0f, 1.0f, 0.5f, [&](float v) { panel = v; }).SetEase("Linear").SetDelay(0.1f).SetRealTime();
    Tweens::Float(0.0f, 1.0f, 0.5f, [&](float v) { world = v; }).SetEase("Linear");
    w.GetTime().SetTimeScale(0.0f);
    w.StepSeconds(0.35f);  // 0.1 s of delay, then half of the run
    EXPECT_NEAR(panel, 0.5f, 0.05f);
    EXPECT_FLOAT_EQ(world, 0.0f);
    // Real time is now 0.65 s, past the 0.1 s delay plus the 0.5 s run, so the panel value is
    // exact.
    w.StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(panel, 1.0f);
    EXPECT_FLOAT_EQ(world, 0.0f);
}

// A tween of no length still waits for the clock: it would otherwise complete, and run its
// completion, under a stopped one.
TEST(TweenTest, AGameTimeTweenOfNoLengthCompletesOnlyOnceTheClockRuns) {
    TestWorld w;
    bool gameDone = false, realDone = false;
    w.GetTime().SetTimeScale(0.0f);
    Tweens::Float(0.0f, 1.0f, 0.0f, [](float) {}).OnComplete([&] { gameDone = true; });
    Tweens::Float(0.0f, 1.0f, 0.0f, [](float) {}).SetRealTime().OnComplete([&] { realDone = true; });
    w.StepFrames(60);
    EXPECT_FALSE(gameDone);
    EXPECT_TRUE(realDone);
    w.GetTime().SetTimeScale(1.0f);
    w.StepFrames(1);
    EXPECT_TRUE(gameDone);
}

struct Listener : Component {};

TEST(EventTest, SubscribersOfDestroyedOwnersAreDropped) {
    TestWorld w;
    Event<int> raised;
    int calls = 0;
    for (int i = 0; i < 1000; ++i) {
        auto& owner = w.CreateObject("listener").AddComponent<Listener>();
        raised.Subscribe(owner, [&](int) { ++calls; });
        w.Destroy(&owner.gameObject());
        w.StepFrames(1);
    }
    // One dead subscription may linger until the event is next used, but a list that never dropped
    // them would hold 1000 here.
    EXPECT_LE(raised.Count(), 1u);
    raised.Invoke(1);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(raised.Count(), 0u);
}

TEST(EventTest, ASubscriptionHandleUnsubscribesWhenResetOrGoneAndMayOutliveTheEvent) {
    std::vector<int> seen;
    // Held by pointer so that the test can destroy the event before its handles.
    auto event = std::make_unique<Event<int>>();
    Subscription kept = event->Listen([&](int v) { seen.push_back(v); });
    {
        Subscription scoped = event->Listen([&](int v) { seen.push_back(-v); });
        EXPECT_TRUE(scoped.Active());
        event->Invoke(1);
    }
    event->Invoke(2);
    EXPECT_EQ(event->Count(), 1u);
    // Moving the handle carries over the one subscription: 3 is seen once, not twice and not lost.
    Subscription moved = std::move(kept);
    event->Invoke(3);
    event->Unsubscribe(moved);
    EXPECT_FALSE(moved.Active());
    event->Invoke(4);
    EXPECT_EQ(seen, (std::vector<int>{1, -1, 2, 3}));

    Subscription late = event->Listen([](int) {});
    // The handles now outlive the event, so both the explicit Reset and their destructors at the
    // end of the test must cope without it.
    event.reset();
    EXPECT_FALSE(late.Active());
    late.Reset();  // harmless once the event is gone
}

}  // namespace
}  // namespace marimo
