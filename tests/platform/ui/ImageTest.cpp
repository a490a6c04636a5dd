/*
 * Checks the triangles an image builds for its rectangle by measuring them, so the tests do not
 * depend on how the shape is cut up or in what order the points come. Filled images must cover the
 * requested share, starting from the right edge or side, while a simple image covers everything.
 * The fill amount itself is checked for values outside 0 to 1.
 */
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "UITestSupport.h"

namespace marimo {
namespace {

// Sums half the cross product of each three points, taking the absolute value so winding does not
// matter. Overlapping triangles count twice. Writing the bound as i + 2 keeps an empty list from
// wrapping the unsigned size.
float Area(const std::vector<glm::vec2>& tris) {
    float a = 0.0f;
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        glm::vec2 u = tris[i + 1] - tris[i], v = tris[i + 2] - tris[i];
        a += std::abs(u.x * v.y - u.y * v.x) * 0.5f;
    }
    return a;
}

// Starts inside out so the first point sets both ends; an empty mesh leaves xMin above xMax.
struct Bounds {
    float xMin = INFINITY, xMax = -INFINITY;
};

Bounds XBounds(const std::vector<glm::vec2>& tris) {
    Bounds b;
    for (auto p : tris) b.xMin = std::min(b.xMin, p.x), b.xMax = std::max(b.xMax, p.x);
    return b;
}

// A quarter of 400 units is 100, so from the left it spans -200 to -100 and from the right 100 to
// 200.
TEST(ImageTest, HorizontalFillCoversItsShareFromTheOrigin) {
    uitest::UIWorld ui;
    Image& image = UIFactory::CreateImage(ui.Root(), "Bar", "gauge_fill", {}, {400, 50});
    image.SetType(Image::Type::Filled);
    image.SetFillMethod(Image::FillMethod::Horizontal);
    const UIRect rect{-200, -25, 400, 50};
    struct Case {
        Image::FillOrigin origin;
        float fill, xMin, xMax;
    } cases[] = {
        {Image::FillOrigin::Left, 0.25f, -200, -100}, {Image::FillOrigin::Left, 1.0f, -200, 200},
        {Image::FillOrigin::Right, 0.25f, 100, 200},  {Image::FillOrigin::Right, 0.5f, 0, 200},
    };
    // Reused for every build, so BuildMesh has to replace the old triangles: leftovers would add
    // to the area and make the final zero fill non-empty.
    std::vector<glm::vec2> mesh;
    for (const Case& c : cases) {
        image.SetFillOrigin(c.origin);
        image.SetFillAmount(c.fill);
        image.BuildMesh(rect, mesh);
        EXPECT_NEAR(Area(mesh), 400 * 50 * c.fill, 1e-2f);
        EXPECT_NEAR(XBounds(mesh).xMin, c.xMin, 1e-3f);
        EXPECT_NEAR(XBounds(mesh).xMax, c.xMax, 1e-3f);
    }
    image.SetFillAmount(0.0f);
    image.BuildMesh(rect, mesh);
    EXPECT_TRUE(mesh.empty());
}

// The area matches the fill only because these shares are multiples of 45 degrees, measured from
// the middle of a side. For 0.125 the sweep is a triangle of 50 * 50 / 2 = 1250, an eighth of
// 10000; a share such as 0.1 would not match this way.
TEST(ImageTest, RadialFillSweepsItsShareOfASquare) {
    uitest::UIWorld ui;
    Image& image = UIFactory::CreateImage(ui.Root(), "Cooldown", "white", {}, {100, 100});
    image.SetType(Image::Type::Filled);
    image.SetFillMethod(Image::FillMethod::Radial360);
    const UIRect square{-50, -50, 100, 100};
    std::vector<glm::vec2> mesh;
    for (auto origin : {Image::FillOrigin::Top, Image::FillOrigin::Bottom, Image::FillOrigin::RadialLeft})
        for (bool clockwise : {true, false})
            for (float fill : {0.125f, 0.25f, 0.375f, 0.5f, 0.75f, 1.0f}) {
                image.SetFillOrigin(origin);
                image.SetFillClockwise(clockwise);
                image.SetFillAmount(fill);
                image.BuildMesh(square, mesh);
                EXPECT_NEAR(Area(mesh), 100 * 100 * fill, 0.5f) << fill;
            }
    // From the top, clockwise, a quarter is the top-right quadrant.
    image.SetFillOrigin(Image::FillOrigin::Top);
    // Area alone cannot tell a clockwise sweep from its mirror image, so this case checks where
    // the points lie.
    image.SetFillClockwise(true);
    image.SetFillAmount(0.25f);
    image.BuildMesh(square, mesh);
    for (auto p : mesh) EXPECT_TRUE(p.x >= -1e-3f && p.y >= -1e-3f) << p.x << "," << p.y;
}

TEST(ImageTest, FillAmountIsClampedAndNaNIsEmpty) {
    uitest::UIWorld ui;
    Image& image = UIFactory::CreateImage(ui.Root(), "Bar", "gauge_fill", {}, {10, 10});
    struct Case {
        float in, out;
    } cases[] = {{0.3f, 0.3f}, {-2, 0}, {7, 1}, {std::numeric_limits<float>::quiet_NaN(), 0},
                 {std::numeric_limits<float>::infinity(), 1}};
    for (const Case& c : cases) {
        image.SetFillAmount(c.in);
        EXPECT_FLOAT_EQ(image.FillAmount(), c.out) << c.in;
    }
}

// The type is left as created. A fill of 0.1 would give 20 if it counted, but the full 10 * 20 =
// 200 is expected.
TEST(ImageTest, SimpleImageIgnoresTheFillAmount) {
    uitest::UIWorld ui;
    Image& image = UIFactory::CreateImage(ui.Root(), "Icon", "icon_gold", {}, {10, 10});
    image.SetFillAmount(0.1f);
    std::vector<glm::vec2> mesh;
    image.BuildMesh({0, 0, 10, 20}, mesh);
    EXPECT_NEAR(Area(mesh), 200.0f, 1e-4f);
}

}  // namespace
}  // namespace marimo
