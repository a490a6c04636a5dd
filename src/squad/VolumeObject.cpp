#include "squad/VolumeObject.h"

#include <glm/glm.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider2D.h"

namespace marimo {

void VolumeObject::OnTriggerStay2D(Collider2D& other) {
    GameObject* base = baseTransform.Get();
    Transform& node = base ? base->transform() : transform();
    // On the ground plane only: a lifted visual never pushes along z.
    const glm::vec3 away = node.Position() - other.transform().Position();
    node.Translate(glm::vec3(away.x, away.y, 0.0f) * volumePower * Time::DeltaTime());
}

}  // namespace marimo
