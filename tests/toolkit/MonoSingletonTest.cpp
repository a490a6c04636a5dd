#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/testing/TestWorld.h"
#include "toolkit/MonoSingleton.h"

namespace marimo {

struct Jukebox : MonoSingleton<Jukebox> {};
struct Reporter : MonoSingleton<Reporter> {};

namespace {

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
    auto& placed = o.AddComponent<Jukebox>();
    EXPECT_EQ(Jukebox::Instance(), &placed);
    EXPECT_FALSE(o.IsPersistent());
}

TEST(MonoSingletonTest, DestroyedOrQuitMeansShuttingDownForGoodWithAWarning) {
    TestWorld w;
    Jukebox* a = Jukebox::Instance();
    w.Destroy(&a->gameObject());
    w.StepFrames(1);
    EXPECT_TRUE(Jukebox::IsShuttingDown());
    std::string warning;
    int token = Log::Subscribe([&](const std::string& m, const std::string&, LogType t) {
        if (t == LogType::Warning) warning = m;
    });
    EXPECT_EQ(Jukebox::Instance(), nullptr);
    Log::Unsubscribe(token);
    EXPECT_EQ(warning, "[Singleton] Instance 'marimo::Jukebox' already destroyed. Returning null.");

    ASSERT_NE(Reporter::Instance(), nullptr);
    w.Quit();
    EXPECT_TRUE(Reporter::IsShuttingDown());
    EXPECT_EQ(Reporter::Instance(), nullptr);
}

}  // namespace
}  // namespace marimo
