#pragma once
// One button of the ability offer: shows an ability's title, description and icon and hands a
// click to the selector. The button template binds its Button's click to _OnClick.

#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace marimo {

class GameObject;
class Image;
class Text;

class AbilityButton : public Component {
public:
    // Editor fields (set by the template).
    Ref<Text> _title;
    Ref<Text> _desc;
    Ref<Image> _icon;
    Ref<GameObject> _notInSquadMark;  // shown when no marimo of the squad gains from it; optional

    // Set by Initialize; either may be empty.
    std::function<void()> onClicked;
    // Called by the selector after every pick; makes the button clickable or not.
    std::function<void()> checkAvailable;

    // Sets the texts and the icon (a sprite name) and stores the two callables.
    void Initialize(const std::string& title, const std::string& desc, const std::string& icon,
                    std::function<void()> onClicked, std::function<void()> checkAvailable);

    // Bound to the button's click: calls onClicked when set.
    void _OnClick();

    // Sets `content` into `text` at `designerSize`, then steps the size down (to 60 % at least)
    // until the lines fit the text's box and no word is split across two; returns the size.
    static int FitCardText(Text& text, const std::string& content, int designerSize);

private:
    int titleSize_ = 0;  // the designer's sizes, before fitting
    int descSize_ = 0;
    int noteSize_ = 0;
};

}  // namespace marimo
