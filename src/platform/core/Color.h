#pragma once
// An RGBA colour with float components in 0..1.

namespace marimo {

struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    friend constexpr bool operator==(const Color&, const Color&) = default;
};

}  // namespace marimo
