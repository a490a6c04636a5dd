/*
 * Checks that ColorUtil::Copy keeps each component passed as nullopt or left out.
 */
#include "toolkit/ColorUtil.h"

#include <gtest/gtest.h>

namespace marimo {
namespace {

TEST(ColorUtilTest, CopyReplacesOnlyTheGivenComponents) {
    const Color c{0.1f, 0.2f, 0.3f, 0.4f};
    EXPECT_EQ(ColorUtil::Copy(c, std::nullopt, std::nullopt, std::nullopt, 0.5f), (Color{0.1f, 0.2f, 0.3f, 0.5f}));
    EXPECT_EQ(ColorUtil::Copy(c), c);
    // A given 0 counts as a value: blue becomes 0 while green stays 0.2.
    EXPECT_EQ(ColorUtil::Copy(c, 1.0f, std::nullopt, 0.0f), (Color{1.0f, 0.2f, 0.0f, 0.4f}));
    EXPECT_EQ(ColorUtil::Copy(c, 0.0f, 0.0f, 0.0f, 0.0f), Color::Clear());
}

}  // namespace
}  // namespace marimo
