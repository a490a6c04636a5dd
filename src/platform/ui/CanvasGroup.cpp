#include "platform/ui/CanvasGroup.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/GameObject.h"

namespace marimo {

namespace {

// Every group not yet freed, in creation order. Each gets its object as it is made, before
// anything can ask, and destroyed ones stay until freed, as in their object's list.
std::vector<const CanvasGroup*>& LiveGroups() {
    static std::vector<const CanvasGroup*> groups;
    return groups;
}

// Visits every enabled group on the element and its ancestors, nearest first, up to the first
// level with a group that ignores its parents, until `visit` says stop. Buttons and sliders ask
// every frame, so the few groups there are are matched against each level instead of casting
// every component up the chain; within a level they come in the order they were added, as in
// their object's list.
template <class F>
void ForEachGroup(const Transform& element, F&& visit) {
    const std::vector<const CanvasGroup*>& groups = LiveGroups();
    if (groups.empty()) return;
    for (const Transform* t = &element; t; t = t->Parent()) {
        bool stop = false;
        for (const CanvasGroup* g : groups) {
            if (&g->transform() != t || g->IsDestroyed() || !g->Enabled()) continue;
            if (!visit(*g)) return;
            stop = stop || g->IgnoreParentGroups();
        }
        if (stop) return;
    }
}

}  // namespace

CanvasGroup::CanvasGroup() { LiveGroups().push_back(this); }

CanvasGroup::~CanvasGroup() { std::erase(LiveGroups(), this); }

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
