/*
 * Runs the UI through each frame: layout and pointer routing at the start, layout again after late
 * updates, and once more just before drawing. Canvases are held in a list of weak handles, and one
 * sorted view of it serves layout, hit tests and drawing, so what is drawn last is also what is
 * hit first. Presses are kept by finger id from the touch's beginning to its end, which ties later
 * events to the object that took the press. Drawing goes either through the render system's
 * overlay or through this subsystem's own draw call, not both.
 */
#include "platform/ui/UISystem.h"

#include <algorithm>
#include <exception>
#include <set>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/RectTransform.h"

namespace marimo {

namespace {

// Depth first, parents before children, active objects only.
template <class F>
void Walk(Transform& t, F&& visit) {
    // Stopping here skips the whole subtree, so checking each object's own flag is enough to leave
    // out children of inactive parents.
    if (!t.gameObject().ActiveSelf()) return;
    visit(t.gameObject());
    auto children = t.Children();  // a visit may re-parent
    for (Transform* child : children) Walk(*child, visit);
}

bool HasHandler(const GameObject& go) {
    for (auto& c : go.Components())
        if (dynamic_cast<PointerHandler*>(c.get()) && c->IsActiveAndEnabled()) return true;
    return false;
}

// An object with neither an enabled raycast-target graphic nor an active handler is transparent to
// presses, and whatever lies below it can be hit.
bool IsHitCandidate(const GameObject& go) {
    if (!go.GetComponent<RectTransform>()) return false;
    for (Graphic* g : go.GetComponents<Graphic>())
        if (g->Enabled() && g->RaycastTarget()) return true;
    return HasHandler(go);
}

// Starts with the hit object itself and climbs to the root; null means that nobody up the chain
// listens.
GameObject* ResolveHandler(GameObject* hit) {
    for (GameObject* go = hit; go; go = go->transform().Parent() ? &go->transform().Parent()->gameObject() : nullptr)
        if (HasHandler(*go)) return go;
    return nullptr;
}

}  // namespace

UISystem& UISystem::Install(World& world) {
    if (auto* existing = world.GetSubsystem<UISystem>()) return *existing;
    InputSystem::Install(world);
    UISystem& ui = world.AddSubsystem<UISystem>(world);
    ui.HookIntoRenderer();
    return ui;
}

UISystem* UISystem::Find(const World& world) { return world.GetSubsystem<UISystem>(); }

// Tried on install, at each frame's start and on each draw, until a render system is found. The
// flag keeps the drawer from being added twice, which would draw the UI twice a frame.
void UISystem::HookIntoRenderer() {
    if (drawsThroughOverlay_) return;
    // The render system may arrive after us; the overlay keeps the UI above the world either way.
    if (RenderSystem* render = RenderSystem::Find(world_)) {
        render->AddOverlayDrawer([this](Graphics& graphics) { DrawAll(graphics); }, OVERLAY_ORDER);
        drawsThroughOverlay_ = true;
    }
}

// Registering a canvas again changes nothing, so it is neither drawn twice nor moved in the list.
void UISystem::Register(Canvas& canvas) {
    for (auto& c : canvases_)
        if (c.Get() == &canvas) return;
    canvases_.emplace_back(canvas);
}

void UISystem::Unregister(Canvas& canvas) {
    // Handles whose canvas is already gone are swept out along with the given one.
    canvases_.erase(std::remove_if(canvases_.begin(), canvases_.end(),
                                   [&](const Ref<Canvas>& c) { return !c || c.Get() == &canvas; }),
                    canvases_.end());
}

std::vector<Canvas*> UISystem::Canvases() const {
    std::vector<Canvas*> out;
    for (auto& c : canvases_)
        if (Canvas* canvas = c.Get(); canvas && canvas->IsActiveAndEnabled()) out.push_back(canvas);
    // Stable, so canvases of equal order keep their registration order: A, B, C with orders 0, 5,
    // 0 come out as A, C, B.
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->SortingOrder() < b->SortingOrder(); });
    return out;
}

