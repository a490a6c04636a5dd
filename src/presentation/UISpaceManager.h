#pragma once
// The scene's root for screen elements placed over world positions. Its own rectangle is the
// parent of every anchored element and must share the layer's frame (stretched over the whole
// layer, pivot centred), since children are placed with layer-local coordinates.
// Current() is the enabled manager: set when one is enabled, emptied when one is disabled.
// On its first frame it logs an error when its rectangle does not share the layer's frame.

#include <glm/glm.hpp>

#include "platform/core/ClassState.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace marimo {

class Camera;
class CanvasSpaceHelper;

class UISpaceManager : public Component {
public:
    Ref<Camera> worldCamera;
    Ref<CanvasSpaceHelper> canvasSpaceHelper;

    static UISpaceManager* Current() { return monoInstance.Get(); }

    // Layer-local point over a world point. Throws std::logic_error naming the manager when
    // its camera or conversion service is not set.
    glm::vec2 ToUISpace(const glm::vec3& worldSpace) const;

protected:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    static inline Ref<UISpaceManager> monoInstance;
    static const ClassReset classReset_;
};

}  // namespace marimo
