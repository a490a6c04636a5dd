/*
 * Keeps a shared list of enabled groups and places a group's children side by side. OnEnable and
 * OnDisable maintain that list, with each group remembering its own slot. LayoutNow works in two
 * passes: the first fixes anchors and heights and sums the widths, and the second uses that sum to
 * place the children.
 */
#include "platform/ui/HorizontalLayoutGroup.h"

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace marimo {

const ClassReset HorizontalLayoutGroup::classReset_([] { active_.clear(); });

void HorizontalLayoutGroup::OnEnable() {
    if (activeIndex_ != kNotActive) return;
    activeIndex_ = active_.size();
    active_.push_back(this);
}

// Fills the gap with the last entry, so removal takes constant time but changes the order. The
// reset of activeIndex_ must stay last: when this group is itself the last entry, the line before
// the pop writes its old index back.
void HorizontalLayoutGroup::OnDisable() {
    if (activeIndex_ == kNotActive) return;
    HorizontalLayoutGroup* last = active_.back();
    active_[activeIndex_] = last;
    last->activeIndex_ = activeIndex_;
    active_.pop_back();
    activeIndex_ = kNotActive;
}

void HorizontalLayoutGroup::LayoutNow() {
    RectTransform* self = GetComponent<RectTransform>();
    if (!self) return;
    std::vector<RectTransform*> items;
    for (Transform* child : transform().Children()) {
        GameObject& go = child->gameObject();
        if (!go.ActiveSelf() || go.IsPendingDestroy()) continue;
        if (auto* rt = go.GetComponent<RectTransform>()) items.push_back(rt);
    }
    UIRect area = self->Rect();
    float innerHeight = area.height - paddingTop - paddingBottom;
    float total = 0.0f;
    for (RectTransform* rt : items) {
        // Anchored at the left middle so the row does not depend on each child's anchors.
        rt->SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
        if (childControlHeight) rt->SetSizeWithCurrentAnchors(1, innerHeight);
        total += rt->Size().x;
    }
    if (!items.empty()) total += spacing * float(items.size() - 1);
    // Negative when the row is too wide; Center and Right then start left of the padding. With
    // width 500, no padding and a total of 300, Center starts at 100.
    float free = area.width - paddingLeft - paddingRight - total;
    float x = paddingLeft + (childAlignment == Alignment::Left ? 0.0f : childAlignment == Alignment::Center ? free * 0.5f : free);
    // Measured from the middle-left anchor: 10 above and 30 below raise the centre by 10.
    float centreY = (paddingBottom - paddingTop) * 0.5f;
    for (RectTransform* rt : items) {
        glm::vec2 size = rt->Size();
        glm::vec2 pivot = rt->Pivot();
        rt->SetAnchoredPosition({x + pivot.x * size.x, centreY + (pivot.y - 0.5f) * size.y});
        x += size.x + spacing;
    }
}

}  // namespace marimo
