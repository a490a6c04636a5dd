#pragma once
// Keeps a screen element over a world object (health gauges over units). On its first frame it
// moves under the enabled UISpaceManager's rectangle; after every frame it sits at the target's
// layer point plus `uiOffset`. Without a manager or a target (or once the target is destroyed)
// it stays where it is.

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace marimo {

class GameObject;

class UISpaceCoordinator : public Component {
public:
    glm::vec2 uiOffset{0.0f};  // layer units
    Ref<GameObject> target;

    void SetTarget(GameObject* t) { target = t; }

protected:
    void Start() override;
    void LateUpdate() override;
};

}  // namespace marimo
