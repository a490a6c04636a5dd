/*
 * Flies one piece of gold to its collector. Initialize stores the amount and the target, then
 * starts FlightRoutine, which runs two tweens of equal length: one moves the whole piece, the
 * other lifts only the inner display. The routine waits for the move alone, then reports the gold
 * and destroys the piece.
 */
#include "economy/GoldCollectObject.h"

#include <glm/gtc/quaternion.hpp>

#include "audio/AudioObject.h"
#include "economy/GoldCollector.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/core/Tween.h"

namespace marimo {

void GoldCollectObject::Start() {
    if (auto* spin = _rotationBase.Get()) {
        const float angle = glm::radians(Random::Range(0.0f, 360.0f));
        spin->transform().SetLocalRotation(glm::angleAxis(angle, glm::vec3(0.0f, 0.0f, 1.0f)));
    }
}

void GoldCollectObject::Initialize(int v, GoldCollector& t) {
    value = v;
    target = &t;
    StartRoutine(FlightRoutine());
}

Routine GoldCollectObject::FlightRoutine() {
    if (sfx) sfx->Play();
    GoldCollector* collector = target.Get();
    if (!collector) co_return;

    Ref<GameObject> lifted = zMoveTransform;
    // The lift is the curve's value times zScale: a curve value of 0.5 with zScale 2 gives a
    // height of 1. Being local, it adds to the ground move instead of fighting it.
    Tweens::Float(
        0.0f, 1.0f, _moveDuration,
        [this, lifted](float time01) {
            if (auto* o = lifted.Get())
                o->transform().SetLocalPosition(HeightOffset(zPos01.Evaluate(time01) * zScale));
        },
        this);

    const glm::vec2 spread = Random::InsideUnitCircle() * _randomOffsetRange;
    const glm::vec3 destination = collector->transform().Position() + glm::vec3(spread, 0.0f);
    Tween move = Tweens::Move(transform(), destination, _moveDuration).SetEase(MOVE_EASE);
    co_await move;

    // Read again because the collector may have gone during the flight; the gold is then not
    // delivered, but the piece still cleans itself up.
    if (auto* arrived = target.Get()) arrived->CollectGold(value);
    World& world = gameObject().GetWorld();
    if (_onCollectedParticlePrefab.IsSet()) world.Instantiate(_onCollectedParticlePrefab, nullptr, transform().Position());
    world.Destroy(&gameObject());
}

}  // namespace marimo
