/*
 * Keeps one list of animators per world and steps it once a frame. Animators add themselves
 * through Install and Register, and destroyed ones are dropped at the start of the next
 * AfterUpdate.
 */
#include "platform/render/AnimationSystem.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/render/Animator.h"

namespace marimo {

AnimationSystem& AnimationSystem::Install(World& world) {
    if (auto* existing = world.GetSubsystem<AnimationSystem>()) return *existing;
    return world.AddSubsystem<AnimationSystem>(world);
}

void AnimationSystem::Register(Animator& animator) {
    for (auto& a : animators_)
        if (a.Get() == &animator) return;
    animators_.emplace_back(animator);
}

void AnimationSystem::AfterUpdate(float) {
    animators_.erase(std::remove_if(animators_.begin(), animators_.end(), [](const Ref<Animator>& a) { return !a; }),
                     animators_.end());
    const Clock& clock = world_.GetTime();
    // By index: an animation event may create animators.
    const size_t count = animators_.size();
    // The count is taken before the loop, so animators registered during it wait for the next
    // frame. Indexing stays valid if the vector reallocates.
    for (size_t i = 0; i < count && i < animators_.size(); ++i) {
        Animator* a = animators_[i].Get();
        if (!a || !a->IsActiveAndEnabled()) continue;
        a->Advance(a->unscaledTime ? clock.UnscaledDeltaTime() : clock.DeltaTime());
    }
}

}  // namespace marimo
