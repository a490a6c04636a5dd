#pragma once
// The placed attack-buff totem: while it is Current, a Player attacker inside its Range deals
// (1 + BuffPercent01) x its attack, rounded up.

#include "platform/core/ClassState.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace marimo {

class Range;

// The totem's designer value (abilities.json "placedTotem"); its Range is wired by its template.
struct AttackBuffTotemDef {
    float buffPercent01 = 0.0f;  // 0.25 means 25 % more
};

class AttackBuffTotem : public Component, public AttackBuffTotemDef {
public:
    using Def = AttackBuffTotemDef;

    // Editor fields.
    Ref<marimo::Range> range;

    marimo::Range* Range() const { return range.Get(); }
    float BuffPercent01() const { return buffPercent01; }

    // The latest enabled totem; emptied when any totem is disabled.
    static AttackBuffTotem* Current() { return current_.Get(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static inline Ref<AttackBuffTotem> current_;
    static const ClassReset classReset_;
};

}  // namespace marimo
