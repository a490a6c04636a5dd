/*
 * Moves the camera rig once per LateUpdate in three steps: find the target from squad and cursor,
 * go part of the way there, then clamp the result to the field. Clamping comes last, so the
 * smoothing cannot carry the view past the edge.
 */
#include "squad/CameraPositioner.h"

#include <algorithm>

#include "combat/Actor.h"
#include "platform/core/ClassState.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Plane.h"
#include "squad/PlayerCursor.h"

namespace marimo {

struct CameraPositionerStatics {
    static void Reset() { CameraPositioner::current_.Reset(); }
};
static const ClassReset cameraPositionerReset([] { CameraPositionerStatics::Reset(); });

void CameraPositioner::OnEnable() {
    current_ = this;
}

void CameraPositioner::OnDisable() {
    current_.Reset();
}

glm::vec3 CameraPositioner::GetAveragePosition() {
    glm::vec3 sum(0.0f);
    int count = 0;
    for (Actor* actor : Actor::CurrentActiveInstances()) {
        if (actor->Team() != Team::Player) continue;
        sum += actor->transform().Position();
        ++count;
    }
    return count > 0 ? sum / static_cast<float>(count) : glm::vec3(0.0f);
}

glm::vec3 CameraPositioner::TargetPosition() {
    const glm::vec3 average = GetAveragePosition();
    PlayerCursor* cursor = PlayerCursor::Current();
    // Without a cursor the squad alone is followed.
    if (!cursor) return average;
    // With the squad's average at x 0 and the cursor at x 10, the target is x 1.
    return glm::mix(average, cursor->transform().Position(), CURSOR_WEIGHT);
}

glm::vec3 CameraPositioner::KeepViewInField(glm::vec3 position) const {
    if (!(fieldMax.x > fieldMin.x && fieldMax.y > fieldMin.y)) return position;
    Camera* camera = GetComponentInChildren<Camera>();
    if (!camera) camera = Camera::Main();
    if (!camera) return position;
    const glm::vec4 r = camera->PixelRect();
    if (!(r.z > 0.0f && r.w > 0.0f)) return position;
    // The view's ground rectangle, relative to the rig: the camera tilts about x only, so two
    // opposite corners span it.
    const glm::vec3 here = transform().Position();
    const Plane ground = Plane::Ground();
    glm::vec2 corner[2];
    const glm::vec2 screen[2] = {{r.x, r.y}, {r.x + r.z, r.y + r.w}};
    for (int i = 0; i < 2; ++i) {
        const Ray ray = camera->ScreenPointToRay(screen[i]);
        float enter = 0.0f;
        if (!ground.Raycast(ray, enter)) return position;
        // Kept relative to the rig, so the offsets also hold for another position as long as the
        // camera moves with the rig and keeps its tilt.
        corner[i] = glm::vec2(ray.GetPoint(enter)) - glm::vec2(here);
    }
    const glm::vec2 lo = glm::min(corner[0], corner[1]);
    const glm::vec2 hi = glm::max(corner[0], corner[1]);
    for (int i = 0; i < 2; ++i) {
        const float least = fieldMin[i] - lo[i];
        const float most = fieldMax[i] - hi[i];
        // A field of -20 to 20 and a view reaching 8 to either side allow -12 to 12, so 15 becomes
        // 12. A field of -5 to 5 gives 3 and -3, out of order, and the middle, 0, is taken.
        position[i] = least <= most ? std::clamp(position[i], least, most) : (least + most) * 0.5f;
    }
    return position;
}

void CameraPositioner::LateUpdate() {
    // A factor of 5 and a 0.02 second frame move the rig a tenth of the way; the cap stops a long
    // frame from overshooting.
    const float t = std::min(1.0f, _moveDampingFactor * Time::DeltaTime());
    transform().SetPosition(KeepViewInField(glm::mix(transform().Position(), TargetPosition(), t)));
}

}  // namespace marimo
