#include "presentation/UISpaceManager.h"

#include <stdexcept>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "presentation/CanvasSpaceHelper.h"

namespace marimo {

void UISpaceManager::OnEnable() { monoInstance = this; }

void UISpaceManager::OnDisable() { monoInstance = nullptr; }

glm::vec2 UISpaceManager::ToUISpace(const glm::vec3& worldSpace) const {
    if (!canvasSpaceHelper)
        throw std::logic_error("UISpaceManager '" + gameObject().Name() + "': canvasSpaceHelper is not set");
    if (!worldCamera) throw std::logic_error("UISpaceManager '" + gameObject().Name() + "': worldCamera is not set");
    return glm::vec2(canvasSpaceHelper->ToScreenSpace(worldCamera.Get(), worldSpace));
}

}  // namespace marimo
