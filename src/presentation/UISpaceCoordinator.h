#pragma once
// Keeps a screen element over a world object (health gauges over units). On its first frame it
// moves under the enabled UISpaceManager's rectangle; after every frame it sits at the target's
// layer point plus `uiOffset`. Without a manager or a target (or once the target is destroyed)
// it stays where it is. A label can be kept out of the HUD's rows: with a top or bottom band
// set, the label of a target in view between the bands stays between them too (gauges over
// units leave them at 0).

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace marimo {

class GameObject;

// Where a label stands from its target: each kind of label has its own.
struct UISpaceCoordinatorDef {
    glm::vec2 uiOffset{0.0f};  // layer units
};
// The HUD's rows that world labels keep out of: one pair for every label of a screen.
struct UIScreenBands {
    float topBand = 0.0f;     // layer units kept clear below the manager's top edge
    float bottomBand = 0.0f;  // and above its bottom edge
};

class UISpaceCoordinator : public Component, public UISpaceCoordinatorDef, public UIScreenBands {
public:
    using Def = UISpaceCoordinatorDef;

    Ref<GameObject> target;

    void SetTarget(GameObject* t) { target = t; }

protected:
    void Start() override;
    void LateUpdate() override;
};

}  // namespace marimo
