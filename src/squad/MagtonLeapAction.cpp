/*
 * Runs a leap as one coroutine that takes a marimo over from its state machines and later returns
 * it. Action checks cool-down, target and band, then starts ActionInternal. That sets the three
 * machines to None and runs two motions of equal length side by side: a tween for the ground
 * movement and JumpZPositionRoutine for the height. After the landing effects and a pause it sets
 * the action and movement machines going again.
 */
#include "squad/MagtonLeapAction.h"

#include <glm/glm.hpp>

#include "audio/AudioObject.h"
#include "combat/EnemyFinder.h"
#include "combat/GaugeValue.h"
#include "combat/Range.h"
#include "combat/TimerVisualizer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Animator.h"
#include "platform/render/TrailRenderer.h"
#include "presentation/Gauge.h"
#include "squad/MarimoActor.h"

namespace marimo {

void MagtonLeapAction::Awake() {
    if (Animator* leap = _animator.Get()) leap->SetEnabled(false);
}

void MagtonLeapAction::Start() {
    GaugeValue* health = hpGaugeController.Get();
    Gauge* gauge = health ? health->GaugeInstance() : nullptr;
    // A missing health value, gauge or display only leaves the cool-down unshown; the leap itself
    // does not depend on them.
    if (!gauge) return;
    if (auto* display = gauge->GetComponentInChildren<TimerVisualizer>()) display->SetLink(timer);
}

// Each false return leaves the marimo untouched, so the caller can go on and let it walk instead.
bool MagtonLeapAction::Action(MarimoActor& actor) {
    if (timer.NowWorking()) return false;
    const EnemyFinder* finder = actor.EnemyFinder();
    const Actor* target = finder ? finder->NearestEnemy(transform().Position()) : nullptr;
    if (!target) return false;
    const Range* outRange = _targetOutRange.Get();
    const Range* inRange = _targetInRange.Get();
    if (!outRange || !inRange) {
        Log::Error("MagtonLeapAction on '" + gameObject().Name() +
                   "' has no leap band (_targetOutRange, _targetInRange)");
        return false;
    }
    const glm::vec3 at = target->transform().Position();
    // If the two ranges were circles of radius 2 and 5 around the marimo, an enemy at 3 would be
    // leapt at, and one at 1 or 6 declined.
    if (outRange->IsInRange(at)) return false;
    if (!inRange->IsInRange(at)) return false;
    timer.StartTimer(_cooltime);
    leapRoutine_ = StartRoutine(ActionInternal(Ref<MarimoActor>(actor)));
    return true;
}

glm::vec3 MagtonLeapAction::LandingPoint(glm::vec3 from, glm::vec3 target, float offset) {
    const glm::vec3 d = target - from;
    const float length = glm::length(d);
    // Coinciding points give no direction, and dividing by their zero length would make the
    // landing point NaN.
    if (!(length > 0.0f)) return target;
    // From x = 0 to a target at x = 4, an offset of 1 lands at x = 5 and an offset of -1 at x = 3.
    return target + d / length * offset;
}

void MagtonLeapAction::PlayParticleCurrentPosition(const Template& particlePrefab) {
    if (!particlePrefab.IsSet()) return;
    gameObject().GetWorld().Instantiate(particlePrefab, nullptr, transform().Position());
}

Routine MagtonLeapAction::ActionInternal(Ref<MarimoActor> actor) {
    MarimoActor* marimo = actor.Get();
    if (!marimo) co_return;

    // Take-off, all in one frame.
    if (jumpStartSfx) jumpStartSfx->Play();
    if (TrailRenderer* trail = _weaponTrail.Get()) trail->SetEmitting(true);
    // The agent must stand still during the flight, or it would steer the same transform that the
    // tween moves.
    if (NavAgent* agent = marimo->AI()) agent->SetIsStopped(true);
    marimo->PositioningFsm().ChangeState(PositioningState::None);
    marimo->ActionFsm().ChangeState(ActionState::None);
    marimo->MovingFsm().ChangeState(MoveState::None);
    for (const Ref<Collider2D>& c : _inactiveColliders)
        if (Collider2D* collider = c.Get()) collider->SetEnabled(false);
    if (Animator* body = _actorMainAnimator.Get()) body->SetEnabled(false);
    if (Animator* leap = _animator.Get()) {
        leap->SetEnabled(true);
        leap->SetTrigger("leap");
    }

    // The landing point is fixed now: a target that moves or dies meanwhile does not change it.
    const glm::vec3 from = transform().Position();
    const EnemyFinder* finder = marimo->EnemyFinder();
    const Actor* target = finder ? finder->NearestEnemy(from) : nullptr;
    // With no enemy left the target is the take-off point itself, so LandingPoint returns it and
    // the marimo jumps on the spot.
    const glm::vec3 targetPosition = target ? target->transform().Position() : from;
    const glm::vec3 landing = LandingPoint(from, targetPosition, _leapPositionOffset);
    marimo->Flip(MarimoActor::FlipSignOf(targetPosition.x - from.x));

    // A tween or height routine left from an earlier leap would fight the new one over the same
    // transforms.
    if (moveTween.IsActive()) moveTween.Kill();
    heightRoutine_.Stop();
    PlayParticleCurrentPosition(_leapBeginParticlePrefab);
    moveTween = Tweens::Move(marimo->transform(), landing, _leapDuration).SetEase(_leapMoveEase);
    heightRoutine_ =
        StartRoutine(JumpZPositionRoutine(_zTransform, _jumpZPosCurve01, _leapDuration, _leapHeight));
    co_await Wait::Seconds(_leapDuration);

    // Landing.
    if (TrailRenderer* trail = _weaponTrail.Get()) trail->SetEmitting(false);
    if (jumpEndSfx) jumpEndSfx->Play();
    PlayParticleCurrentPosition(_leapEndParticlePrefab);
    for (const Ref<Collider2D>& c : _inactiveColliders)
        if (Collider2D* collider = c.Get()) collider->SetEnabled(true);
    co_await Wait::Seconds(_leapPostDelay);

    // Hand-back: positioning stays None until the action machine asks for a place.
    marimo = actor.Get();
    // The marimo may have been destroyed during the waits, so it is looked up again before it is
    // used.
    if (!marimo) co_return;
    marimo->ActionFsm().ChangeState(ActionState::MoveForAction);
    marimo->MovingFsm().ChangeState(MoveState::Stop);
    if (Animator* body = _actorMainAnimator.Get()) body->SetEnabled(true);
    if (Animator* leap = _animator.Get()) leap->SetEnabled(false);
    if (NavAgent* agent = marimo->AI()) agent->SetIsStopped(false);
}

Routine MagtonLeapAction::JumpZPositionRoutine(Ref<GameObject> targetTransform, Curve curve01, float duration,
                                               float zMultiplier) {
    float t = 0.0f;
    // The curve is read at the elapsed share of the flight: 0.2 s into 0.8 s reads it at 0.25. A
    // duration of 0 skips the loop, and with it the division.
    while (t < duration) {
        GameObject* node = targetTransform.Get();
        if (!node) co_return;
        node->transform().SetLocalPosition(HeightOffset(curve01.Evaluate(t / duration) * zMultiplier));
        co_await Wait::NextFrame();
        t += Time::DeltaTime();
    }
    // The loop ends without reading the curve at 1, so the visual is put back on the ground here
    // whatever the curve's last value.
    if (GameObject* node = targetTransform.Get()) node->transform().SetLocalPosition(glm::vec3(0.0f));
}

}  // namespace marimo
