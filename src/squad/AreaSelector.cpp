/*
 * Keeps one camp slot rented for as long as the holder is enabled. OnEnable starts a coroutine
 * that waits frame by frame until a camp exists, then runs Pass at a fixed interval; OnDisable
 * ends it and gives the slot back. The slot passes to the rest of the marimo through rentedArea_,
 * which GetAreaTransform reads.
 */
#include "squad/AreaSelector.h"

#include <cmath>
#include <glm/glm.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "squad/AreaGroup.h"
#include "squad/RentableArea.h"

namespace marimo {

Transform& AreaSelector::GetAreaTransform() const {
    if (RentableArea* area = rentedArea_.Get()) return area->transform();
    return transform();
}

void AreaSelector::OnEnable() {
    routine_.Stop();
    routine_ = StartRoutine(SelectAreaRoutine());
}

void AreaSelector::OnDisable() {
    routine_.Stop();
    if (RentableArea* area = rentedArea_.Get()) area->Release();
    rentedArea_.Reset();
}

Routine AreaSelector::SelectAreaRoutine() {
    while (true) {
        if (!AreaGroup::Current()) {
            co_await Wait::NextFrame();
            continue;
        }
        Pass();
        co_await Wait::Seconds(UPDATE_FREQUENCY);
    }
}

// Uses the group without a null check, so call it only right after AreaGroup::Current() was found
// set.
void AreaSelector::Pass() {
    AreaGroup* group = AreaGroup::Current();
    RentableArea* candidate = group->FindNearestAvailableArea();
    RentableArea* held = rentedArea_.Get();
    if (!held) {
        rentedArea_ = candidate ? candidate->Rent() : nullptr;
        return;
    }
    if (!candidate || candidate == held) return;
    const glm::vec3 centre = group->transform().Position();
    const glm::vec3 toHeld = held->transform().Position() - centre;
    const glm::vec3 toCandidate = candidate->transform().Position() - centre;
    const float heldSqr = glm::dot(toHeld, toHeld);
    const float candidateSqr = glm::dot(toCandidate, toCandidate);
    // With the held slot 2 units out (4.0), one at 1.95 (3.80) is ignored and one at 1.9 (3.61) is
    // taken.
    if (candidateSqr < heldSqr && std::abs(heldSqr - candidateSqr) > SWITCH_MARGIN_SQR) {
        held->Release();
        rentedArea_ = candidate->Rent();
    }
}

}  // namespace marimo
