/*
 * Checks random picks and element visits over standard containers. GetRandom draws from the global
 * Random, so a test that needs the same draws again must seed it first, and an empty container
 * yields the element type's empty value.
 */
#include "toolkit/CollectionUtil.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Random.h"

namespace marimo {
namespace {

TEST(CollectionUtilTest, GetRandomOfAnEmptyListIsTheEmptyValue) {
    EXPECT_EQ(CollectionUtil::GetRandom(std::vector<int>{}), 0);
    EXPECT_EQ(CollectionUtil::GetRandom(std::vector<std::string>{}), "");
    EXPECT_EQ(CollectionUtil::GetRandom(std::vector<std::shared_ptr<int>>{}), nullptr);
    EXPECT_EQ(CollectionUtil::GetRandom(std::vector<int*>{}), nullptr);
}

TEST(CollectionUtilTest, GetRandomOfOneElementIsAlwaysThatElement) {
    const std::vector<std::string> one{"only"};
    for (int i = 0; i < 20; ++i) EXPECT_EQ(CollectionUtil::GetRandom(one), "only");
}

TEST(CollectionUtilTest, GetRandomCoversEveryElementAndFollowsTheGlobalSeed) {
    // A list has no random access, so GetRandom may not rely on indexing.
    const std::list<int> values{3, 1, 4, 1, 5, 9};  // any sized sequence
    Random::Seed(99);
    std::vector<int> drawn;
    for (int i = 0; i < 200; ++i) drawn.push_back(CollectionUtil::GetRandom(values));
    // The six elements hold 1 twice, so the set of draws has five members.
    EXPECT_EQ(std::set<int>(drawn.begin(), drawn.end()), (std::set<int>{1, 3, 4, 5, 9}));
    // Seeding again must replay the same 200 picks in the same order.
    Random::Seed(99);
    for (int v : drawn) EXPECT_EQ(CollectionUtil::GetRandom(values), v);
}

TEST(CollectionUtilTest, ForeachVisitsEveryElementInOrder) {
    std::vector<int> values{1, 2, 3};
    std::string seen;
    CollectionUtil::Foreach(values, [&](int v) { seen += std::to_string(v); });
    EXPECT_EQ(seen, "123");
    // Taking int& lets the callback change the container's own elements.
    CollectionUtil::Foreach(values, [](int& v) { v *= 10; });
    EXPECT_EQ(values, (std::vector<int>{10, 20, 30}));
    int calls = 0;
    CollectionUtil::Foreach(std::vector<int>{}, [&](int) { ++calls; });
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace marimo
