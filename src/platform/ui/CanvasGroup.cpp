#include "platform/ui/CanvasGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"

namespace marimo {

namespace {

template <class F>
void ForEachGroup(const Transform& element, F&& visit) {
    for (const Transform* t = &element; t; t = t->Parent()) {
        bool stop = false;
        // Buttons ask every frame: a walk of the components makes no list.
        for (const auto& c : t->gameObject().Components()) {
            const auto* g = dynamic_cast<const CanvasGroup*>(c.get());
            if (!g || c->IsDestroyed() || !g->Enabled()) continue;
            if (!visit(*g)) return;
            stop = stop || g->IgnoreParentGroups();
        }
        if (stop) return;
    }
}

}  // namespace

void CanvasGroup::SetAlpha(float alpha) {
    // NaN would poison every colour below; treat it as invisible.
    alpha_ = std::isnan(alpha) ? 0.0f : std::clamp(alpha, 0.0f, 1.0f);
}

float CanvasGroup::GroupAlpha(const Transform& element) {
    float a = 1.0f;
    ForEachGroup(element, [&](const CanvasGroup& g) {
        a *= g.alpha_;
        return true;
    });
    return a;
}

bool CanvasGroup::GroupsAllowInteraction(const Transform& element) {
    bool allowed = true;
    ForEachGroup(element, [&](const CanvasGroup& g) {
        allowed = g.interactable_;
        return allowed;
    });
    return allowed;
}

bool CanvasGroup::GroupsAllowRaycasts(const Transform& element) {
    bool allowed = true;
    ForEachGroup(element, [&](const CanvasGroup& g) {
        allowed = g.blocksRaycasts_;
        return allowed;
    });
    return allowed;
}

}  // namespace marimo
