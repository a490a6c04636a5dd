#include "presentation/UISpaceCoordinator.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "presentation/UISpaceManager.h"

namespace marimo {

void UISpaceCoordinator::Start() {
    if (UISpaceManager* manager = UISpaceManager::Current()) transform().SetParent(&manager->transform(), false);
}

void UISpaceCoordinator::LateUpdate() {
    UISpaceManager* manager = UISpaceManager::Current();
    GameObject* t = target.Get();
    if (!manager || !t) return;
    const glm::vec2 at = manager->ToUISpace(t->transform().Position());
    glm::vec2 p = at + uiOffset;
    // Most labels (gauges over units) keep no bands and need no rectangles.
    if (topBand > 0.0f || bottomBand > 0.0f) {
        const auto* self = GetComponent<RectTransform>();
        const auto* area = manager->GetComponent<RectTransform>();
        // Only a target in view between the bands pulls its label in; one off screen (its arrow
        // points at it) or under the HUD leaves the label where it falls.
        if (self && area) {
            const UIRect bounds = area->Rect();
            if (at.y >= bounds.YMin() + bottomBand && at.y <= bounds.YMax() - topBand) {
                const float below = self->SizeDelta().y * self->Pivot().y;  // from the pivot down to its foot
                const float above = self->SizeDelta().y - below;
                const float lo = bounds.YMin() + bottomBand + below, hi = bounds.YMax() - topBand - above;
                // A label taller than the room between the bands keeps to the top band.
                p.y = lo > hi ? hi : std::clamp(p.y, lo, hi);
            }
        }
    }
    transform().SetLocalPosition({p.x, p.y, 0.0f});
}

}  // namespace marimo
