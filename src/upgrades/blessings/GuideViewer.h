#pragma once
// The one guide panel on the game screen: shows a blessing's guide text while its button is
// pressed, the panel grown to fit the text. Scene-wide single instance: Current is set when
// enabled and cleared when disabled.

#include <string>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace marimo {

class Animator;
class ClassReset;
class RectTransform;
class Text;

// The panel's designer values (hud.json "blessingRow": "guidePadding", "guideMinHeight").
struct GuideViewerDef {
    glm::vec2 _padding{0.0f};  // layer units around the text
    float _minHeight = 0.0f;   // layer units
};

class GuideViewer : public Component, public GuideViewerDef {
public:
    using Def = GuideViewerDef;

    static constexpr const char* SHOW_TRIGGER = "show";
    static constexpr const char* HIDE_TRIGGER = "hide";

    // Editor fields.
    Ref<Animator> _animator;  // triggers "show" and "hide"
    Ref<Text> _text;
    // The panel behind the text, given the text's height plus twice `_padding.y` (at least
    // `_minHeight`) whenever a text is shown; optional.
    Ref<RectTransform> _panel;

    static GuideViewer* Current() { return current_.Get(); }

    // Sets the text and the trigger "show".
    void Show(const std::string& str);
    // Sets the trigger "hide".
    void Hide();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static inline Ref<GuideViewer> current_;
    static const ClassReset reset_;
};

}  // namespace marimo
