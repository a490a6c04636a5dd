#pragma once
// An arrow that points at a totem base and stays inside the screen when the base is off it.
// After SetTarget it lives under the UISpaceManager's rectangle (its movable area). Each frame
// it sits at the base's layer point clamped into the area shrunk by the margins; the distance
// d between the two drives its opacity and scale through the curves, the rotating parts turn
// so their up points from the screen centre toward the base, and the fixed parts stay upright.

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Curve.h"
#include "platform/core/Object.h"
#include "platform/ui/RectTransform.h"

namespace marimo {

class CanvasGroup;
class GameObject;

// The navigator's designer values. Economy's data reader fills them and holds this struct by
// value: economy stands above presentation, so that include runs downward and nothing here
// needs economy.
struct UITotemNavigatorDef {
    Curve _opacityByDistance;         // d -> the group's opacity
    Curve _scaleByDistance;           // d -> the scale base's scale
    glm::vec2 _borderSizeMin{0.0f};  // margin from the left (x) and bottom (y) edges
    glm::vec2 _borderSizeMax{0.0f};  // margin from the right (x) and top (y) edges
};

class UITotemNavigator : public Component, public UITotemNavigatorDef {
public:
    using Def = UITotemNavigatorDef;

    Ref<CanvasGroup> _opacityHandleTarget;
    std::vector<Ref<GameObject>> _dynamicRotateGroup;
    std::vector<Ref<GameObject>> _fixedRotateGroup;
    Ref<GameObject> _scaleBase;
    Ref<GameObject> target;

    // The rectangle of the navigator's parent (empty when the parent is no screen element).
    UIRect MovableArea() const;

    // Called by a totem base on its first frame.
    void SetTarget(GameObject* t);

    // The last distance between the base's point and the clamped point (layer units).
    float Distance() const { return distance_; }

protected:
    void LateUpdate() override;

private:
    float distance_ = 0.0f;
    bool reportedNoManager_ = false;
};

}  // namespace marimo
