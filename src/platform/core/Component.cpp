#include "platform/core/Component.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace marimo {

bool Component::IsActiveAndEnabled() const { return enabled_ && !destroyed_ && owner_->ActiveInHierarchy(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!owner_->ActiveInHierarchy()) return;
    if (enabled)
        owner_->GetWorld().ActivateComponent(*this);
    else
        owner_->GetWorld().DeactivateComponent(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // Routines of a dead or inactive object would never be resumed properly; refuse them.
    if (destroyed_ || !owner_->ActiveInHierarchy()) {
        Log::Warning("StartRoutine on '" + owner_->Name() + "', which is inactive or destroyed: ignored");
        return {};
    }
    // Finished tasks are dropped in batches so a burst of starts stays linear.
    if (routines_.size() >= pruneAt_) {
        std::erase_if(routines_, [](auto& t) { return t->done; });
        pruneAt_ = std::max<size_t>(16, routines_.size() * 2);
    }
    return owner_->GetWorld().Scheduler().Start(std::move(routine), this);
}

void Component::StopAllRoutines() {
    auto list = std::move(routines_);
    routines_.clear();
    for (auto& t : list) owner_->GetWorld().Scheduler().Stop(t);
}

}  // namespace marimo
