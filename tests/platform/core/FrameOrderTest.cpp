/*
 * Pins down the order in which a World runs component hooks, routines, physics steps, scene loads
 * and subsystems. Small components write tagged entries into one shared trace, and a test steps
 * the world and compares the trace, or a filtered part of it, with the expected list. The CoreTest
 * fixture owns that trace, so components that write to it need a test built on this fixture.
 * Adding a component to an active object wakes it at once, while Start, destruction and scene
 * changes wait for a stepped frame. The subsystem test at the end counts calls instead and needs
 * no trace.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Subsystem.h"
#include "platform/core/Routine.h"
#include "platform/core/StateMachine.h"
#include "platform/core/Time.h"
#include "platform/core/Tween.h"
#include "platform/core/World.h"
#include "platform/testing/TestWorld.h"

namespace marimo {
namespace {

// Points at the running test's trace and is null outside a CoreTest. Note does not check it, so a
// Recorder must not run in a plain TEST.
std::vector<std::string>* gTrace = nullptr;
void Note(const std::string& s) { gTrace->push_back(s); }

// Writes its tag and the hook's name for each hook. The tag tells several recorders apart, as in
// "b1.Update" and "a1.Update".
class Recorder : public Component {
public:
    std::string tag;
    explicit Recorder(std::string t = "") : tag(std::move(t)) {}

protected:
    void Awake() override { Note(tag + "Awake"); }
    void OnEnable() override { Note(tag + "OnEnable"); }
    void Start() override { Note(tag + "Start"); }
    void FixedUpdate() override { Note(tag + "FixedUpdate"); }
    void Update() override { Note(tag + "Update"); }
    void LateUpdate() override { Note(tag + "LateUpdate"); }
    void OnDisable() override { Note(tag + "OnDisable"); }
    void OnDestroy() override { Note(tag + "OnDestroy"); }
};

// Starts three routines that wait once each, for a different point of the frame, and then leave a
// note. Their notes show where between the hooks the scheduler resumes them.
class WithRoutines : public Component {
public:
    void Begin() {
        StartRoutine(Phys());
        StartRoutine(Frame());
        StartRoutine(End());
    }

private:
    Routine Phys() {
        co_await Wait::PhysicsStep();
        Note("routine:physics");
    }
    Routine Frame() {
        co_await Wait::NextFrame();
        Note("routine:frame");
    }
    Routine End() {
        co_await Wait::EndOfFrame();
        Note("routine:end");
    }
};

struct CoreTest : ::testing::Test {
    std::vector<std::string> trace;
    void SetUp() override { gTrace = &trace; }
    // Runs after the test body, whose worlds are local and already gone, so hooks called while a
    // world is torn down still find the trace.
    void TearDown() override { gTrace = nullptr; }
};

TEST_F(CoreTest, FrameRunsHooksInTheDesignedOrder) {
    TestWorld w;
    auto& o = w.CreateObject("a");
    o.AddComponent<Recorder>("a.");
    // Awake and OnEnable have run inside AddComponent; Start is left for the first frame.
    EXPECT_EQ(trace, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    trace.clear();

    // Frame 1 at 1/60 s holds no physics step yet (0.0167 < 0.02).
    w.StepFrames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate"}));
    trace.clear();

    auto* r = o.AddComponent<WithRoutines>().GetComponent<WithRoutines>();
    r->Begin();
    w.StepFrames(1);  // 0.0333 s: one physics step
    // Start is missing because it ran in the frame before. Each routine resumes right after the
    // hook of its own phase: physics after FixedUpdate, next frame after Update, end of frame
    // after LateUpdate.
    EXPECT_EQ(trace, (std::vector<std::string>{"a.FixedUpdate", "routine:physics", "a.Update", "routine:frame",
                                               "a.LateUpdate", "routine:end"}));
}

TEST_F(CoreTest, HooksRunInComponentCreationOrderAcrossObjects) {
    TestWorld w;
    auto& a = w.CreateObject("a");
    auto& b = w.CreateObject("b");
    // The object b is made second but gets its component first, so the expected order can only
    // come from the components' creation and not from that of their objects.
    b.AddComponent<Recorder>("b1.");
    a.AddComponent<Recorder>("a1.");
    b.AddComponent<Recorder>("b2.");
    trace.clear();
    w.StepFrames(1);
    std::vector<std::string> updates;
    // FixedUpdate would pass this filter too, but a single frame of 1/60 s holds no physics step.
    for (auto& s : trace)
        if (s.ends_with("Update") && !s.ends_with("LateUpdate")) updates.push_back(s);
    EXPECT_EQ(updates, (std::vector<std::string>{"b1.Update", "a1.Update", "b2.Update"}));
}

// Only an Update of its own; the other frame hooks are the base ones.
class UpdateOnly : public Component {
public:
    std::string tag;
    explicit UpdateOnly(std::string t = "") : tag(std::move(t)) {}

protected:
    void Update() override { Note(tag + "Update"); }
};

// Nothing of its own in the frame hooks.
class Idle : public Component {};

// Derives from a class with an Update and calls it: a base that is not the component's own.
class UpdateOnlyAndMore : public UpdateOnly {
public:
    using UpdateOnly::UpdateOnly;

protected:
    void Update() override {
        // The base's entry comes first, so a frame shows "m1.Update" directly followed by
        // "m1.more".
        UpdateOnly::Update();
        Note(tag + "more");
    }
    void LateUpdate() override { Note(tag + "LateUpdate"); }
};

TEST_F(CoreTest, ComponentsWithoutAHookOfTheirOwnLeaveItsWalkAndTheRestKeepCreationOrder) {
    TestWorld w;
    auto& a = w.CreateObject("a");
    auto& b = w.CreateObject("b");
    // The idle components sit between the others, so leaving them out of the walk must not shift
    // the order of those that stay.
    a.AddComponent<Idle>();
    a.AddComponent<UpdateOnly>("u1.");
    b.AddComponent<Idle>();
    b.AddComponent<UpdateOnlyAndMore>("m1.");
    a.AddComponent<Recorder>("r1.");
    trace.clear();
    for (int frame = 0; frame < 3; ++frame) {
        w.StepFrames(1);
        std::vector<std::string> frameHooks;
        // The second and third frames hold physics steps, so FixedUpdate is filtered out to keep
        // the expected list the same for all three frames.
        for (auto& s : trace)
            if ((s.ends_with("Update") && !s.ends_with("FixedUpdate")) || s.ends_with("more")) frameHooks.push_back(s);
        // The Update walk ends before the LateUpdate walk starts. u1 has no LateUpdate of its own
        // and so does not appear in the second one.
        EXPECT_EQ(frameHooks, (std::vector<std::string>{"u1.Update", "m1.Update", "m1.more", "r1.Update", "m1.LateUpdate",
                                                        "r1.LateUpdate"}))
            << "frame " << frame;
        trace.clear();
    }
    // Made later, destroyed, switched off and on: the walk follows.
    auto& c = w.CreateObject("c");
    c.AddComponent<UpdateOnly>("u2.");
    c.AddComponent<Idle>();
    // Takes m1 along at the end of the next frame, so it is missing from the updates below.
    w.Destroy(&b);
    w.StepFrames(1);
    trace.clear();
    // The frame with u1 switched off gives r1, u2. The frame after gives u1, r1, u2: switched on
    // again, it returns to its place by creation and not to the end.
    a.GetComponent<UpdateOnly>()->SetEnabled(false);
    w.StepFrames(1);
    a.GetComponent<UpdateOnly>()->SetEnabled(true);
    w.StepFrames(1);
    std::vector<std::string> updates;
    // The dot in ".Update" keeps FixedUpdate and LateUpdate out.
    for (auto& s : trace)
        if (s.ends_with(".Update")) updates.push_back(s);
    EXPECT_EQ(updates, (std::vector<std::string>{"r1.Update", "u2.Update", "u1.Update", "r1.Update", "u2.Update"}));
}

TEST_F(CoreTest, DestroyHappensAtEndOfFrameChildrenFirstAndRefsReadNull) {
    TestWorld w;
    auto& parent = w.CreateObject("parent");
    auto& child = w.CreateObject("child", &parent.transform());
    parent.AddComponent<Recorder>("p.");
    child.AddComponent<Recorder>("c.");
    // These references notice when their objects are destroyed and then read as null, so they can
    // be tested after the frame.
    Ref<GameObject> pref(parent), cref(child);
    w.StepFrames(1);
    trace.clear();

    w.Destroy(&parent);
    EXPECT_TRUE(pref);  // still there until the end of the frame
    w.StepFrames(1);
    EXPECT_FALSE(pref);
    // The child goes too, although Destroy was given just the parent.
    EXPECT_FALSE(cref);
    std::vector<std::string> expectedTail{"c.OnDisable", "c.OnDestroy", "p.OnDisable", "p.OnDestroy"};
    // Guards the step back of four entries from the end in the next check.
    ASSERT_GE(trace.size(), expectedTail.size());
    // Only the tail is compared, since the frame's ordinary hooks are traced before it. The child
    // is finished completely before the parent's OnDisable runs.
    EXPECT_EQ(std::vector<std::string>(trace.end() - 4, trace.end()), expectedTail);
    EXPECT_EQ(w.FindObject("child"), nullptr);
}

TEST_F(CoreTest, DeactivatingStopsHooksAndRoutinesAndReactivatingEnablesAgain) {
    TestWorld w;
    auto& o = w.CreateObject("o");
    o.AddComponent<Recorder>("o.");
    auto& r = o.AddComponent<WithRoutines>();
    w.StepFrames(1);
    r.Begin();
    trace.clear();
    o.SetActive(false);
    // OnDisable runs inside SetActive, without waiting for a frame.
    EXPECT_EQ(trace, (std::vector<std::string>{"o.OnDisable"}));
    // The three routines were started but not yet resumed. Deactivating their object stops them at
    // once.
    EXPECT_EQ(w.Scheduler().RunningCount(), 0);
    trace.clear();
    // Three frames make 0.05 s, enough for physics steps as well, so FixedUpdate is covered by the
    // empty trace too.
    w.StepFrames(3);
    EXPECT_TRUE(trace.empty());
    o.SetActive(true);
    // Awake is not repeated: it runs once in a component's life, while OnEnable follows each
    // activation.
    EXPECT_EQ(trace, (std::vector<std::string>{"o.OnEnable"}));
}

TEST_F(CoreTest, ChildOfInactiveParentIsInactiveAndAwakesOnActivation) {
    TestWorld w;
    auto& parent = w.CreateObject("p");
    // Has to come before the child gets its component; on an active tree Awake would already run
    // in AddComponent.
    parent.SetActive(false);
    auto& child = w.CreateObject("c", &parent.transform());
    child.AddComponent<Recorder>("c.");
    EXPECT_TRUE(trace.empty());
    EXPECT_FALSE(child.ActiveInHierarchy());
    parent.SetActive(true);
    EXPECT_EQ(trace, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
}

class Thrower : public Component {
protected:
    void Update() override { throw std::runtime_error("boom in Update"); }
};

TEST_F(CoreTest, ThrowInHookIsLoggedAndFrameGoesOn) {
    TestWorld w;
    std::vector<std::string> logged;
    // Keeps exceptions and marks those that came with a stack trace, so one comparison checks both
    // the message and the trace. Inside the lambda the name trace means the parameter, not the
    // fixture's list.
    int token = Log::Subscribe([&](const std::string& m, const std::string& trace, LogType t) {
        if (t == LogType::Exception) logged.push_back(m + (trace.empty() ? "" : "+trace"));
    });
    auto& o = w.CreateObject("o");
    o.AddComponent<Thrower>();
    // Added after the thrower, so its Update comes later in the same walk and proves that the walk
    // went on.
    o.AddComponent<Recorder>("r.");
    trace.clear();
    w.StepFrames(1);
    // The callback holds a reference to the local list, so it is removed before that list goes out
    // of scope.
    Log::Unsubscribe(token);
    EXPECT_EQ(logged, (std::vector<std::string>{"boom in Update+trace"}));
    EXPECT_NE(std::find(trace.begin(), trace.end(), "r.Update"), trace.end());
}

// Templates: fields set by the factory are seen in Awake.
class Configured : public Component {
public:
    int value = 0;
    int seenInAwake = -1;

protected:
    void Awake() override { seenInAwake = value; }
};

TEST_F(CoreTest, TemplatesSetFieldsBeforeAwakeAndScenesReplaceNonPersistentObjects) {
    TestWorld w;
    w.RegisterTemplate("thing", [](World& world) -> GameObject& {
        auto& o = world.CreateObject("thing");
        // Set after AddComponent returns and still seen by Awake, which Instantiate holds back
        // until the factory is done.
        o.AddComponent<Configured>().value = 7;
        return o;
    });
    int before = 0, after = 0;
    w.AddBeforeFirstSceneLoad([&] { ++before; });
    w.AddAfterFirstSceneLoad([&] {
        ++after;
        EXPECT_NE(FindObjectOfType<Configured>(), nullptr);  // the scene is already there
    });
    w.RegisterScene("A", [](World& world) { world.Instantiate("thing", nullptr, glm::vec3(1, 2, 0)); });
    w.RegisterScene("B", [](World& world) { world.CreateObject("b-only"); });
    auto& keeper = w.CreateObject("keeper");
    // Marks the object to survive scene changes; it is still found after both loads below.
    w.DontDestroyOnLoad(keeper);

    w.LoadScene("A");
    EXPECT_EQ(FindObjectOfType<Configured>(), nullptr);  // applied at the start of the next frame
    w.StepFrames(1);
    auto* c = FindObjectOfType<Configured>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->seenInAwake, 7);
    // The position passed to Instantiate in scene A has reached the object.
    EXPECT_EQ(c->transform().Position(), glm::vec3(1, 2, 0));

    w.LoadScene("B");
    w.StepFrames(1);
    EXPECT_EQ(FindObjectOfType<Configured>(), nullptr);
    EXPECT_NE(w.FindObject("keeper"), nullptr);
    EXPECT_NE(w.FindObject("b-only"), nullptr);
    // Two scenes were loaded, but the start-up hooks belong to the first load alone.
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1);
    // An unknown name is refused by the call itself and not in the next frame, when the load would
    // be applied.
    EXPECT_THROW(w.LoadScene("Nowhere"), std::invalid_argument);
    EXPECT_THROW(w.Instantiate("nothing"), std::invalid_argument);
}

TEST_F(CoreTest, InstantiateKeepsTheTemplatesPlacementUnlessGiven) {
    TestWorld w;
    const glm::quat turned = glm::angleAxis(1.0f, glm::vec3(0, 0, 1));
    w.RegisterTemplate("turned", [turned](World& world) -> GameObject& {
        auto& o = world.CreateObject("turned");
        o.transform().SetLocalPosition({0, 0, 0.5f});
        o.transform().SetLocalRotation(turned);
        return o;
    });
    auto& parent = w.CreateObject("parent");
    parent.transform().SetPosition({10, 0, 0});
    EXPECT_EQ(w.Instantiate("turned").transform().Rotation(), turned);
    // The template's position is kept as a local one: (0, 0, 0.5) under a parent at (10, 0, 0)
    // ends up at (10, 0, 0.5).
    EXPECT_EQ(w.Instantiate("turned", &parent.transform()).transform().Position(), glm::vec3(10, 0, 0.5f));
    auto& placed = w.Instantiate("turned", nullptr, glm::vec3(1, 2, 0));
    EXPECT_EQ(placed.transform().Position(), glm::vec3(1, 2, 0));
    // Giving a position replaces the position only; the template's rotation stays.
    EXPECT_EQ(placed.transform().Rotation(), turned);
    // An identity rotation that is passed counts as given and replaces the template's turn. It
    // must not be taken for a missing argument.
    EXPECT_EQ(w.Instantiate("turned", nullptr, glm::vec3(0), glm::quat(1, 0, 0, 0)).transform().Rotation(),
              glm::quat(1, 0, 0, 0));
}

TEST_F(CoreTest, GetComponentInParentFindsSelfThenNearestAncestor) {
    TestWorld w;
    auto& root = w.CreateObject("root");
    auto& mid = w.CreateObject("mid", &root.transform());
    auto& leaf = w.CreateObject("leaf", &mid.transform());
    auto& rootRec = root.AddComponent<Recorder>("root.");
    // The leaf and mid have no recorder yet, so the search climbs two levels to the root.
    EXPECT_EQ(leaf.GetComponentInParent<Recorder>(), &rootRec);
    auto& midRec = mid.AddComponent<Recorder>("mid.");
    // Now mid has one as well, and the nearer ancestor wins.
    EXPECT_EQ(leaf.GetComponentInParent<Recorder>(), &midRec);
    // GetComponent looks at the object itself and does not climb.
    EXPECT_EQ(leaf.GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(w.FindObjectsOfType<Recorder>().size(), 2u);
}

TEST_F(CoreTest, TimeIsCappedAndScaled) {
    TestWorld w;
    w.Frame(2.0f);  // a hitch
    // The 2 s frame is cut to a third of a second, which bounds the game time that one hitch can
    // add.
    EXPECT_FLOAT_EQ(w.GetTime().UnscaledDeltaTime(), 1.0f / 3.0f);
    w.GetTime().SetTimeScale(0.5f);
    w.Frame(0.1f);
    // 0.1 s is below the cap, so the scale alone acts: 0.1 x 0.5 = 0.05.
    EXPECT_FLOAT_EQ(w.GetTime().DeltaTime(), 0.05f);
    w.GetTime().SetTimeScale(-1.0f);  // refused
    // A refused scale leaves the last valid one in force.
    EXPECT_FLOAT_EQ(w.GetTime().TimeScale(), 0.5f);
}

class Stepper : public Component {
public:
    int steps = 0;
    std::vector<float> deltas;

protected:
    void FixedUpdate() override {
        ++steps;
        // Inside FixedUpdate the static delta time must read as the physics step and not as the
        // frame's length.
        deltas.push_back(Time::DeltaTime());
    }
};

TEST_F(CoreTest, PhysicsStepsAreFixedAtTwoHundredthsOfGameTime) {
    struct Case {
        float scale;
        float frameTime;
        int frames;
        int steps;
    };
    // Steps are frames x capped frame time x scale / 0.02, as in 60 x 1/60 x 2 / 0.02 = 100. In
    // the last row three capped frames make 1 s and so 50 steps; dropping the remainder of each
    // frame would give 3 x 16 = 48.
    const Case cases[] = {
        {1.0f, 1.0f / 60, 60, 50},   // 1 s
        {0.0f, 1.0f / 60, 60, 0},    // stopped time: no step at all
        {2.0f, 1.0f / 60, 60, 100},  // game time runs twice as fast
        {0.5f, 1.0f / 60, 60, 25},
        {1.0f, 2.0f, 1, 16},  // a hitch counts as 1/3 s: 16 steps, the rest carried over
        {1.0f, 2.0f, 3, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.scale) + " x " + std::to_string(c.frames) + " frames of " +
                     std::to_string(c.frameTime));
        TestWorld w;
        auto& s = w.CreateObject("s").AddComponent<Stepper>();
        w.Frame(0.0f);  // Start, leaving nothing in the accumulator
        w.GetTime().SetTimeScale(c.scale);
        // Steps are counted from here, after the frame that ran Start.
        int before = s.steps;
        for (int i = 0; i < c.frames; ++i) w.Frame(c.frameTime);
        EXPECT_EQ(s.steps - before, c.steps);
        for (float d : s.deltas) EXPECT_FLOAT_EQ(d, 0.02f);
    }
}

TEST_F(CoreTest, DestroyRunsOnDisableOnlyWhenEnabledThenOnDestroyOnlyWhenAwoken) {
    struct Case {
        const char* name;
        std::function<void(GameObject&, Recorder&)> prepare;
        std::vector<std::string> expected;
    };
    // In the last two cases OnDisable runs while the case is prepared, before the trace is
    // cleared, so destroying the object must not run it again.
    const Case cases[] = {
        {"enabled", [](GameObject&, Recorder&) {}, {"r.OnDisable", "r.OnDestroy"}},
        {"component disabled", [](GameObject&, Recorder& r) { r.SetEnabled(false); }, {"r.OnDestroy"}},
        {"object deactivated", [](GameObject& o, Recorder&) { o.SetActive(false); }, {"r.OnDestroy"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        auto& o = w.CreateObject("o");
        auto& r = o.AddComponent<Recorder>("r.");
        w.StepFrames(1);
        c.prepare(o, r);
        trace.clear();
        w.Destroy(&o);
        w.StepFrames(1);
        std::vector<std::string> ends;
        for (auto& t : trace)
            if (t.ends_with("OnDisable") || t.ends_with("OnDestroy")) ends.push_back(t);
        EXPECT_EQ(ends, c.expected);
    }
    // Never active, never awoken: nothing to tear down.
    TestWorld w;
    auto& o = w.CreateObject("o");
    // Deactivated before the recorder is added, so Awake does not run and no OnDestroy is owed.
    o.SetActive(false);
    o.AddComponent<Recorder>("r.");
    trace.clear();
    w.Destroy(&o);
    w.StepFrames(1);
    EXPECT_TRUE(trace.empty());
}

TEST_F(CoreTest, StartUpHooksRunOnceAroundTheFirstSceneBeforeItsFirstFrame) {
    TestWorld w;
    w.AddBeforeFirstSceneLoad([&] { Note("before"); });
    w.AddAfterFirstSceneLoad([&] { Note("after"); });
    w.RegisterScene("S", [&](World& world) {
        // Marks the moment the scene is built, between the two start-up hooks.
        Note("build");
        world.CreateObject("s").AddComponent<Recorder>("s.");
    });
    w.LoadScene("S");
    w.StepFrames(1);
    // Six entries cover the load up to the first Start. The new object starts in the same frame
    // that applies the load, but after the "after" hook.
    EXPECT_EQ(std::vector<std::string>(trace.begin(), trace.begin() + 6),
              (std::vector<std::string>{"before", "build", "s.Awake", "s.OnEnable", "after", "s.Start"}));
    trace.clear();
    w.LoadScene("S");
    w.StepFrames(1);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "before") + std::count(trace.begin(), trace.end(), "after"), 0);
    // The same scene is built again on a second load, this time without the start-up hooks.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "build"), 1);
}

// Runs an endless routine and a ten-second tween side by side, so the scene test can see whether
// both live or die with their component.
class Ticker : public Component {
public:
    int ticks = 0;
    float value = 0.0f;
    Tween tween;
    void Begin() {
        StartRoutine(Tick());
        // Passing this as the last argument ties the tween to the component. Its callback writes
        // to a member, so it must not outlive the component.
        tween = Tweens::Float(0, 1, 10, [this](float v) { value = v; }, this);
    }

private:
    Routine Tick() {
        while (true) {
            // Counted before the first wait, so StartRoutine itself already makes the count 1.
            ++ticks;
            co_await Wait::NextFrame();
        }
    }
};

TEST_F(CoreTest, SceneLoadKeepsPersistentTreesWithTheirRoutinesAndTweens) {
    struct Case {
        const char* name;
        bool markRoot;   // DontDestroyOnLoad on the root, else on the child
        bool markAny;
    };
    // The middle row marks the child alone, although it hangs under an unmarked root, and its
    // ticker must survive all the same.
    const Case cases[] = {{"root kept", true, true}, {"child kept keeps its root", false, true}, {"nothing kept", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        w.RegisterScene("S", [](World& world) { world.CreateObject("scene-only"); });
        auto& root = w.CreateObject("root");
        auto& child = w.CreateObject("child", &root.transform());
        auto& ticker = child.AddComponent<Ticker>();
        Ref<Ticker> ref(ticker);
        ticker.Begin();
        if (c.markAny) w.DontDestroyOnLoad(c.markRoot ? root : child);
        w.LoadScene("S");
        EXPECT_TRUE(ref);  // not before the next frame
        // The first of the two frames applies the load; the second shows that what was kept goes
        // on running.
        w.StepFrames(2);
        EXPECT_EQ(static_cast<bool>(ref), c.markAny);
        EXPECT_EQ(Routines::RunningCount(), c.markAny ? 1 : 0);
        EXPECT_EQ(Tweens::ActiveCount(), c.markAny ? 1 : 0);
        if (c.markAny) {
            // One tick from Begin and one from each of the two frames: the load neither restarted
            // the routine nor skipped a frame of it.
            EXPECT_EQ(ref->ticks, 3);
        }
        EXPECT_NE(w.FindObject("scene-only"), nullptr);
    }
}

// Throws from the one hook it was told to and does nothing in the others, so a single class serves
// all eight cases.
class ThrowsIn : public Component {
public:
    std::string hook;
    explicit ThrowsIn(std::string h) : hook(std::move(h)) {}

protected:
    void Fail(const char* h) {
        // Compares the text, as hook is a std::string; the message names the hook so the test can
        // match it.
        if (hook == h) throw std::runtime_error(std::string("boom in ") + h);
    }
    void Awake() override { Fail("Awake"); }
    void OnEnable() override { Fail("OnEnable"); }
    void Start() override { Fail("Start"); }
    void FixedUpdate() override { Fail("FixedUpdate"); }
    void Update() override { Fail("Update"); }
    void LateUpdate() override { Fail("LateUpdate"); }
    void OnDisable() override { Fail("OnDisable"); }
    void OnDestroy() override { Fail("OnDestroy"); }
};

TEST_F(CoreTest, AThrowInAnyHookIsLoggedWithATraceAndTheOthersStillRun) {
    for (const char* hook : {"Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate", "OnDisable",
                             "OnDestroy"}) {
        SCOPED_TRACE(hook);
        // The fixture's trace is shared by all rounds of the loop, so entries from the last hook
        // must not count for this one.
        trace.clear();
        TestWorld w;
        std::vector<std::string> logged;
        int token = Log::Subscribe([&](const std::string& m, const std::string& t, LogType type) {
            // Messages without a stack trace are left out, so a missing trace ends in an empty
            // list and fails the check below.
            if (type == LogType::Exception && !t.empty()) logged.push_back(m);
        });
        auto& o = w.CreateObject("o");
        o.AddComponent<ThrowsIn>(hook);
        // On the same object and added after the thrower, so its hooks come second and are reached
        // only if the throw was contained.
        o.AddComponent<Recorder>("r.");
        w.StepFrames(2);  // the second frame holds a physics step
        w.Destroy(&o);
        w.StepFrames(1);
        Log::Unsubscribe(token);
        ASSERT_FALSE(logged.empty());  // per-frame hooks throw each time they run
        // No other hook may have failed as a consequence of the first throw.
        for (auto& m : logged) EXPECT_EQ(m, std::string("boom in ") + hook);
        for (const char* seen : {"r.Awake", "r.OnEnable", "r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate",
                                 "r.OnDisable", "r.OnDestroy"})
            EXPECT_NE(std::find(trace.begin(), trace.end(), seen), trace.end()) << seen;
        // The object is removed even when its own OnDisable or OnDestroy threw.
        EXPECT_EQ(w.FindObject("o"), nullptr);
    }
}

}  // namespace
}  // namespace marimo

namespace marimo {
namespace {

// Counts calls at two points of the frame, one in the walk it is added during and one in a later
// walk.
struct LateComer : Subsystem {
    int beginFrames = 0, afterUpdates = 0;
    void BeginFrame() override { ++beginFrames; }
    void AfterUpdate(float) override { ++afterUpdates; }
};

// Installs another subsystem from inside its own frame call, as a first sound source brings up
// the audio device; the walk goes on and the newcomer joins it.
struct Installer : Subsystem {
    World* world = nullptr;
    void BeginFrame() override {
        // The check makes this happen once; the frames after find the subsystem already there.
        if (!world->GetSubsystem<LateComer>()) world->AddSubsystem<LateComer>();
    }
};

TEST(SubsystemTest, OneInstalledMidWalkJoinsIt) {
    TestWorld w;
    // The pointer is set before the first step because BeginFrame uses it without a check.
    w.AddSubsystem<Installer>().world = &w;
    w.StepFrames(1);
    auto* late = w.GetSubsystem<LateComer>();
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->beginFrames, 1);  // added during the BeginFrame walk, served in the same walk
    EXPECT_EQ(late->afterUpdates, 1);
    w.StepFrames(1);
    // One more call and not two: having joined mid-walk did not enter it twice.
    EXPECT_EQ(late->beginFrames, 2);
}

}  // namespace
}  // namespace marimo
