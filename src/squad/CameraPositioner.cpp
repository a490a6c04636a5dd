/*
 * Eases the camera rig towards a point between the squad and the cursor. LateUpdate asks
 * TargetPosition for that point, which builds on GetAveragePosition, and covers a share of the
 * remaining distance.
 */
#include "squad/CameraPositioner.h"

#include <algorithm>

#include "combat/Actor.h"
#include "platform/core/ClassState.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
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
    // With the average at x = 10 and the cursor at x = 20, the target is x = 11.
    return glm::mix(average, cursor->transform().Position(), CURSOR_WEIGHT);
}

void CameraPositioner::LateUpdate() {
    // A factor of 5 and a 0.02 s frame cover 0.1 of the distance; the cap keeps a long frame from
    // overshooting the target.
    const float t = std::min(1.0f, _moveDampingFactor * Time::DeltaTime());
    transform().SetPosition(glm::mix(transform().Position(), TargetPosition(), t));
}

}  // namespace marimo
