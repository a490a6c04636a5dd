#pragma once
// Where enemies appear: points of the battlefield rectangle (battlefield.json's centre and
// size, the one place the field's size lives; z = 0) that lie in a ring around a centre, farther
// than `outRange` and nearer than `inRange`. Points are drawn uniformly over the rectangle and kept when they fit, so the
// expected number of draws is the rectangle's area over the area of the ring's part inside it.
//
// Drawing is bounded: DrawBound() draws at most, chosen so that even at the worst centre the
// cursor can reach (anywhere in the rectangle) a spawn finds no point less than once in a
// million, and never above MAX_DRAWS. A plain value; main thread only (it draws from the given random source).

#include <optional>
#include <string>

#include <glm/glm.hpp>

namespace marimo {

class RandomSource;

class SpawnArea {
public:
    // The battlefield rectangle, world units.
    struct Field {
        glm::vec2 min{0.0f};
        glm::vec2 max{0.0f};
        static Field Around(glm::vec2 center, glm::vec2 size) { return {center - size * 0.5f, center + size * 0.5f}; }
        glm::vec2 Center() const { return (min + max) * 0.5f; }
    };
    static constexpr float SPAWN_Z = 0.0f;
    // The chance that a spawn at the worst centre finds no point within the bound.
    static constexpr double MISS_CHANCE = 1e-6;
    // However thin the ring, one spawn never costs more draws than this (about a millisecond).
    static constexpr int MAX_DRAWS = 100000;

    SpawnArea() = default;
    // The ring outRange < d < inRange over the field. Checks nothing: see Problem().
    SpawnArea(float outRange, float inRange, Field field);

    float OutRange() const { return outRange_; }
    float InRange() const { return inRange_; }
    const Field& Area() const { return field_; }

    // Why this ring cannot serve as a spawn ring, or empty when it can: a field with no area, a
    // negative or non-finite radius, inRange not above outRange, or a ring that misses the rectangle around some point
    // of it (outRange at or beyond the distance from the centre of the field to its corners).
    std::optional<std::string> Problem() const;
    // The part of Problem() that needs no field: the radii alone.
    static std::optional<std::string> RingProblem(float outRange, float inRange);

    bool Fits(glm::vec2 point, glm::vec2 center) const;
    // Area of the ring's part inside the rectangle, for a ring around `center`.
    double FitArea(glm::vec2 center) const;
    // Expected draws for one point (infinite when nothing fits).
    double ExpectedDraws(glm::vec2 center) const;
    // The largest ExpectedDraws over centres anywhere in the rectangle.
    double WorstExpectedDraws() const;
    // The most draws one spawn makes; 1 ... MAX_DRAWS.
    int DrawBound() const { return drawBound_; }

    struct Draw {
        std::optional<glm::vec3> point;  // none when the bound ran out
        int draws = 0;
    };
    // Draws until a point fits or the bound runs out.
    Draw DrawPoint(glm::vec2 center, RandomSource& random) const;

private:
    float outRange_ = 0.0f;
    float inRange_ = 0.0f;
    Field field_;
    int drawBound_ = 1;
};

}  // namespace marimo
