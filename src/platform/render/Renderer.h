#pragma once
// Base of everything the world camera draws (sprites, particles, trails). An enabled renderer on
// an active object is drawn every frame, back to front: lower sorting order first, then by view
// depth (farther first), then in the order the renderers were enabled.
//
// Subclasses must not override OnEnable/OnDisable (they keep the draw list); use Awake/Start.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace marimo {

class Camera;
class Graphics;

class Renderer : public Component {
public:
    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    // The world point whose view depth decides the draw order.
    virtual glm::vec3 SortPoint() const;
    // Whether it may show anything in the camera's pixel rect, given the camera's world-to-screen
    // matrix; false leaves it out of this frame (neither sorted nor drawn). The render system asks
    // just before sorting, and calls Render for this camera right after, with nothing moved
    // between: a renderer may keep what it worked out here for that Render.
    virtual bool MayShow(const glm::mat4& toScreen, const glm::vec4& pixelRect);
    // Draws into the camera's picture. Called by the render system only.
    virtual void Render(Graphics& graphics, const Camera& camera) = 0;

    // Enabled renderers on active objects, in enable order (the render system's draw list).
    static std::vector<Renderer*> ActiveRenderers();
    // The same into `out` (cleared first), which keeps its storage from frame to frame.
    static void ActiveRenderers(std::vector<Renderer*>& out);
    // Internal: order of enabling, the last tie-breaker in the draw order.
    uint64_t EnableSerial() const { return enableSerial_; }

protected:
    void OnEnable() final;
    void OnDisable() final;

private:
    int sortingOrder_ = 0;
    uint64_t enableSerial_ = 0;  // 0 while disabled
    bool inList_ = false;

    // Drops the registry's entries of destroyed and disabled renderers, keeping the others'
    // order; the enabled ones go to `active` when given.
    static void Sweep(std::vector<Renderer*>* active);
};

}  // namespace marimo
