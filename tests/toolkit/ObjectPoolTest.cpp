#include <gtest/gtest.h>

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
    int made = 0;

    void SetUp() override {
        layer = &world.CreateObject("layer");
        layer->transform().SetPosition({5, 5, 0});
        world.RegisterTemplate("ball", [this](World& w) -> GameObject& {
            auto& o = w.CreateObject("ball" + std::to_string(made++));
            o.AddComponent<ObjectPoolKey>();
            return o;
        });
        world.RegisterTemplate("bare", [](World& w) -> GameObject& { return w.CreateObject("bare"); });
    }
};

TEST_F(PoolFixture, GetOnEmptyPoolCreatesOneInstanceThroughEveryHookInOrder) {
    ObjectPool pool(&layer->transform());
    pool.Regist("a")
        .SetPrefab({"ball"})
        .SetOnInstantiate([&](GameObject* o) {
            trace.push_back("instantiate");
            o->transform().SetLocalPosition({9, 9, 9});
            o->transform().SetLocalScale({3, 3, 3});
            return o;
        })
        .SetOnRelease([&](GameObject* o) {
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
    item->transform().SetParent(nullptr);
    item->transform().SetPosition({1, 2, 3});
    pool.Return(item);
    EXPECT_FALSE(item->ActiveSelf());
    EXPECT_EQ(item->transform().Position(), glm::vec3(5, 5, 0));  // the layer's origin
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
    for (int i = 0; i < 3; ++i) pool.Get("a");
    EXPECT_EQ(ctx.IdleCount(), 2);
    pool.Pooling();
    EXPECT_EQ(made, 8);
    EXPECT_EQ(ctx.IdleCount(), 5);
}

TEST_F(PoolFixture, RegistOfExistingKeyKeepsSettingsAndIdleInstances) {
    ObjectPool pool(&layer->transform());
    pool.Regist("a").SetPrefab({"ball"}).SetInitialPoolCount(2);
    pool.Pooling();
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
    EXPECT_THROW(pool.Return(&stray), std::invalid_argument);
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
    world.StepFrames(1);
    GameObject* fresh = pool.Get("a");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(made, 2);
}

}  // namespace
}  // namespace marimo
