#pragma once
// The one guide panel on the game screen: shows a blessing's guide text while its button is
// pressed. Scene-wide single instance: Current is set when enabled and cleared when disabled.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace marimo {

class Animator;
class ClassReset;
class Text;

class GuideViewer : public Component {
public:
    static constexpr const char* SHOW_TRIGGER = "show";
    static constexpr const char* HIDE_TRIGGER = "hide";

    // Editor fields.
    Ref<Animator> _animator;  // triggers "show" and "hide"
    Ref<Text> _text;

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
