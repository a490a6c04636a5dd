/*
 * Moves under the current UISpaceManager on start, then converts the target's world position to a
 * layer point in each LateUpdate.
 */
#include "presentation/UISpaceCoordinator.h"

#include "platform/core/GameObject.h"
#include "presentation/UISpaceManager.h"

namespace marimo {

void UISpaceCoordinator::Start() {
    if (UISpaceManager* manager = UISpaceManager::Current()) transform().SetParent(&manager->transform(), false);
}

void UISpaceCoordinator::LateUpdate() {
    // Looked up anew each frame, while the parent stays the one chosen in Start.
    UISpaceManager* manager = UISpaceManager::Current();
    GameObject* t = target.Get();
    if (!manager || !t) return;
    glm::vec2 p = manager->ToUISpace(t->transform().Position()) + uiOffset;
    transform().SetLocalPosition({p.x, p.y, 0.0f});
}

}  // namespace marimo
