#pragma once
// Colour helpers.

#include <optional>

#include "platform/core/Color.h"

namespace marimo {

class ColorUtil {
public:
    // c with the given components replaced: Copy(c, {}, {}, {}, 0.5f) changes only alpha.
    static Color Copy(const Color& c, std::optional<float> r = std::nullopt, std::optional<float> g = std::nullopt,
                      std::optional<float> b = std::nullopt, std::optional<float> a = std::nullopt);
};

}  // namespace marimo
