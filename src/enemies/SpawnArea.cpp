#include "enemies/SpawnArea.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Format.h"
#include "platform/core/RandomSource.h"

namespace marimo {

namespace {

double FieldArea(const SpawnArea::Field& f) { return double(f.max.x - f.min.x) * double(f.max.y - f.min.y); }

// Area of the disc of radius r around c inside the field, by Simpson's rule over x of the chord
// lengths; close enough to size a bound.
double DiscInField(const SpawnArea::Field& f, glm::dvec2 c, double r) {
    if (r <= 0.0) return 0.0;
    const double x0 = std::max<double>(f.min.x, c.x - r);
    const double x1 = std::min<double>(f.max.x, c.x + r);
    if (x1 <= x0) return 0.0;
    auto chord = [&](double x) {
        const double dx = x - c.x;
        const double s = std::sqrt(std::max(0.0, r * r - dx * dx));
        return std::max(0.0, std::min<double>(f.max.y, c.y + s) - std::max<double>(f.min.y, c.y - s));
    };
    constexpr int kSteps = 400;  // even
    const double h = (x1 - x0) / kSteps;
    double sum = chord(x0) + chord(x1);
    for (int i = 1; i < kSteps; ++i) sum += chord(x0 + i * h) * (i % 2 ? 4.0 : 2.0);
    return sum * h / 3.0;
}

}  // namespace

SpawnArea::SpawnArea(float outRange, float inRange, Field field)
    : outRange_(outRange), inRange_(inRange), field_(field) {
    if (Problem()) return;
    const double worst = WorstExpectedDraws();
    const double bound = std::ceil(worst * std::log(1.0 / MISS_CHANCE));
    drawBound_ = std::isfinite(bound) ? static_cast<int>(std::clamp(bound, 1.0, double(MAX_DRAWS))) : MAX_DRAWS;
}

std::optional<std::string> SpawnArea::RingProblem(float outRange, float inRange) {
    if (!std::isfinite(outRange) || !std::isfinite(inRange)) return "the ring's radii must be finite";
    if (outRange < 0.0f || inRange < 0.0f) return "the ring's radii must not be negative";
    if (!(inRange > outRange)) return "inRange (the outer radius) must be greater than outRange (the inner radius)";
    return std::nullopt;
}

std::optional<std::string> SpawnArea::Problem() const {
    const glm::vec2 size = field_.max - field_.min;
    if (!std::isfinite(size.x) || !std::isfinite(size.y) || !(size.x > 0.0f) || !(size.y > 0.0f))
        return "the battlefield has no area";
    if (auto ring = RingProblem(outRange_, inRange_)) return ring;
    // Around the field's centre the farthest field point is a corner; nearer to any edge a
    // farther corner exists, so this is the one centre that decides.
    const float toCorner = glm::length(field_.max - field_.Center());
    if (outRange_ >= toCorner)
        return Format("the ring lies wholly outside the battlefield around its centre (outRange must be below the "
                      "centre's distance to the corners, {0:.2f})",
                      {toCorner});
    return std::nullopt;
}

bool SpawnArea::Fits(glm::vec2 point, glm::vec2 center) const {
    const glm::vec2 d = point - center;
    const float d2 = glm::dot(d, d);
    return d2 > outRange_ * outRange_ && d2 < inRange_ * inRange_;
}

double SpawnArea::FitArea(glm::vec2 center) const {
    const glm::dvec2 c(center);
    return std::max(0.0, DiscInField(field_, c, inRange_) - DiscInField(field_, c, std::max(0.0f, outRange_)));
}

double SpawnArea::ExpectedDraws(glm::vec2 center) const {
    const double area = FitArea(center);
    return area > 0.0 ? FieldArea(field_) / area : std::numeric_limits<double>::infinity();
}

double SpawnArea::WorstExpectedDraws() const {
    // The field is symmetric about both its axes: one quarter of it holds every case. A grid of
    // about 2 units with the edges and the corner included.
    const glm::vec2 c = field_.Center();
    const glm::vec2 half = field_.max - c;
    const int nx = std::max(1, int(std::ceil(half.x / 2.0f)));
    const int ny = std::max(1, int(std::ceil(half.y / 2.0f)));
    double worst = 0.0;
    for (int ix = 0; ix <= nx; ++ix)
        for (int iy = 0; iy <= ny; ++iy)
            worst = std::max(worst, ExpectedDraws(c + glm::vec2(half.x * ix / nx, half.y * iy / ny)));
    return worst;
}

SpawnArea::Draw SpawnArea::DrawPoint(glm::vec2 center, RandomSource& random) const {
    Draw draw;
    while (draw.draws < drawBound_) {
        ++draw.draws;
        const float x = random.Range(field_.min.x, field_.max.x);
        const float y = random.Range(field_.min.y, field_.max.y);
        if (Fits({x, y}, center)) {
            draw.point = glm::vec3(x, y, SPAWN_Z);
            break;
        }
    }
    return draw;
}

}  // namespace marimo
