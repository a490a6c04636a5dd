/*
 * Exercises ObjectPool in a headless world with templates that the fixture registers. A key is set
 * up with Regist and its chained setters; Get hands out an idle instance or makes one, Return puts
 * it back, and Pooling fills the stock ahead of time. New instances pass through the
 * OnInstantiate, OnRelease and OnGet hooks in that order. The ObjectPoolKey component on each
 * instance tells Return which key it belongs to, so a template must carry one. The made counter
 * shows whether an instance was reused or created.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/testing/TestWorld.h"
#include "toolkit/ObjectPool.h"
#include "toolkit/ObjectPoolKey.h"

namespace marimo {
namespace {

struct PoolFixture : ::testing::Test {
    TestWorld world;
    std::vector<std::string> trace;
    GameObject* layer = nullptr;
    // Counts the instances made from the "ball" template and numbers their names.
    int made = 0;

    void SetUp() override {
        layer = &world.CreateObject("layer");
        // Away from the origin, so a reset to the layer can be told from a reset to the world's
        // origin.
        layer->transform().SetPosition({5, 5, 0});
        // The lambda captures the fixture, whose world member holds the template, so both live
        // equally long.
        world.RegisterTemplate("ball", [this](World& w) -> GameObject& {
            auto& o = w.CreateObject("ball" + std::to_string(made++));
            o.AddComponent<ObjectPoolKey>();
            return o;
        });
        // Lacks ObjectPoolKey on purpose, for the misuse test.
        world.RegisterTemplate("bare", [](World& w) -> GameObject& { return w.CreateObject("bare"); });
    }
};

TEST_F(PoolFixture, GetOnEmptyPoolCreatesOneInstanceThroughEveryHookInOrder) {
    ObjectPool pool(&layer->transform());
    pool.Regist("a")
        .SetPrefab({"ball"})
        .SetOnInstantiate([&](GameObject* o) {
            trace.push_back("instantiate");
            // Position and scale are spoiled here so that the later checks prove that the pool
            // resets them.
            o->transform().SetLocalPosition({9, 9, 9});
            o->transform().SetLocalScale({3, 3, 3});
            return o;
        })
        .SetOnRelease([&](GameObject* o) {
            // The position must already be zero when this hook runs, so the reset comes before
            // OnRelease.
            trace.push_back(o->transform().LocalPosition() == glm::vec3(0) ? "release(reset)" : "release(dirty)");
            return ObjectPool::DefaultOnRelease(o);
        })
        .SetOnGet([&](GameObject* o) {
            trace.push_back("get");
            return ObjectPool::DefaultOnGet(o);
        });
    GameObject* item = pool.Get("a");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(made, 1);
    // Even an instance made on demand goes through release before get, as if it had been idle
    // first.
    EXPECT_EQ(trace, (std::vector<std::string>{"instantiate", "release(reset)", "get"}));
    EXPECT_EQ(item->transform().Parent(), &layer->transform());
    EXPECT_EQ(item->transform().LocalScale(), glm::vec3(1));
    EXPECT_EQ(item->GetComponent<ObjectPoolKey>()->key, "a");
    EXPECT_TRUE(item->ActiveSelf());
}

TEST_F(PoolFixture, DefaultHooksSwitchOffOnReturnAndOnOnGet) {
    ObjectPool pool(&layer->transform());
    pool.Regist("a").SetPrefab({"ball"});
    GameObject* item = pool.Get("a");
    // Detached and moved, as a caller might leave it; Return has to bring it back under the layer.
    item->transform().SetParent(nullptr);
    item->transform().SetPosition({1, 2, 3});
    pool.Return(item);
    EXPECT_FALSE(item->ActiveSelf());
    EXPECT_EQ(item->transform().Position(), glm::vec3(5, 5, 0));  // the layer's origin
    // The same object comes back, so no second one was created.
    EXPECT_EQ(pool.Get("a"), item);
    EXPECT_TRUE(item->ActiveSelf());
}

TEST_F(PoolFixture, PoolingFillsOnlyUpToTheInitialCount) {
    ObjectPool pool(&layer->transform());
    auto& ctx = pool.Regist("a").SetPrefab({"ball"}).SetInitialPoolCount(5);
    pool.Pooling();
    EXPECT_EQ(made, 5);
    pool.Pooling();
    EXPECT_EQ(made, 5);
    // Takes three of the five idle instances and leaves two.
    for (int i = 0; i < 3; ++i) pool.Get("a");
    EXPECT_EQ(ctx.IdleCount(), 2);
    pool.Pooling();
    // Only the missing three are made: 5 + 3 = 8. Instances in use do not count towards the target
    // of 5.
    EXPECT_EQ(made, 8);
    EXPECT_EQ(ctx.IdleCount(), 5);
}

TEST_F(PoolFixture, RegistOfExistingKeyKeepsSettingsAndIdleInstances) {
    ObjectPool pool(&layer->transform());
    pool.Regist("a").SetPrefab({"ball"}).SetInitialPoolCount(2);
    pool.Pooling();
    // Regist on a known key acts as a lookup and returns the existing context.
    auto& again = pool.Regist("a");
    EXPECT_EQ(again.InitialPoolCount, 2);
    EXPECT_EQ(again.Prefab.name, "ball");
    EXPECT_EQ(again.IdleCount(), 2);
    EXPECT_TRUE(pool.ContainsKey("a"));
    EXPECT_FALSE(pool.ContainsKey("b"));
}

TEST_F(PoolFixture, MisuseGetsClearErrorsAndChangesNothing) {
    ObjectPool pool(&layer->transform());
    pool.Regist("a").SetPrefab({"ball"});
    pool.Regist("bare").SetPrefab({"bare"});
    try {
        pool.Get("zzz");
        FAIL();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "'zzz' is not registered");
    }
    EXPECT_THROW(pool.Get("bare"), std::invalid_argument);  // template without ObjectPoolKey
    auto& stray = world.CreateObject("stray");
    // Without an ObjectPoolKey the pool cannot tell where the object belongs.
    EXPECT_THROW(pool.Return(&stray), std::invalid_argument);
    // Now there is a key, but one this pool does not know, so the error type changes.
    stray.AddComponent<ObjectPoolKey>().key = "nope";
    try {
        pool.Return(&stray);
        FAIL();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "'nope' is not registered");
    }

    // A second return of an idle instance is refused: two Gets must never share one object.
    GameObject* item = pool.Get("a");
    pool.Return(item);
    EXPECT_THROW(pool.Return(item), std::logic_error);
    // The refused return must not have added a second entry for the same object.
    EXPECT_EQ(pool.Regist("a").IdleCount(), 1);
    GameObject* first = pool.Get("a");
    GameObject* second = pool.Get("a");
    EXPECT_NE(first, second);
}

TEST_F(PoolFixture, InstancesDestroyedWhileIdleAreSkipped) {
    ObjectPool pool(&layer->transform());
    pool.Regist("a").SetPrefab({"ball"});
    GameObject* item = pool.Get("a");
    pool.Return(item);
    world.Destroy(item);
    // Destruction takes effect at the end of a frame, so the idle entry is stale from here on.
    world.StepFrames(1);
    GameObject* fresh = pool.Get("a");
    ASSERT_NE(fresh, nullptr);
    // The stale entry is passed over and a second ball is made.
    EXPECT_EQ(made, 2);
}

TEST_F(PoolFixture, AnIdleInstanceMarkedForDestructionIsNeverHandedOut) {
    ObjectPool pool(&layer->transform());
    auto& ctx = pool.Regist("a").SetPrefab({"ball"}).SetInitialPoolCount(2);
    pool.Pooling();
    GameObject* doomed = pool.Get("a");
    // The instance returned last is the first that Get would hand out, which makes it the one to
    // test.
    pool.Return(doomed);  // on top of the stack
    world.Destroy(doomed);  // freed only at the end of the frame
    // The count already leaves out the marked instance, though the object still exists.
    EXPECT_EQ(ctx.IdleCount(), 1);
    GameObject* handed = pool.Get("a");
    EXPECT_NE(handed, doomed);
    EXPECT_FALSE(handed->IsPendingDestroy());
    pool.Pooling();
    // The last Get emptied the stock, so Pooling makes two more, which brings made from 2 to 4.
    EXPECT_EQ(ctx.IdleCount(), 2);
    EXPECT_EQ(made, 4);  // the doomed one is replaced, not counted
}

TEST_F(PoolFixture, HookResultsAreWhatEntersThePoolAndWhatTheCallerReceives) {
    struct Marker : Component {};
    ObjectPool pool(&layer->transform());
    GameObject* released = nullptr;
    pool.Regist("a")
        .SetPrefab({"ball"})
        .SetOnInstantiate([](GameObject* o) {
            // Added in OnInstantiate, so finding a Marker through Get shows that the hook's result
            // is what was pooled.
            o->AddComponent<Marker>();
            return o;
        })
        .SetOnGet([](GameObject* o) { return o; })  // no switch-on: the result is taken as it is
        .SetOnRelease([&](GameObject* o) {
            released = o;
            // The cast gives the lambda the pointer return type of the hook. The null must not
            // reach the caller or the pool.
            return static_cast<GameObject*>(nullptr);  // ignored
        });
    // The typed Get fetches the instance and returns the asked component on it.
    Marker* marker = pool.Get<Marker>("a");
    ASSERT_NE(marker, nullptr);
    GameObject* item = &marker->gameObject();
    EXPECT_EQ(released, item);
    EXPECT_TRUE(item->ActiveSelf());  // the custom OnRelease did not switch it off
    // Parent, rotation and scale are all changed, so the checks after Return cover each reset on
    // its own.
    item->transform().SetParent(nullptr);
    item->transform().SetLocalRotation(glm::angleAxis(1.0f, glm::vec3(0, 0, 1)));
    item->transform().SetLocalScale({2, 2, 2});
    pool.Return(item);
    EXPECT_EQ(item->transform().Parent(), &layer->transform());
    // glm::quat takes w first, so this is the identity rotation.
    EXPECT_EQ(item->transform().LocalRotation(), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(item->transform().LocalScale(), glm::vec3(1));
    EXPECT_EQ(pool.Get<ObjectPoolKey>("a")->key, "a");
}

TEST_F(PoolFixture, GetOfAMissingComponentGivesNullAndKeepsTheInstance) {
    struct Absent : Component {};
    ObjectPool pool(&layer->transform());
    auto& ctx = pool.Regist("a").SetPrefab({"ball"});
    // The null result gives the caller no handle to return, so the pool has to take the instance
    // back itself.
    EXPECT_EQ(pool.Get<Absent>("a"), nullptr);
    ASSERT_EQ(ctx.IdleCount(), 1);  // back in the pool, not lost
    // It went through the normal release, so it is switched off like other idle instances.
    EXPECT_FALSE(ctx.Pool.back()->ActiveSelf());
    EXPECT_NE(pool.Get<ObjectPoolKey>("a"), nullptr);
    // The second Get reused the instance from the failed one.
    EXPECT_EQ(made, 1);
}

TEST_F(PoolFixture, BadSetUpIsRefusedWithAnErrorNamingTheKey) {
    ObjectPool pool(&layer->transform());
    pool.Regist("b").SetPrefab({"ball"});
    // The cases run in order on one pool and build on each other: the first ones register "a"
    // before their hook is refused, so the "no template" case finds a known key without a prefab.
    struct Case {
        const char* what;
        std::function<void()> action;
        std::string message;
    } cases[] = {
        {"empty OnGet", [&] { pool.Regist("a").SetOnGet(nullptr); }, "ObjectPool: the OnGet hook of key 'a' is empty"},
        {"empty OnRelease", [&] { pool.Regist("a").SetOnRelease({}); },
         "ObjectPool: the OnRelease hook of key 'a' is empty"},
        {"empty OnInstantiate", [&] { pool.Regist("a").SetOnInstantiate({}); },
         "ObjectPool: the OnInstantiate hook of key 'a' is empty"},
        {"no template", [&] { pool.Get("a"); }, "ObjectPool: key 'a' has no template (SetPrefab was not called)"},
        {"null from OnInstantiate",
         [&] {
             // A null from the hook is caught when the instance is made, not when the hook is set.
             pool.Regist("n").SetPrefab({"ball"}).SetOnInstantiate([](GameObject*) -> GameObject* { return nullptr; });
             pool.Get("n");
         },
         "ObjectPool: the OnInstantiate hook of key 'n' gave back null"},
        {"another key's instance from OnInstantiate",
         [&] {
             // The hook gives back an instance carrying key "b", which would later be returned to
             // the wrong stock.
             pool.Regist("x").SetPrefab({"ball"}).SetOnInstantiate([&](GameObject*) { return pool.Get("b"); });
             pool.Get("x");
         },
         "ObjectPool::Get: the OnInstantiate hook of key 'x' gave back an instance of another key"},
    };
    for (const Case& c : cases) {
        try {
            c.action();
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const std::exception& e) {
            // Catching std::exception lets one loop cover errors of different types; only the text
            // is compared.
            EXPECT_EQ(std::string(e.what()), c.message) << c.what;
        }
    }
    // The refused hooks left the defaults in place: an instance is switched on and off as usual.
    pool.Regist("a").SetPrefab({"ball"});
    GameObject* item = pool.Get("a");
    EXPECT_TRUE(item->ActiveSelf());
    pool.Return(item);
    EXPECT_FALSE(item->ActiveSelf());
}

}  // namespace
}  // namespace marimo
