#pragma once
// Pushes touching units apart: each physics step while this object's trigger touches another
// collider, baseTransform moves by (its position - the other object's position) x volumePower
// x step time, once per touching collider. Units at exactly the same point are not pushed.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace marimo {

class VolumeObject : public Component {
public:
    // Editor fields.
    Ref<GameObject> baseTransform;  // the node pushed (the unit's root); this object when unset
    float volumePower = 1.0f;

protected:
    void OnTriggerStay2D(Collider2D& other) override;
};

}  // namespace marimo
