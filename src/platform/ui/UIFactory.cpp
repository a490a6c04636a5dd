/*
 * Assembles UI elements from game objects and components, and returns a reference to the component
 * the caller is most likely to configure next. CreateElement is the base for everything placed
 * under a parent: it makes the object and its RectTransform, and the other builders add graphics
 * and controls on top. Composite controls are built from the outside in, since each child needs
 * its parent's transform, and are wired together once their parts exist.
 */
#include "platform/ui/UIFactory.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TapArea.h"
#include "platform/ui/Text.h"

namespace marimo {

Canvas& UIFactory::CreateCanvas(World& world, const std::string& name, int sortingOrder) {
    GameObject& go = world.CreateObject(name);
    go.AddComponent<RectTransform>();
    Canvas& canvas = go.AddComponent<Canvas>();
    canvas.SetSortingOrder(sortingOrder);
    return canvas;
}

RectTransform& UIFactory::CreateElement(Transform& parent, const std::string& name, glm::vec2 anchoredPosition,
                                        glm::vec2 size) {
    // The world comes from the parent, so an element always lands in the same world as the object
    // it hangs under.
    GameObject& go = parent.gameObject().GetWorld().CreateObject(name, &parent);
    RectTransform& rt = go.AddComponent<RectTransform>();
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(anchoredPosition);
    return rt;
}

RectTransform& UIFactory::CreateStretched(Transform& parent, const std::string& name) {
    // The default size and position given here are only a starting point for StretchToParent.
    RectTransform& rt = CreateElement(parent, name);
    rt.StretchToParent();
    return rt;
}

Image& UIFactory::CreateImage(Transform& parent, const std::string& name, const std::string& sprite,
                              glm::vec2 anchoredPosition, glm::vec2 size) {
    RectTransform& rt = CreateElement(parent, name, anchoredPosition, size);
    Image& image = rt.gameObject().AddComponent<Image>();
    image.SetSpriteName(sprite);
    return image;
}

Text& UIFactory::CreateText(Transform& parent, const std::string& name, const std::string& content, int fontSize,
                            glm::vec2 anchoredPosition, glm::vec2 size) {
    RectTransform& rt = CreateElement(parent, name, anchoredPosition, size);
    Text& text = rt.gameObject().AddComponent<Text>();
    text.SetFontSize(fontSize);
    text.SetText(content);
    return text;
}

// Image and Button share one object, and the image is handed to the button as its target graphic.
// An empty label creates no "Label" child, so code that looks the child up has to allow for that.
Button& UIFactory::CreateButton(Transform& parent, const std::string& name, const std::string& label,
                                glm::vec2 anchoredPosition, glm::vec2 size, const std::string& sprite) {
    Image& image = CreateImage(parent, name, sprite, anchoredPosition, size);
    Button& button = image.gameObject().AddComponent<Button>();
    button.SetTargetGraphic(&image);
    if (!label.empty()) {
        // The font size is 45% of the button height, cut to a whole number: a height of 90 gives
        // 40. The label's rect is as large as the button.
        Text& text = CreateText(image.transform(), "Label", label, int(size.y * 0.45f), {}, size);
        text.SetBold(true);
    }
    return button;
}

Slider& UIFactory::CreateSlider(Transform& parent, const std::string& name, glm::vec2 anchoredPosition, glm::vec2 size,
                                const std::string& backgroundSprite, const std::string& fillSprite) {
    Image& background = CreateImage(parent, name, backgroundSprite, anchoredPosition, size);
    Slider& slider = background.gameObject().AddComponent<Slider>();
    RectTransform& fill = CreateElement(background.transform(), "Fill");
    // Anchors at opposite corners with a zero size delta make the fill cover the background
    // exactly; the pivot at the middle of the left edge keeps it attached to that side.
    fill.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    fill.SetSizeDelta({0.0f, 0.0f});
    fill.SetPivot({0.0f, 0.5f});
    fill.SetAnchoredPosition({0.0f, 0.0f});
    Image& fillImage = fill.gameObject().AddComponent<Image>();
    fillImage.SetSpriteName(fillSprite);
    // The fill lies over the background, so it must not be a raycast target, or it would be hit in
    // place of the object that carries the Slider.
    fillImage.SetRaycastTarget(false);
    slider.SetFillRect(&fill);
    return slider;
}

Joystick& UIFactory::CreateJoystick(Transform& parent, const std::string& name, float radius, float baseSize,
                                    float knobSize) {
    // The Joystick sits on the stretched area, while base and knob are only pictures. Both have
    // raycasts turned off so that presses are not caught by them.
    RectTransform& area = CreateStretched(parent, name);
    Joystick& joystick = area.gameObject().AddComponent<Joystick>();
    Image& base = CreateImage(area.transform(), "Base", "joystick_base", {}, {baseSize, baseSize});
    base.SetRaycastTarget(false);
    // The knob is a child of the base, so it moves along when the base is moved.
    Image& knob = CreateImage(base.transform(), "Knob", "joystick_knob", {}, {knobSize, knobSize});
    knob.SetRaycastTarget(false);
    joystick.SetRadius(radius);
    // The joystick receives pointers to both rects, so neither part should be destroyed while the
    // joystick still uses it.
    joystick.SetParts(&base.Rect(), &knob.Rect());
    return joystick;
}

// Has no graphic, so nothing is drawn for it. Since the last element hit in hierarchy order wins,
// it must come before the siblings that should receive presses above it.
TapArea& UIFactory::CreateTapArea(Transform& parent, const std::string& name) {
    RectTransform& area = CreateStretched(parent, name);
    return area.gameObject().AddComponent<TapArea>();
}

}  // namespace marimo
