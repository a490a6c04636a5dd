#pragma once
// The camp: a cloud of slots around this object, made once on creation. Slot 0 sits at the
// centre, slot i at a random point within a disc of radius i / areaCount, so the centre is
// taken first and the camp thins out towards its edge. The slots are children of this object,
// so the camp travels with it (it sits on the cursor).

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"

namespace marimo {

class RentableArea;

class AreaGroup : public Component {
public:
    // Editor fields; set before creation.
    Template areaPrefab;  // carries a RentableArea on its root
    int areaCount = 0;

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

private:
    friend struct AreaGroupStatics;
    std::vector<Ref<RentableArea>> areaList_;
    static inline Ref<AreaGroup> current_;
};

}  // namespace marimo
