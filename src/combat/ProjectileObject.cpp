/*
 * Start launches two routines, one that ends the shot after its life time and one that empties the
 * hit list, while FixedUpdate moves it and OnTriggerStay2D delivers the damage. A touch can be
 * reported again for as long as it lasts, so alreadyReceived_ is what limits an actor to one hit
 * between emptyings. Removal goes through DestroyThis, whose destroyed_ flag also silences later
 * touches.
 */
#include "combat/ProjectileObject.h"

#include <glm/glm.hpp>

#include "combat/Actor.h"
#include "combat/CombatSound.h"
#include "combat/Damage.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"

namespace marimo {

std::vector<Actor*> ProjectileObject::AlreadyReceivedActors() const {
    std::vector<Actor*> out;
    for (auto& [key, ref] : alreadyReceived_)
        if (Actor* actor = ref.Get()) out.push_back(actor);
    return out;
}

bool ProjectileObject::HasReceived(const Actor& actor) const {
    auto found = alreadyReceived_.find(&actor);
    return found != alreadyReceived_.end() && found->second.Get() == &actor;
}

void ProjectileObject::Awake() { rigidbody_ = GetComponent<Rigidbody2D>(); }

void ProjectileObject::Start() {
    if (!Damage()) {
        Log::Error("Shot '" + gameObject().Name() + "' was made without a damage record; removed");
        DestroyThis();
        return;
    }
    CombatSound::Play(sfx);
    StartRoutine(RecycleRoutine());
    StartRoutine(LifeRoutine());
}

// With the default interval of 999 s and life of 1 s the list is not emptied before the shot ends;
// an interval of 0.5 s would allow a lasting touch to hurt again.
Routine ProjectileObject::RecycleRoutine() {
    while (true) {
        co_await Wait::Seconds(_tickRecycleInterval);
        alreadyReceived_.clear();
    }
}

Routine ProjectileObject::LifeRoutine() {
    co_await Wait::Seconds(_lifeTime);
    DestroyThis();
}

void ProjectileObject::FixedUpdate() {
    const glm::vec3 up = transform().Up();
    // Speed times the fixed step: at 10 units per second and a 0.02 s step, the shot moves 0.2
    // units.
    const glm::vec2 step = glm::vec2(up.x, up.y) * _speed * Time::FixedDeltaTime();
    if (Rigidbody2D* body = rigidbody_.Get()) {
        body->SetPosition(body->position() + step);
    } else {
        // Without a body the shot still flies (it just touches nothing).
        transform().Translate(glm::vec3(step, 0.0f));
    }
}

void ProjectileObject::OnTriggerStay2D(Collider2D& other) {
    if (destroyed_ || !Damage()) return;
    Actor* actor = other.gameObject().GetComponentInParent<Actor>();
    if (!actor || !IsOpponent(*actor) || HasReceived(*actor)) return;
    // Listed before the damage is delivered, so a touch handled while ReceiveTo runs already finds
    // the actor here.
    alreadyReceived_[actor] = Ref<Actor>(actor);
    Damage()->ReceiveTo(actor);
}

void ProjectileObject::DestroyThis() {
    // The life routine and outside callers can both get here; the first call does the work, so the
    // end effect is made once.
    if (destroyed_) return;
    destroyed_ = true;
    if (TrailRenderer* trail = _trail.Get()) {
        // Detached before the shot's object is destroyed, which would otherwise take the trail
        // with it.
        trail->transform().SetParent(nullptr, true);
        trail->SetAutodestruct(true);
    }
    if (ParticleSystem* particle = _particle.Get()) particle->transform().SetParent(nullptr, true);
    World& world = World::Current();
    if (_onDestroyParticlePrefab.IsSet()) world.Instantiate(_onDestroyParticlePrefab, nullptr, transform().Position());
    world.Destroy(&gameObject());
}

}  // namespace marimo
