/*
 * Builds a new colour, taking c's component wherever none is given; a given 0 still counts.
 */
#include "toolkit/ColorUtil.h"

namespace marimo {

Color ColorUtil::Copy(const Color& c, std::optional<float> r, std::optional<float> g, std::optional<float> b,
                      std::optional<float> a) {
    return Color{r.value_or(c.r), g.value_or(c.g), b.value_or(c.b), a.value_or(c.a)};
}

}  // namespace marimo
