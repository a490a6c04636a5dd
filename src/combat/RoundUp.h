#pragma once
// Every scaling of damage, health or attack rounds up: the smallest whole number not below the
// product, computed in single precision with the int converted to float first. Doing it in
// double would turn 1.1f x 10 (11.0000002 in double, exactly 11 in float) into 12.

#include <cmath>
#include <limits>

namespace marimo {

inline int RoundUpToInt(float product) {
    if (std::isnan(product)) return 0;
    // Saturate instead of overflowing the conversion on absurd factors.
    if (product >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (product <= static_cast<float>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(std::ceil(product));
}

inline int RoundUp(float factor, int value) {
    const float product = factor * static_cast<float>(value);
    return RoundUpToInt(product);
}

}  // namespace marimo
