#pragma once
// A fading ribbon behind a moving object. Each frame (LateUpdate) the object's position is
// recorded when it has moved at least `minVertexDistance`; points older than `time` seconds of
// game time drop off. The ribbon runs from the object (start width and colour) to the oldest
// point (end width and colour), facing the camera.
//
// With autodestruct on, the object removes itself once no point is left and it has not
// emitted for `time` seconds (a shot's trail left behind to fade).

#include <deque>
#include <memory>

#include <glm/glm.hpp>

#include "platform/core/Color.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"

namespace marimo {

struct TrailPoint {
    glm::vec3 position{0.0f};
    double birth = 0.0;  // game time
};

// The ribbon's look and pace: the designer's values, which a data reader fills and the
// component takes whole.
struct TrailRendererDef {
    float time = 0.5f;        // seconds a point lives
    float startWidth = 0.2f;  // world units at the object
    float endWidth = 0.0f;    // world units at the tail
    Color startColor = Color::White();
    Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
    float minVertexDistance = 0.05f;  // world units between two recorded points
};

class TrailRenderer : public Renderer, public TrailRendererDef {
public:
    using Def = TrailRendererDef;

    // --- editor fields ------------------------------------------------------------------
    std::shared_ptr<Sprite> sprite;  // optional texture along the ribbon

    bool Emitting() const { return emitting_; }
    void SetEmitting(bool emitting);
    bool Autodestruct() const { return autodestruct_; }
    void SetAutodestruct(bool autodestruct) { autodestruct_ = autodestruct; }
    // Forgets every point.
    void Clear();

    int PositionCount() const { return static_cast<int>(points_.size()); }
    const std::deque<TrailPoint>& Points() const { return points_; }
    // 0 at the head, 1 at the end of a point's life.
    float Age01(const TrailPoint& point) const;
    // The colour a point is drawn with now.
    Color ColorOf(const TrailPoint& point) const;

    void Render(Graphics& graphics, const Camera& camera) override;

protected:
    void Start() override;
    void LateUpdate() override;

private:
    double Now() const;
    void Prune();
    void Record(const glm::vec3& p);

    std::deque<TrailPoint> points_;
    double lastActive_ = 0.0;
    glm::vec3 lastPoint_{0.0f};  // where the newest point was recorded, even once it faded
    bool hasLastPoint_ = false;
    bool emitting_ = true;
    bool autodestruct_ = false;
};

}  // namespace marimo
