#pragma once
// A group of screen elements with a common opacity and an input switch. Its alpha multiplies
// the colours of everything under it (nested groups multiply); with `interactable` off the
// buttons and sliders under it take no press, release or click; with `blocksRaycasts` off the
// elements under it are not hit at all, so presses fall through to what lies below.
// `ignoreParentGroups` stops the walk up at this group.

#include "platform/core/Component.h"

namespace marimo {

class Transform;

class CanvasGroup final : public Component {
public:
    CanvasGroup();
    ~CanvasGroup() override;

    float Alpha() const { return alpha_; }
    void SetAlpha(float alpha);
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }
    bool BlocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool on) { blocksRaycasts_ = on; }
    bool IgnoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool on) { ignoreParentGroups_ = on; }

    // The product of the alphas of the enabled groups on the element and its ancestors.
    static float GroupAlpha(const Transform& element);
    // False when an enabled group on the element or an ancestor has `interactable` off.
    static bool GroupsAllowInteraction(const Transform& element);
    // False when an enabled group on the element or an ancestor has `blocksRaycasts` off.
    static bool GroupsAllowRaycasts(const Transform& element);

private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace marimo
