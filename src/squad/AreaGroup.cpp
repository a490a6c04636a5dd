/*
 * Creates the camp's slots once and spreads them by scaling fixed offsets. Awake draws an offset
 * for each slot, Update turns the number of active Player actors into a radius, and LayOut applies
 * it to the slots. FindNearestAvailableArea then reads the positions LayOut wrote, passing over
 * rented slots.
 */
#include "squad/AreaGroup.h"

#include <glm/glm.hpp>
#include <algorithm>
#include <stdexcept>

#include "combat/Actor.h"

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
    if (areaCount > 0 && !areaPrefab.IsSet())
        throw std::invalid_argument("AreaGroup on '" + gameObject().Name() + "': areaPrefab is not set");
    World& world = gameObject().GetWorld();
    for (int i = 0; i < areaCount; ++i) {
        GameObject& slot = world.Instantiate(areaPrefab, &transform());
        auto* area = slot.GetComponent<RentableArea>();
        if (!area)
            throw std::invalid_argument("AreaGroup on '" + gameObject().Name() + "': template '" +
                                        areaPrefab.name + "' has no RentableArea");
        // With four slots the factors are 0, 0.25, 0.5 and 0.75. The casts matter, since integer
        // division would give 0 for each.
        unitOffsets_.push_back(Random::InsideUnitCircle() * (static_cast<float>(i) / static_cast<float>(areaCount)));
        slot.SetName(Format("RentableArea {0}", {i + 1}));
        areaList_.emplace_back(area);
    }
    LayOut(RadiusFor(0));
}

float AreaGroup::RadiusFor(int members) const {
    // With a radius of 1, 0.2 per member and a maximum of 3, five members give 2, while twelve
    // would give 3.4 and are held at 3.
    return std::min(areaRadiusMax, areaRadius + areaRadiusPerMember * static_cast<float>(std::max(0, members)));
}

void AreaGroup::LayOut(float radius) {
    // An unchanged radius skips the loop; radius_ starts at -1, so a first radius of 0 or more is
    // applied.
    if (radius == radius_) return;
    radius_ = radius;
    // Both vectors are filled together in Awake, so one index serves both; slots that are gone are
    // skipped.
    for (size_t i = 0; i < areaList_.size(); ++i)
        if (RentableArea* area = areaList_[i].Get())
            area->transform().SetLocalPosition({unitOffsets_[i].x * radius, unitOffsets_[i].y * radius, 0.0f});
}

void AreaGroup::Update() {
    int members = 0;
    for (Actor* actor : Actor::CurrentActiveInstances())
        if (actor->Team() == Team::Player) ++members;
    LayOut(RadiusFor(members));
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
        if (!area || area->IsRented()) continue;
        const glm::vec3 local = area->transform().LocalPosition();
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
