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

// Whether `allows` holds for every enabled group on the element and its ancestors, up to the
// first level with a group that ignores its parents. The order within a level does not change
// the answer, so the few groups there are can be matched against each level instead of casting
// every component up the chain: buttons and sliders ask every frame.
template <class F>
bool AllGroupsAllow(const Transform& element, F&& allows) {
    const std::vector<const CanvasGroup*>& groups = LiveGroups();
    if (groups.empty()) return true;
    for (const Transform* t = &element; t; t = t->Parent()) {
        const Transform* here = t;
        bool stop = false;
        for (const CanvasGroup* g : groups) {
            if (&g->transform() != here || g->IsDestroyed() || !g->Enabled()) continue;
            if (!allows(*g)) return false;
            stop = stop || g->IgnoreParentGroups();
        }
        if (stop) return true;
    }
    return true;
}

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
    return AllGroupsAllow(element, [](const CanvasGroup& g) { return g.interactable_; });
}

bool CanvasGroup::GroupsAllowRaycasts(const Transform& element) {
    return AllGroupsAllow(element, [](const CanvasGroup& g) { return g.blocksRaycasts_; });
}

}  // namespace marimo