// Visits everything in draw order and lets each hit replace the one before, so the last hit is the
// topmost. The candidate check must precede the point test, which uses the RectTransform without a
// null check.
GameObject* UISystem::Raycast(glm::vec2 screen) const {
    GameObject* top = nullptr;
    for (Canvas* canvas : Canvases())
        Walk(canvas->transform(), [&](GameObject& go) {
            if (go.IsPendingDestroy() || !IsHitCandidate(go)) return;
            if (!CanvasGroup::GroupsAllowRaycasts(go.transform())) return;
            if (go.GetComponent<RectTransform>()->ContainsScreenPoint(screen)) top = &go;
        });
    return top;
}

GameObject* UISystem::PressedObject(int fingerId) const {
    auto it = presses_.find(fingerId);
    return it == presses_.end() ? nullptr : it->second.target.Get();
}

void UISystem::LayoutAll() {
    const std::vector<HorizontalLayoutGroup*>& groups = HorizontalLayoutGroup::ActiveGroups();
    if (groups.empty()) return;
    // In the order a walk of each canvas would meet them (parents first, siblings in order, an
    // object's components in order), but found from the few groups rather than every element.
    // A key: each step down is child index + 1, then 0 and the component's index.
    struct Entry {
        std::vector<size_t> key;
        HorizontalLayoutGroup* group;
    };
    std::vector<Entry> entries;
    for (Canvas* canvas : Canvases()) {
        entries.clear();
        const Transform* root = &canvas->transform();
        for (HorizontalLayoutGroup* group : groups) {
            Entry e{{}, group};
            const auto& components = group->gameObject().Components();
            size_t slot = 0;
            while (slot < components.size() && components[slot].get() != group) ++slot;
            // The key is built from the group upwards and reversed afterwards. A group in slot 1
            // of the first child of the canvas's third child pushes 1, 0, 1, 3 and ends as 3, 1,
            // 0, 1. A group in slot 2 of that third child has 3, 0, 2 and sorts ahead of it: the 0
            // is smaller than any child step, which puts parents before their children.
            e.key.push_back(slot);
            e.key.push_back(0);
            const Transform* t = &group->transform();
            while (t != root && t->Parent()) {
                const auto& siblings = t->Parent()->Children();
                e.key.push_back(static_cast<size_t>(std::find(siblings.begin(), siblings.end(), t) - siblings.begin()) + 1);
                t = t->Parent();
            }
            if (t != root) continue;  // under another canvas
            std::reverse(e.key.begin(), e.key.end());
            entries.push_back(std::move(e));
        }
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
        for (const Entry& e : entries)
            if (e.group->Enabled()) e.group->LayoutNow();
    }
}

// Calls the target's handlers in component order; a null target is ignored. Each handle is checked
// again just before its call, because an earlier handler may have destroyed or disabled that
// component. A standard exception is logged and the remaining handlers still run.
template <class F>
void UISystem::Dispatch(GameObject* target, F&& call) {
    if (!target) return;
    // Handlers may add or destroy components meanwhile: call through weak handles.
    std::vector<Ref<Component>> handlers;
    for (auto& c : target->Components())
        if (dynamic_cast<PointerHandler*>(c.get())) handlers.emplace_back(c.get());
    for (auto& ref : handlers) {
        Component* c = ref.Get();
        if (!c || !c->IsActiveAndEnabled()) continue;
        try {
            call(*dynamic_cast<PointerHandler*>(c));
        } catch (const std::exception& e) {
            Log::Exception(e);
        }
    }
}

// The caller passes a copy already taken out of `presses_`, so during these calls PressedObject no
// longer reports this press. The target is read again after the up event, whose handlers may have
// destroyed it, and the click needs a fresh raycast at the release point to resolve to that same
// object.
void UISystem::EndPress(int fingerId, Press& press, const PointerEventData& e, bool allowClick) {
    GameObject* target = press.target.Get();
    Dispatch(target, [&](PointerHandler& h) { h.OnPointerUp(e); });
    if (allowClick && press.target && ResolveHandler(Raycast(e.position)) == press.target.Get())
        Dispatch(press.target.Get(), [&](PointerHandler& h) { h.OnPointerClick(e); });
}

