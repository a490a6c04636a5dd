/*
 * Spawns a group of rentable slots at random places around its centre and finds the free one
 * closest to that centre. Awake validates the settings, then fills the list that
 * FindNearestAvailableArea scans. Enabling publishes the group as the current one, disabling
 * empties that reference, and a class reset clears it too.
 */
#include "squad/AreaGroup.h"

#include <glm/glm.hpp>
#include <stdexcept>

#include "platform/core/ClassState.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "squad/RentableArea.h"

namespace marimo {

struct AreaGroupStatics {
    static void Reset() { AreaGroup::current_.Reset(); }
};
static const ClassReset areaGroupReset([] { AreaGroupStatics::Reset(); });

void AreaGroup::Awake() {
    if (areaCount < 0)
        throw std::invalid_argument("AreaGroup on '" + gameObject().Name() + "': areaCount " +
                                    std::to_string(areaCount) + " is negative");
    // A count of 0 needs no template and leaves the list empty.
    if (areaCount > 0 && !areaPrefab.IsSet())
        throw std::invalid_argument("AreaGroup on '" + gameObject().Name() + "': areaPrefab is not set");
    World& world = gameObject().GetWorld();
    for (int i = 0; i < areaCount; ++i) {
        GameObject& slot = world.Instantiate(areaPrefab, &transform());
        auto* area = slot.GetComponent<RentableArea>();
        if (!area)
            throw std::invalid_argument("AreaGroup on '" + gameObject().Name() + "': template '" +
                                        areaPrefab.name + "' has no RentableArea");
        // The random point shrinks by i / areaCount, so early slots stay near the centre. With 4
        // slots the largest radii are 0, 0.25, 0.5 and 0.75; the first slot sits exactly at the
        // centre.
        const glm::vec2 p =
            Random::InsideUnitCircle() * (static_cast<float>(i) / static_cast<float>(areaCount));
        slot.transform().SetLocalPosition({p.x, p.y, 0.0f});
        slot.SetName(Format("RentableArea {0}", {i + 1}));
        areaList_.emplace_back(area);
    }
}

void AreaGroup::OnEnable() {
    current_ = this;
}

void AreaGroup::OnDisable() {
    current_.Reset();
}

RentableArea* AreaGroup::FindNearestAvailableArea() const {
    RentableArea* best = nullptr;
    float bestLength = 0.0f;
    for (const Ref<RentableArea>& ref : areaList_) {
        RentableArea* area = ref.Get();
        // Destroyed slots remain in the list as empty references and are passed over; null is
        // returned when no slot is free.
        if (!area || area->IsRented()) continue;
        const glm::vec3 local = area->transform().LocalPosition();
        // Squared length orders slots the same way as length and spares the square root.
        const float length = glm::dot(local, local);
        // Strictly shorter only: ties stay with the slot made first.
        if (!best || length < bestLength) {
            best = area;
            bestLength = length;
        }
    }
    return best;
}

}  // namespace marimo
