#include "combat/HomingProjectile.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "combat/Actor.h"
#include "combat/Damage.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/TrailRenderer.h"

namespace marimo {

namespace {
glm::vec2 XY(const glm::vec3& v) { return {v.x, v.y}; }
// Where a lifted point is drawn, as the facing sees it: its height shown as a rise on the screen.
glm::vec2 Drawn(const glm::vec3& v) { return {v.x, v.y + HeightOf(v)}; }
}  // namespace

void HomingProjectile::ReceiveDamageTo(marimo::Damage& damage, Actor* actor) { damage.ReceiveTo(actor); }

float HomingProjectile::Progress01() const {
    if (!Damage()) return 0.0f;
    const glm::vec3 s = Damage()->StartPosition();
    const glm::vec3 e = Damage()->EndPosition();
    const glm::vec3 path = e - s;
    const float length2 = glm::dot(path, path);
    if (length2 <= 0.0f) return 1.0f;
    return glm::dot(transform().Position() - s, path) / length2;
}

glm::vec2 HomingProjectile::Direction() const {
    const glm::vec2 to = destination - XY(transform().Position());
    const float distance = glm::length(to);
    return distance > 0.0f ? to / distance : glm::vec2(0.0f);
}

void HomingProjectile::Start() {
    if (!Damage()) {
        Log::Error("Homing shot '" + gameObject().Name() + "' was made without a damage record; removed");
        arrived_ = true;
        World::Current().Destroy(&gameObject());
        return;
    }
    destination = XY(Damage()->EndPosition());
    // Facing starts from where the shot is drawn, not from the world origin.
    lastPosition = _heightBase ? Drawn(_heightBase->transform().Position()) : XY(transform().Position());
}

void HomingProjectile::Update() {
    if (arrived_ || !Damage()) return;
    if (Actor* target = Damage()->Target()) destination = XY(target->transform().Position());

    const glm::vec2 position = XY(transform().Position());
    const float distance = glm::distance(position, destination);
    const float stepLength = _speed * Time::DeltaTime();
    // A shot already on its destination arrives as soon as time moves (no direction to go).
    if (distance < stepLength || (distance <= 0.0f && stepLength > 0.0f)) {
        Arrive();
        return;
    }
    const glm::vec2 step = Direction() * stepLength;
    transform().SetPosition(transform().Position() + transform().Rotation() * glm::vec3(step, 0.0f));

    const float progress = Progress01();
    if (GameObject* rotateBase = _rotateBase.Get()) {
        glm::vec2 drawn = XY(transform().Position());
        // The height is drawn as a rise on the screen (a tilted camera shows it so), so the
        // facing counts it as screen-up: along +y on the ground.
        if (_heightBase) drawn.y += _heightPerProgress01.Evaluate(progress);
        const glm::vec2 facing = drawn - lastPosition;
        if (glm::dot(facing, facing) > 0.0f) {
            // Up axis along the facing, forward staying the world forward: a turn about z.
            const float angle = std::atan2(-facing.x, facing.y);
            rotateBase->transform().SetLocalRotation(glm::angleAxis(angle, glm::vec3(0.0f, 0.0f, 1.0f)));
        }
    }
    if (GameObject* heightBase = _heightBase.Get()) {
        heightBase->transform().SetLocalPosition(HeightOffset(_heightPerProgress01.Evaluate(progress)));
        lastPosition = Drawn(heightBase->transform().Position());
    } else {
        lastPosition = XY(transform().Position());
    }
}

void HomingProjectile::Arrive() {
    arrived_ = true;
    if (Actor* target = Damage()->Target()) ReceiveDamageTo(*Damage(), target);
    if (TrailRenderer* t = trail.Get()) {
        t->transform().SetParent(nullptr, true);
        t->SetEmitting(false);
        t->SetAutodestruct(true);
    }
    Finally();
    World::Current().Destroy(&gameObject());
}

}  // namespace marimo