void UISystem::RoutePointers() {
    std::set<int> seen;
    std::vector<Touch> touches = Input::Touches();
    for (const Touch& t : touches) {
        seen.insert(t.fingerId);
        PointerEventData e{t.fingerId, t.position, t.deltaPosition, t.position};
        auto it = presses_.find(t.fingerId);
        if (t.phase == TouchPhase::Began) {
            if (it != presses_.end()) {
                // A stale press whose end we never saw: close it first, without a click.
                Press old = it->second;
                presses_.erase(it);
                PointerEventData end{t.fingerId, old.lastPosition, {0.0f, 0.0f}, old.pressPosition};
                EndPress(t.fingerId, old, end, false);
            }
            GameObject* target = ResolveHandler(Raycast(t.position));
            // Stored before the down event, so handlers can already find the press, and stored
            // even with a null target: a finger that began on nothing reaches nobody when it later
            // slides over a button.
            presses_[t.fingerId] = Press{Ref<GameObject>(target), t.position, t.position};
            Dispatch(target, [&](PointerHandler& h) { h.OnPointerDown(e); });
            Dispatch(target, [&](PointerHandler& h) { h.OnPointerHeld(e); });
            continue;
        }
        if (it == presses_.end()) continue;  // pressed before this system existed
        Press& press = it->second;
        // The event was filled with the current position as its press position; the stored
        // starting point replaces it here.
        e.pressPosition = press.pressPosition;
        press.lastPosition = t.position;
        switch (t.phase) {
            case TouchPhase::Moved:
                Dispatch(press.target.Get(), [&](PointerHandler& h) { h.OnPointerDrag(e); });
                Dispatch(press.target.Get(), [&](PointerHandler& h) { h.OnPointerHeld(e); });
                break;
            case TouchPhase::Stationary:
                Dispatch(press.target.Get(), [&](PointerHandler& h) { h.OnPointerHeld(e); });
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled: {
                // Copied because the erase destroys the entry that `press` refers to. A cancelled
                // touch gets the up event but no click.
                Press ended = press;
                presses_.erase(it);
                EndPress(t.fingerId, ended, e, t.phase == TouchPhase::Ended);
                break;
            }
            case TouchPhase::Began:
                break;
        }
    }
    // Fingers that vanished without an end (e.g. input was reset) are cancelled.
    for (auto it = presses_.begin(); it != presses_.end();) {
        if (seen.count(it->first)) {
            ++it;
            continue;
        }
        Press gone = it->second;
        int finger = it->first;
        // Erasing first gives the next valid iterator and takes the press out before its handlers
        // run. They receive the last known position with no movement, and no click.
        it = presses_.erase(it);
        EndPress(finger, gone, PointerEventData{finger, gone.lastPosition, {0.0f, 0.0f}, gone.pressPosition}, false);
    }
}

// Layout comes before routing so that hit tests see the elements where the layout groups put them.
void UISystem::BeginFrame() {
    HookIntoRenderer();
    LayoutAll();
    RoutePointers();
}

void UISystem::AfterLateUpdate() { LayoutAll(); }

// Lays out once more to take in changes made since the last pass. Elements with a group alpha of
// zero or less are skipped without being drawn.
void UISystem::DrawAll(Graphics& graphics) {
    LayoutAll();
    for (Canvas* canvas : Canvases())
        Walk(canvas->transform(), [&](GameObject& go) {
            if (go.IsPendingDestroy()) return;
            for (Graphic* g : go.GetComponents<Graphic>()) {
                if (!g->Enabled()) continue;
                RectTransform& rt = g->Rect();
                UIDrawContext ctx{graphics, *canvas, rt.LocalToCanvasMatrix(), CanvasGroup::GroupAlpha(go.transform())};
                if (ctx.alpha <= 0.0f) continue;
                try {
                    g->Draw(ctx);
                } catch (const std::exception& e) {
                    // One bad element (a missing sprite or font) must not blank the whole screen.
                    Log::Error("UI element '" + go.Name() + "' cannot draw: " + e.what());
                    // Switched off so that the failure is not retried and logged every frame; it
                    // stays off until something enables it again.
                    g->SetEnabled(false);
                }
            }
        });
}

// Draws directly only while no overlay is hooked up, and does nothing when there is no current
// graphics device.
void UISystem::Draw() {
    HookIntoRenderer();
    if (drawsThroughOverlay_) return;
    if (Graphics* g = Graphics::Current()) DrawAll(*g);
}

}  // namespace marimo
