#pragma once
// The short audiovisual reaction to an event in one call, Trigger(): particles at a random spot
// near the object, a shake of a node along a curve, a scale pulse of a node, a fading flash of
// a sprite ("_HitEffectBlend") and a sound. Each part is used only when its reference is set.
// A new trigger restarts the pulse, the flash and the shake instead of stacking them; the
// particles and sounds of earlier triggers play on and outlive this object.

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Curve.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/Tween.h"
#include "platform/core/World.h"

namespace marimo {

class AudioObject;
class SpriteRenderer;

// The designer values a kind's data gives whole (items.json "feedback"); the rest is wired by
// the templates that build the nodes it shakes, pulses and flashes.
struct FeedbackControllerDef {
    Template _particlePrefab;                  // optional; the instance removes itself
    float particleGenerateRandomRange = 0.0f;  // world units
    std::shared_ptr<AudioObject> sfx;          // optional
};

class FeedbackController : public Component, public FeedbackControllerDef {
public:
    using Def = FeedbackControllerDef;

    static constexpr const char* HIT_EFFECT_BLEND_PROPERTY = "_HitEffectBlend";
    // The player's reduced-flashes setting: every flash at this fraction, and no shake.
    static float flashScale;
    static bool shakeEnabled;

    // Editor fields.
    Ref<GameObject> _shakeBase;               // optional; its local position is overwritten
    Curve _shakeCurve;                        // seconds -> amplitude; its last key ends the shake
    Ref<GameObject> _tweenBase;               // optional; its scale pulses
    float _tweenStartScale = 1.0f;
    float _tweenDuration = 0.0f;
    std::string _tweenEaseType = "OutQuad";   // an easing name of the tween manager
    Ref<SpriteRenderer> _hitEffectTargetRenderer;  // optional
    float _hitEffectAmount01 = 0.0f;
    float _hitEffectDuration = 0.0f;

    void Trigger();
    Routine ShakeRoutine();

    // The flash value being animated (0 = none).
    float EffectPropertyValue() const { return effectPropertyValue; }

private:
    void ApplyFlash();

    float effectPropertyValue = 0.0f;
    Tween lastScaleTween;
    Tween lastHitEffectTween;
    RoutineHandle shakeRoutine_;
};

}  // namespace marimo
