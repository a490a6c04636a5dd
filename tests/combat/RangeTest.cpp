/*
 * Tests a containment check around an object: a point is inside when its plain 3D distance is
 * below the radius, and a point on the border is outside. The table of cases runs each in a world
 * of its own.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <limits>

#include "combat/Range.h"
#include "platform/testing/TestWorld.h"

namespace marimo {
namespace {

struct RangeCase {
    float radius;
    // An offset from the object, not a place in the world; the test adds the object's position.
    glm::vec3 point;
    bool inside;
};
// Readable test names instead of the bytes of the case.
void PrintTo(const RangeCase& c, std::ostream* os) { *os << "radius " << c.radius << " at (" << c.point.x << ", " << c.point.y << ", " << c.point.z << ")"; }

class RangeCases : public ::testing::TestWithParam<RangeCase> {};

TEST_P(RangeCases, ContainmentAroundTheObject) {
    TestWorld world;
    GameObject& object = world.CreateObject("range");
    // Away from the origin, so a check that ignored the object's position would fail.
    object.transform().SetPosition({1, 1, 0});
    auto& range = object.AddComponent<Range>();
    range.range = GetParam().radius;
    EXPECT_EQ(range.IsInRange(glm::vec3(1, 1, 0) + GetParam().point), GetParam().inside);
}

constexpr float kInf = std::numeric_limits<float>::infinity();

// Since the border is outside, a radius of 0 does not even contain its own centre. Negative
// infinity contains the far point just as positive infinity does.
INSTANTIATE_TEST_SUITE_P(Cases, RangeCases,
                         ::testing::Values(RangeCase{2.0f, {2, 0, 0}, false}, RangeCase{2.0f, {1.99f, 0, 0}, true},
                                           RangeCase{2.0f, {0, 0, 2.5f}, false},  // 3D distance
                                           RangeCase{0.0f, {0, 0, 0}, false}, RangeCase{kInf, {1e6f, 0, 0}, true},
                                           RangeCase{-kInf, {1e6f, 0, 0}, true}));

TEST(RangeTest, DistanceIsPlain3D) {
    TestWorld world;
    auto& range = world.CreateObject("range").AddComponent<Range>();
    range.range = std::numeric_limits<float>::infinity();
    EXPECT_FLOAT_EQ(range.DistanceFrom({3, 4, 0}), 5.0f);
    auto& other = world.CreateObject("other").AddComponent<Range>();
    other.transform().SetPosition({0, 0, 1.5f});
    EXPECT_TRUE(range.IsInRange(other));
}

}  // namespace
}  // namespace marimo
