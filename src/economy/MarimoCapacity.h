#pragma once
// How many marimos the squad may hold: a default plus a step per totem built at any base. After
// each frame it shows the live count over the capacity, in the red counter once the squad is
// full (at exactly full as well as over). Scene-wide single instance: enabling one makes it
// Current, disabling any empties Current.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace marimo {

class CounterText;

// The squad capacity's designer values (economy.json "capacity"), given to it whole.
struct MarimoCapacityDef {
    int _defaultCapacity = 4;
    int _capacityPerTotem = 1;
};

class MarimoCapacity : public Component, public MarimoCapacityDef {
public:
    using Def = MarimoCapacityDef;
    static constexpr const char* TOTEM_EVENT_FORMAT = "e_totem_{0}";

    // Editor fields.
    Ref<CounterText> _counterText;     // shown while there is room; optional
    Ref<CounterText> _counterTextRed;  // shown instead when the squad is full; optional

    static MarimoCapacity* Current() { return current_.Get(); }

    // Player actors in the registry of active actors, counted on every read.
    int CurrentCount() const;
    int Capacity() const { return _defaultCapacity + _capacityPerTotem * currentTotemCount; }
    int CurrentTotemCount() const { return currentTotemCount; }

    // A totem was created at some base: one more step of capacity, and the analytics event
    // "e_totem_<n>" with n the totems of the run so far, over all bases.
    void OnCreateTotem();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void LateUpdate() override;

private:
    int currentTotemCount = 0;

    static inline Ref<MarimoCapacity> current_;
    friend struct MarimoCapacityReset;
};

}  // namespace marimo
