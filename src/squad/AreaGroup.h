#pragma once
// The camp: a cloud of slots around this object, made once on creation. Slot 0 sits at the
// centre, slot i at a random point within a disc of radius R x i / areaCount, so the centre is
// taken first and the camp thins out towards its edge. The slots are children of this object,
// so the camp travels with it (it sits on the cursor).
//
// R grows with the squad, so a dozen marimos do not crowd into a circle sized for three:
// R = min(areaRadiusMax, areaRadius + areaRadiusPerMember x the number of active Player
// actors), set before each frame's steering from the slots' unit offsets (their order by
// distance never changes).

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"

namespace marimo {

class RentableArea;

// The camp's designer values (squad.json "camp"), which its template gives the group whole.
struct AreaGroupDef {
    int areaCount = 0;
    float areaRadius = 1.0f;           // world units
    float areaRadiusPerMember = 0.0f;  // world units per marimo
    float areaRadiusMax = 1.0f;        // world units
};

class AreaGroup : public Component, public AreaGroupDef {
public:
    using Def = AreaGroupDef;

    // Editor fields; set before creation.
    Template areaPrefab;  // carries a RentableArea on its root

    // R for a squad of `members`.
    float RadiusFor(int members) const;
    // The R the slots are laid out for now.
    float CurrentRadius() const { return radius_; }

    // The enabled group, or null.
    static AreaGroup* Current() { return current_.Get(); }

    // In creation order.
    const std::vector<Ref<RentableArea>>& AreaList() const { return areaList_; }

    // The free slot nearest the centre (by the squared length of its local position); equal
    // lengths go to the slot made first. Null when every slot is rented.
    RentableArea* FindNearestAvailableArea() const;

protected:
    // A negative count, or a template without a RentableArea, throws std::invalid_argument.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void LayOut(float radius);
    std::vector<glm::vec2> unitOffsets_;
    float radius_ = -1.0f;
    friend struct AreaGroupStatics;
    std::vector<Ref<RentableArea>> areaList_;
    static inline Ref<AreaGroup> current_;
};

}  // namespace marimo
