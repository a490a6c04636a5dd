/*
 * Compares the enemy's speed scale with the look last applied, and touches the sprite and animator
 * only when the two differ.
 */
#include "enemies/FrozenLook.h"

#include "enemies/EnemyActor.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"

namespace marimo {

void FrozenLook::LateUpdate() {
    EnemyActor* e = enemy.Get();
    if (!e) return;
    const bool frozen = e->MoveSpeedScale01 <= 0.0f;
    if (frozen == frozen_) return;
    frozen_ = frozen;
    if (SpriteRenderer* sr = sprite.Get()) {
        // Saved only on the way into the frozen look, so the tint is not stored as the normal
        // colour.
        if (frozen) normal_ = sr->GetColor();
        sr->SetColor(frozen ? frozenTint : normal_);
    }
    if (Animator* a = animator.Get()) a->speed = frozen ? 0.0f : 1.0f;
}

}  // namespace marimo
