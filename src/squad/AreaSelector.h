#pragma once
// A marimo's camp-slot holder. While enabled it rents the free slot nearest the camp's centre
// and, ten times per second of game time, trades it for a free one clearly nearer the centre
// (squared distances differing by more than 0.25), so the squad closes ranks. Disabling it
// releases the slot at once. The marimo switches it on in InCamp and off when it leaves camp.

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace marimo {

class RentableArea;
class Transform;

class AreaSelector : public Component {
public:
    // Seconds of game time between two selection passes.
    static constexpr float UPDATE_FREQUENCY = 0.1f;
    // A held slot is traded only for one whose squared distance from the centre is smaller by
    // more than this (world units squared).
    static constexpr float SWITCH_MARGIN_SQR = 0.25f;

    // The held slot, or null.
    RentableArea* RentedArea() const { return rentedArea_.Get(); }
    // The held slot's node, or this holder's own when it holds none.
    Transform& GetAreaTransform() const;

    // Runs while enabled; the first pass runs at once.
    Routine SelectAreaRoutine();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Pass();

    Ref<RentableArea> rentedArea_;
    RoutineHandle routine_;
};

}  // namespace marimo
