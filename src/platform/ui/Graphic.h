#pragma once
// Base of the screen elements that draw something (images, texts). A graphic draws its mesh in
// its RectTransform's space; the UI system calls Draw in hierarchy order, so later siblings and
// children draw on top. A graphic with `raycastTarget` on is hit by presses (and blocks what
// lies below it) even if it has no handler of its own.

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/render/Graphics.h"

namespace marimo {

class Canvas;
class RectTransform;

// Where and how one graphic draws this frame.
struct UIDrawContext {
    Graphics& graphics;
    const Canvas& canvas;
    glm::mat4 localToCanvas{1.0f};
    float alpha = 1.0f;  // the groups' alpha over the element

    // A point of the element's own space in output pixels.
    glm::vec2 ToScreen(glm::vec2 local) const;
};

class Graphic : public Component {
public:
    Color GetColor() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    bool RaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool on) { raycastTarget_ = on; }
    // Multiplies the colour; buttons use it for their pressed and disabled looks.
    Color StateTint() const { return stateTint_; }
    void SetStateTint(Color c) { stateTint_ = c; }

    RectTransform& Rect() const;
    // The colour drawn: colour x state tint, alpha x the groups' alpha.
    Color DrawColor(float groupAlpha) const;

    virtual void Draw(const UIDrawContext& context) = 0;

protected:
    void Awake() override;

private:
    Color color_ = Color::White();
    Color stateTint_ = Color::White();
    bool raycastTarget_ = true;
};

}  // namespace marimo
