#pragma once
// How an enemy looks while a time stop holds it: tinted ice blue, its walk frozen mid-hop.

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace marimo {

class Animator;
class EnemyActor;
class SpriteRenderer;

class FrozenLook : public Component {
public:
    Ref<EnemyActor> enemy;
    Ref<SpriteRenderer> sprite;
    Ref<Animator> animator;
    Color frozenTint{0.55f, 0.8f, 1.0f, 1.0f};

    bool Frozen() const { return frozen_; }

protected:
    void LateUpdate() override;

private:
    bool frozen_ = false;
    Color normal_ = Color::White();
};

}  // namespace marimo
