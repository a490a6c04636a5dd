#pragma once
// What a screen element receives from the UI system's pointer routing. A press goes to the
// topmost hit element; the nearest object from there up the hierarchy that carries a handler
// takes it, and every enabled handler on that object hears the press, the frames it lasts and
// its end. A click follows a release over the pressed object.
//
// Handlers are called from the UI system at the start of the frame, before Update hooks.

#include <glm/glm.hpp>

namespace marimo {

struct PointerEventData {
    int fingerId = 0;              // -1 for the mouse
    glm::vec2 position{0.0f};      // output pixels, top-left origin, y down
    glm::vec2 delta{0.0f};         // movement since the last frame, output pixels
    glm::vec2 pressPosition{0.0f}; // where the press began, output pixels
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) {}
    // Each frame the press lasts, from the press frame on (not the release frame).
    virtual void OnPointerHeld(const PointerEventData& e) {}
    // The finger moved this frame.
    virtual void OnPointerDrag(const PointerEventData& e) {}
    // The press ended (released or cancelled).
    virtual void OnPointerUp(const PointerEventData& e) {}
    // Released over the pressed object.
    virtual void OnPointerClick(const PointerEventData& e) {}
};

}  // namespace marimo
