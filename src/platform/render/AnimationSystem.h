#pragma once
// Advances every enabled Animator once a frame, after the Update hooks and tweens, in the order
// the animators were created. Installed by the first Animator; Install is idempotent.

#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Subsystem.h"

namespace marimo {

class Animator;
class World;

class AnimationSystem : public Subsystem {
public:
    explicit AnimationSystem(World& world) : world_(world) {}
    static AnimationSystem& Install(World& world);

    void Register(Animator& animator);
    void AfterUpdate(float dt) override;

private:
    World& world_;
    std::vector<Ref<Animator>> animators_;
};

}  // namespace marimo
