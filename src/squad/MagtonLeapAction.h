#pragma once
// One marimo kind's special action: instead of walking to an enemy out of its attack range but
// inside the band between _targetOutRange and _targetInRange, it leaps onto it. The marimo's
// machines are suspended (None) for the flight and the pause after landing; this component
// moves it with a position tween and lifts its visual along a height curve, then hands it back
// at MoveForAction. The leap deals no damage. Its cool-down starts at take-off and shows on the
// marimo's health gauge.

#include <memory>
#include <string>
#include <vector>

#include "combat/Timer.h"
#include "platform/core/Component.h"
#include "platform/core/Curve.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/Tween.h"
#include "platform/core/World.h"
#include "squad/MarimoActionHandler.h"

namespace marimo {

class Animator;
class AudioObject;
class Collider2D;
class GaugeValue;
class Range;
class TrailRenderer;

// A leap action's designer values (squad.json "leapActions"), which its template gives it whole.
struct MagtonLeapActionDef {
    float _leapDuration = 0.0f;         // seconds of flight
    float _leapPostDelay = 0.0f;        // seconds after landing before the hand-back
    float _leapHeight = 0.0f;           // scale of the height curve
    Template _leapBeginParticlePrefab;  // optional
    Template _leapEndParticlePrefab;    // optional
    std::string _leapMoveEase = "OutQuad";
    float _leapPositionOffset = 0.0f;  // landing distance beyond the target (negative: short of it)
    float _cooltime = 0.0f;            // seconds
    Curve _jumpZPosCurve01;            // height over 0..1 of the flight
    std::shared_ptr<AudioObject> jumpStartSfx;  // optional
    std::shared_ptr<AudioObject> jumpEndSfx;    // optional
};

class MagtonLeapAction : public MarimoActionHandler, public MagtonLeapActionDef {
public:
    using Def = MagtonLeapActionDef;

    // --- editor fields ---------------------------------------------------------------------
    Ref<Animator> _actorMainAnimator;                 // off during the leap
    Ref<Animator> _animator;                          // trigger "leap"; on only during the leap
    std::vector<Ref<Collider2D>> _inactiveColliders;  // off during the flight
    Ref<GameObject> _zTransform;                      // the visual lifted off the ground (HeightOffset)
    Ref<Range> _targetOutRange;                       // too near inside this
    Ref<Range> _targetInRange;                        // must be inside this
    Ref<GaugeValue> hpGaugeController;
    Ref<TrailRenderer> _weaponTrail;  // optional

    // Leaps when the cool-down is over and the nearest enemy lies in the band.
    bool Action(MarimoActor& actor) override;

    // Where a leap from `from` at `target` lands: beyond the target by the offset along the
    // leap's direction, or on the target itself when the two points coincide.
    static glm::vec3 LandingPoint(glm::vec3 from, glm::vec3 target, float offset);

    Routine ActionInternal(Ref<MarimoActor> actor);
    static Routine JumpZPositionRoutine(Ref<GameObject> targetTransform, Curve curve01, float duration,
                                        float zMultiplier);
    void PlayParticleCurrentPosition(const Template& particlePrefab);

    Timer& CoolTimer() { return timer; }
    bool IsLeaping() const { return leapRoutine_.IsRunning(); }
    const Tween& MoveTween() const { return moveTween; }

protected:
    void Awake() override;
    void Start() override;

private:
    Timer timer;
    Tween moveTween;
    RoutineHandle heightRoutine_;
    RoutineHandle leapRoutine_;
};

}  // namespace marimo
