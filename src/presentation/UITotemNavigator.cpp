/*
 * Places an indicator at its target's layer point, held inside the parent's rectangle, and styles
 * it by how far it was pushed back. SetTarget attaches it to the current UISpaceManager;
 * LateUpdate then converts, clamps, measures and finally turns the parts. Without a target or
 * manager the last placement stays.
 */
#include "presentation/UITotemNavigator.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/CanvasGroup.h"
#include "presentation/UISpaceManager.h"

namespace marimo {

namespace {

// Bounds that cross (margins wider than the area) meet in the middle instead of misbehaving.
float ClampBetween(float v, float lo, float hi) {
    // For example, bounds 30 and 10 give 20 whatever v is.
    if (lo > hi) return (lo + hi) * 0.5f;
    return v < lo ? lo : v > hi ? hi : v;
}

}  // namespace

UIRect UITotemNavigator::MovableArea() const {
    Transform* parent = transform().Parent();
    RectTransform* rt = parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
    return rt ? rt->Rect() : UIRect{};
}

void UITotemNavigator::SetTarget(GameObject* t) {
    target = t;
    if (UISpaceManager* manager = UISpaceManager::Current()) {
        transform().SetParent(&manager->transform(), false);
        transform().SetLocalScale(glm::vec3(1.0f));
    }
}

void UITotemNavigator::LateUpdate() {
    GameObject* t = target.Get();
    if (!t) return;
    UISpaceManager* manager = UISpaceManager::Current();
    if (!manager) {
        // Logged once per absence; the flag clears when a manager is found, so a later loss is
        // reported again.
        if (!reportedNoManager_)
            Log::Error("UITotemNavigator '" + gameObject().Name() + "': no UISpaceManager is enabled");
        reportedNoManager_ = true;
        return;
    }
    reportedNoManager_ = false;

    glm::vec2 p = manager->ToUISpace(t->transform().Position());
    UIRect area = MovableArea();
    // In a centred area 1080 wide with margins of 60, x is held within -480 to 480. A target at x
    // 700 lands on 480, and with y in range the distance is 220.
    glm::vec2 q(ClampBetween(p.x, area.XMin() + _borderSizeMin.x, area.XMax() - _borderSizeMax.x),
                ClampBetween(p.y, area.YMin() + _borderSizeMin.y, area.YMax() - _borderSizeMax.y));
    transform().SetLocalPosition({q.x, q.y, 0.0f});

    distance_ = glm::length(p - q);
    if (CanvasGroup* group = _opacityHandleTarget.Get()) group->SetAlpha(_opacityByDistance.Evaluate(distance_));
    if (GameObject* s = _scaleBase.Get()) s->transform().SetLocalScale(glm::vec3(1.0f) * _scaleByDistance.Evaluate(distance_));

    // A base right at the screen centre has no direction; the arrows keep the last one.
    if (glm::length(p) > 1e-6f) {
        glm::vec2 u = glm::normalize(p);
        // The angle turns the up axis onto u: a target straight to the right, u = (1, 0), gives
        // -90 degrees, which is clockwise.
        glm::quat turn = glm::angleAxis(std::atan2(-u.x, u.y), glm::vec3(0.0f, 0.0f, 1.0f));
        for (auto& part : _dynamicRotateGroup)
            if (GameObject* go = part.Get()) go->transform().SetLocalRotation(turn);
    }
    // Sets world rotation, and after the turning parts, so a fixed part nested under one of them
    // still ends upright.
    for (auto& part : _fixedRotateGroup)
        if (GameObject* go = part.Get()) go->transform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

}  // namespace marimo
