#include "presentation/AutoRotator.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace marimo {

void AutoRotator::Awake() { r = Random::Range(0.0f, 360.0f); }

void AutoRotator::Update() {
    // Kept within one turn so a long run loses no precision; the rotation is the same.
    r = std::fmod(r + _torque * Time::DeltaTime(), 360.0f);
    transform().SetLocalRotation(glm::angleAxis(glm::radians(r), glm::vec3(0.0f, 0.0f, 1.0f)));
}

}  // namespace marimo
