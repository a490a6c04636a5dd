#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/testing/TestWorld.h"
#include "toolkit/MonoSingleton.h"

namespace marimo {

// The shutting-down flag lasts for the rest of the run (a new world clears it); the tests still
// keep classes of their own so that each reads as a fresh start.
struct Jukebox : MonoSingleton<Jukebox> {};
struct PlacedJukebox : MonoSingleton<PlacedJukebox> {};
struct DoomedJukebox : MonoSingleton<DoomedJukebox> {};
struct Reporter : MonoSingleton<Reporter> {};
struct RestartedJukebox : MonoSingleton<RestartedJukebox> {};
// Asks for its own instance while being made, as a manager's set-up may.
struct SelfAsking : MonoSingleton<SelfAsking> {
    SelfAsking* seenInAwake = nullptr;
    void Awake() override { seenInAwake = Instance(); }
};
// Replaces both of the base's steps, as the audio manager does with its destruction step.
struct OwnSteps : MonoSingleton<OwnSteps> {
    int quits = 0;
    void OnDestroy() override {}
    void OnApplicationQuit() override { ++quits; }
};

namespace {

TEST(MonoSingletonTest, ANewWorldHasNoInstanceAndIsNotShuttingDown) {
    {
        TestWorld w;
        ASSERT_NE(RestartedJukebox::Instance(), nullptr);
        w.Quit();
        EXPECT_TRUE(RestartedJukebox::IsShuttingDown());
    }
    TestWorld w;
    EXPECT_FALSE(RestartedJukebox::IsShuttingDown());
    RestartedJukebox* fresh = RestartedJukebox::Instance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(w.FindObjectsOfType<RestartedJukebox>().size(), 1u);
}

TEST(MonoSingletonTest, CreatesOnePersistentInstanceNamedAfterTheClass) {
    TestWorld w;
    w.RegisterScene("S", [](World&) {});
    Jukebox* a = Jukebox::Instance();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->gameObject().Name(), "marimo::Jukebox (Singleton)");
    EXPECT_EQ(Jukebox::Instance(), a);
    w.LoadScene("S");
    w.StepFrames(1);
    EXPECT_EQ(Jukebox::Instance(), a);  // survived the scene load
}

TEST(MonoSingletonTest, FindsAnInstanceInTheSceneWithoutMakingItPersistent) {
    TestWorld w;
    auto& o = w.CreateObject("scene jukebox");
    auto& placed = o.AddComponent<PlacedJukebox>();
    EXPECT_EQ(PlacedJukebox::Instance(), &placed);
    EXPECT_FALSE(o.IsPersistent());
}

TEST(MonoSingletonTest, DestroyedOrQuitMeansShuttingDownForGoodWithAWarning) {
    TestWorld w;
    DoomedJukebox* a = DoomedJukebox::Instance();
    ASSERT_NE(a, nullptr);
    w.Destroy(&a->gameObject());
    w.StepFrames(1);
    EXPECT_TRUE(DoomedJukebox::IsShuttingDown());
    std::string warning;
    int token = Log::Subscribe([&](const std::string& m, const std::string&, LogType t) {
        if (t == LogType::Warning) warning = m;
    });
    EXPECT_EQ(DoomedJukebox::Instance(), nullptr);
    Log::Unsubscribe(token);
    EXPECT_EQ(warning, "[Singleton] Instance 'marimo::DoomedJukebox' already destroyed. Returning null.");

    ASSERT_NE(Reporter::Instance(), nullptr);
    w.Quit();
    EXPECT_TRUE(Reporter::IsShuttingDown());
    EXPECT_EQ(Reporter::Instance(), nullptr);
}

TEST(MonoSingletonTest, AnInstanceAskingForItselfWhileBeingMadeGetsItself) {
    TestWorld w;
    SelfAsking* made = SelfAsking::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->seenInAwake, made);
    EXPECT_EQ(w.FindObjectsOfType<SelfAsking>().size(), 1u);
    EXPECT_TRUE(made->gameObject().IsPersistent());
}

TEST(MonoSingletonTest, AClassWithItsOwnDestructionStepShutsDownOnlyOnQuit) {
    TestWorld w;
    OwnSteps* first = OwnSteps::Instance();
    w.Destroy(&first->gameObject());
    w.StepFrames(1);
    EXPECT_FALSE(OwnSteps::IsShuttingDown());
    OwnSteps* second = OwnSteps::Instance();  // the destroyed one is replaced
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->gameObject().Name(), "marimo::OwnSteps (Singleton)");
    w.Quit();
    EXPECT_EQ(second->quits, 1);
    EXPECT_TRUE(OwnSteps::IsShuttingDown());  // quitting counts even with its own quit step
    EXPECT_EQ(OwnSteps::Instance(), nullptr);
}

}  // namespace
}  // namespace marimo
