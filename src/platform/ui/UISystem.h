#pragma once
// The screen layer's driver: it lays out, routes presses and draws every enabled Canvas.
//
// Routing (start of every frame, right after the input is latched): a touch that begins goes to
// the topmost element under it, where draw order is hierarchy order (later siblings and
// children on top, canvases by sorting order). Elements are hit when they carry a raycast-target
// Graphic or a PointerHandler, are active, and no CanvasGroup above them has `blocksRaycasts`
// off. From the hit element the nearest object up the hierarchy with a handler takes the whole
// press: down, held each frame, drag when it moves, up, and a click when it ends over the same
// object. A hit element without a handler swallows the press. A press on no element reaches
// nobody, so the play area's tap control is an element at the bottom of its canvas.
//
// Drawing happens after the world, as an overlay of the render system (hooked up as soon as
// one is installed); with another device and no render system, in this subsystem's Draw.
//
// Installed once per world (Install is idempotent); installing it installs the InputSystem
// first so input is latched before presses are routed.

#include <map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Object.h"
#include "platform/core/Subsystem.h"
#include "platform/render/Graphics.h"
#include "platform/ui/PointerHandler.h"

namespace marimo {

class Canvas;
class GameObject;
class World;

class UISystem : public Subsystem {
public:
    explicit UISystem(World& world) : world_(world) {}

    static UISystem& Install(World& world);
    static UISystem* Find(const World& world);

    // Where the UI sits among the render system's overlay drawers.
    static constexpr int OVERLAY_ORDER = 100;

    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);
    // Enabled canvases in draw order (bottom first).
    std::vector<Canvas*> Canvases() const;

    // The topmost element hit at an output-pixel point, or null.
    GameObject* Raycast(glm::vec2 screen) const;
    // The object that took finger `fingerId`'s current press, or null.
    GameObject* PressedObject(int fingerId) const;

    void LayoutAll();
    void DrawAll(Graphics& graphics);

    void BeginFrame() override;
    void AfterLateUpdate() override;
    void Draw() override;

private:
    struct Press {
        Ref<GameObject> target;
        glm::vec2 pressPosition{0.0f};
        glm::vec2 lastPosition{0.0f};
    };

    void HookIntoRenderer();
    void RoutePointers();
    template <class F>
    void Dispatch(GameObject* target, F&& call);
    void EndPress(int fingerId, Press& press, const PointerEventData& e, bool allowClick);

    World& world_;
    std::vector<Ref<Canvas>> canvases_;
    std::map<int, Press> presses_;
    bool drawsThroughOverlay_ = false;
};

}  // namespace marimo
