#pragma once
// Pushes touching units apart: each physics step while this object's trigger touches another
// collider, baseTransform moves by (its position - the other object's position) x volumePower
// x step time, once per touching collider. Units at exactly the same point are not pushed.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace marimo {

struct VolumeObjectDef {
    float volumePower = 1.0f;  // per second
};

class VolumeObject : public Component, public VolumeObjectDef {
public:
    using Def = VolumeObjectDef;

    // Editor field.
    Ref<GameObject> baseTransform;  // the node pushed (the unit's root); this object when unset

protected:
    void OnTriggerStay2D(Collider2D& other) override;
};

}  // namespace marimo
