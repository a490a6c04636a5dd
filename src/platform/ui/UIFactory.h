#pragma once
// Builders for the common screen elements, so scenes, templates and tests make them the same
// way. Sizes and positions are layer units; every element is added under `parent` with a
// RectTransform anchored at the parent's centre unless said otherwise. Sprites are named, so
// nothing here needs a graphics device.

#include <string>

#include <glm/glm.hpp>

namespace marimo {

class Button;
class Canvas;
class GameObject;
class Image;
class Joystick;
class RectTransform;
class Slider;
class TapArea;
class Text;
class Transform;
class World;

class UIFactory {
public:
    // A root layer object with its Canvas.
    static Canvas& CreateCanvas(World& world, const std::string& name, int sortingOrder = 0);
    static RectTransform& CreateElement(Transform& parent, const std::string& name, glm::vec2 anchoredPosition = {},
                                        glm::vec2 size = {100.0f, 100.0f});
    // Stretched over the whole parent.
    static RectTransform& CreateStretched(Transform& parent, const std::string& name);
    static Image& CreateImage(Transform& parent, const std::string& name, const std::string& sprite,
                              glm::vec2 anchoredPosition, glm::vec2 size);
    static Text& CreateText(Transform& parent, const std::string& name, const std::string& content, int fontSize,
                            glm::vec2 anchoredPosition, glm::vec2 size);
    // An image of `sprite` with a Button and a centred label child named "Label".
    static Button& CreateButton(Transform& parent, const std::string& name, const std::string& label,
                                glm::vec2 anchoredPosition, glm::vec2 size, const std::string& sprite = "button");
    // A background, a fill stretched from the left (the slider's fill rect), no handle.
    static Slider& CreateSlider(Transform& parent, const std::string& name, glm::vec2 anchoredPosition, glm::vec2 size,
                                const std::string& backgroundSprite = "gauge_bg",
                                const std::string& fillSprite = "gauge_fill");
    // A floating joystick over the whole parent: base (hidden until pressed) and knob.
    static Joystick& CreateJoystick(Transform& parent, const std::string& name, float radius = 160.0f,
                                    float baseSize = 320.0f, float knobSize = 150.0f);
    static TapArea& CreateTapArea(Transform& parent, const std::string& name);
};

}  // namespace marimo
