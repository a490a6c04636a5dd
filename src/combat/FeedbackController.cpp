/*
 * Plays a combined hit reaction: Trigger starts each configured effect, and tweens and a routine
 * carry the scale, flash and shake on over later frames. The flash keeps its current value in
 * effectPropertyValue, which ApplyFlash copies to the sprite. The two static settings are read
 * only when triggering, so changing them leaves running effects alone.
 */
#include "combat/FeedbackController.h"

#include <glm/glm.hpp>

#include "combat/CombatSound.h"
#include "platform/core/ClassState.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/SpriteRenderer.h"

namespace marimo {

float FeedbackController::flashScale = 1.0f;
bool FeedbackController::shakeEnabled = true;
// Repeats the initial values above; a changed default must be edited in both places.
static const ClassReset feedbackReset([] {
    FeedbackController::flashScale = 1.0f;
    FeedbackController::shakeEnabled = true;
});

void FeedbackController::Trigger() {
    if (_particlePrefab.IsSet()) {
        const glm::vec3 at = transform().Position() + Random::InsideUnitSphere() * particleGenerateRandomRange;
        World::Current().Instantiate(_particlePrefab, nullptr, at);
    }

    if (GameObject* node = _tweenBase.Get()) {
        // Killed first so that two tweens never write the same scale; the pulse always ends at
        // scale 1, whatever the node had before.
        lastScaleTween.Kill();
        node->transform().SetLocalScale(glm::vec3(_tweenStartScale));
        lastScaleTween = Tweens::Scale(node->transform(), glm::vec3(1.0f), _tweenDuration).SetEase(_tweenEaseType);
    }

    if (_hitEffectTargetRenderer) {
        lastHitEffectTween.Kill();
        // An amount of 0.8 with flashScale 0.5 starts the flash at 0.4, applied at once and then
        // faded to 0.
        effectPropertyValue = _hitEffectAmount01 * flashScale;
        ApplyFlash();
        lastHitEffectTween = Tweens::Float(
            effectPropertyValue, 0.0f, _hitEffectDuration,
            [this](float value) {
                effectPropertyValue = value;
                ApplyFlash();
            },
            this);
    }

    if (_shakeBase && shakeEnabled) {
        shakeRoutine_.Stop();
        shakeRoutine_ = StartRoutine(ShakeRoutine());
    }

    CombatSound::Play(sfx);
}

void FeedbackController::ApplyFlash() {
    if (SpriteRenderer* renderer = _hitEffectTargetRenderer.Get())
        renderer->SetFloat(HIT_EFFECT_BLEND_PROPERTY, effectPropertyValue);
}

Routine FeedbackController::ShakeRoutine() {
    // No keys means no shake at all.
    const float length = _shakeCurve.Length() > 0 ? _shakeCurve.Keys().back().time : 0.0f;
    float elapsed = 0.0f;
    while (true) {
        elapsed += Time::DeltaTime();
        // Looked up again each frame, since the node may be destroyed while the routine waits.
        GameObject* node = _shakeBase.Get();
        if (!node) co_return;
        // A frame exactly on the last key still shakes: with that key at 0.5 and frames of 0.25
        // seconds, the third step resets the node to its parent's origin.
        if (elapsed > length) {
            node->transform().SetLocalPosition(glm::vec3(0.0f));
            co_return;
        }
        const glm::vec2 r = Random::InsideUnitCircle();
        const float amplitude = _shakeCurve.Evaluate(elapsed);
        node->transform().SetLocalPosition(glm::vec3(r.x * amplitude, r.y * amplitude, 0.0f));
        co_await Wait::NextGameFrame();
    }
}

}  // namespace marimo
