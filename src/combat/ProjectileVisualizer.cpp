/*
 * LaunchRoutine runs one timed sequence: grow and turn, wait, release the shot, remove the visual.
 * Meanwhile LateUpdate keeps the visual on the striker through FollowOwner, which removes it once
 * the striker is gone. Each way out sets gone_, after which FollowOwner does nothing but return
 * false.
 */
#include "combat/ProjectileVisualizer.h"

#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "combat/Actor.h"
#include "combat/Damage.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/Tween.h"

namespace marimo {

void ProjectileVisualizer::Start() {
    if (!Damage()) {
        Log::Error("Launcher '" + gameObject().Name() + "' was made without a damage record; removed");
        gone_ = true;
        World::Current().Destroy(&gameObject());
        return;
    }
    StartRoutine(LaunchRoutine());
}

Routine ProjectileVisualizer::LaunchRoutine() {
    transform().SetLocalScale(glm::vec3(0.0f, 1.0f, 1.0f));
    Tweens::Scale(transform(), glm::vec3(1.0f, 1.0f, 1.0f), _appearDuration);

    // Used once, so the facing stays fixed while the visual follows the striker. The angle is
    // measured from +y: an aim of (1, 0) gives atan2(-1, 0), or -90 degrees, which turns the up
    // axis to +x.
    const glm::vec3 aim = Damage()->EndPosition() - Damage()->StartPosition();
    // Launch and aim points on top of each other: no direction, keep the template's facing.
    if (aim.x != 0.0f || aim.y != 0.0f)
        transform().SetLocalRotation(glm::angleAxis(std::atan2(-aim.x, aim.y), glm::vec3(0.0f, 0.0f, 1.0f)));

    co_await Wait::Seconds(_delay);

    // The striker may have gone since the last after-frame check.
    if (!FollowOwner()) co_return;
    World& world = World::Current();
    if (_projectile.IsSet()) {
        // FollowOwner has just moved the visual, so the shot starts from the striker's present
        // position.
        GameObject& shot = world.Instantiate(_projectile, nullptr, transform().Position(), transform().LocalRotation());
        if (Projectile* projectile = shot.GetComponent<Projectile>()) {
            // Handed over right after the instance is made, because a shot whose Start finds no
            // record removes itself.
            projectile->SetDamage(Damage());
        } else {
            Log::Error("Launcher '" + gameObject().Name() + "': template '" + _projectile.name +
                       "' has no Projectile on its root");
            world.Destroy(&shot);
        }
    }
    gone_ = true;
    world.Destroy(&gameObject());
}

bool ProjectileVisualizer::FollowOwner() {
    if (gone_) return false;
    // A visual without a record counts as one without a striker.
    Actor* owner = Damage() ? Damage()->Owner() : nullptr;
    if (!owner) {
        gone_ = true;
        World::Current().Destroy(&gameObject());
        return false;
    }
    transform().SetPosition(owner->transform().Position());
    return true;
}

void ProjectileVisualizer::LateUpdate() { FollowOwner(); }

}  // namespace marimo
