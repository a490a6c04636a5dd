/*
 * Registers the enabled manager as the shared instance and converts world points to layer points
 * for the elements anchored under it. Coordinators and navigators fetch it through Current() and
 * use its transform as their parent. Start checks that this parent adds no offset, turn or scale
 * of its own; a mismatch is logged but does not stop conversions.
 */
#include "presentation/UISpaceManager.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "presentation/CanvasSpaceHelper.h"

namespace marimo {

const ClassReset UISpaceManager::classReset_([] { monoInstance = {}; });

void UISpaceManager::OnEnable() { monoInstance = this; }

void UISpaceManager::Start() {
    // Anchored elements get layer-local positions, so this rectangle must not move or scale them.
    const std::string who = "UISpaceManager '" + gameObject().Name() + "': ";
    RectTransform* rt = GetComponent<RectTransform>();
    if (!rt || !rt->RootCanvas()) {
        Log::Error(who + "it is not a screen element under a Canvas; anchored elements need its rectangle");
        return;
    }
    // An identity matrix means local and layer coordinates agree. A pivot 10 units off the centre
    // would show up as 10 in the translation column m[3].
    glm::mat4 m = rt->LocalToCanvasMatrix();
    const glm::mat4 identity(1.0f);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (std::abs(m[c][r] - identity[c][r]) > 1e-4f) {
                Log::Error(who + "its rectangle must share the layer's frame (pivot at the layer's centre, "
                                 "no rotation, scale 1); anchored elements would be misplaced");
                // The first mismatch ends the check, so one error is logged rather than one per
                // element.
                return;
            }
}

void UISpaceManager::OnDisable() { monoInstance = nullptr; }

glm::vec2 UISpaceManager::ToUISpace(const glm::vec3& worldSpace) const {
    if (!canvasSpaceHelper)
        throw std::logic_error("UISpaceManager '" + gameObject().Name() + "': canvasSpaceHelper is not set");
    if (!worldCamera) throw std::logic_error("UISpaceManager '" + gameObject().Name() + "': worldCamera is not set");
    return glm::vec2(canvasSpaceHelper->ToScreenSpace(worldCamera.Get(), worldSpace));
}

}  // namespace marimo
