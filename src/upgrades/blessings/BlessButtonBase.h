#pragma once
// One blessing button. Pressing shows the blessing's guide text; a tap (released within 0.5 s
// of game time) buys the blessing when no blessing was used in the last 2 s (a cool-down shared
// by every blessing button) and the player has the gold, the energy and the squad room for it.
// While it cannot be bought a darkening look lies over its picture (the button stays opaque, so
// the price reads over whatever walks under it), and when a full squad is what blocks it a
// "squad full" mark says so; an overlay fills down over the cool-down.
//
// The button template binds its press, release and click to the three underscore operations.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace marimo {

class BlessButtonInfo;
class CanvasGroup;
class ClassReset;
class GameObject;
class Image;
class Text;

class BlessButtonBase : public Component {
public:
    static constexpr float DEFAULT_COOLTIME = 2.0f;  // seconds of game time between two uses
    static constexpr float TAP_SECONDS = 0.5f;       // a longer press only shows the guide

    // Editor fields.
    std::shared_ptr<BlessButtonInfo> _blessButtonInfo;
    Ref<Text> _priceText;
    Ref<CanvasGroup> _cg;           // kept opaque
    Ref<Image> _cooltimeImage;      // a filled image
    Ref<GameObject> _disabledLook;  // shown while NotEnable; optional
    Ref<GameObject> _squadFullMark; // shown while the squad has no room for it; optional

    // Game time of the last use of any blessing; 0 at start, never reset within a run.
    static double LastUseTime() { return lastUseTime_; }

    // (now - LastUseTime) / DEFAULT_COOLTIME, not clamped.
    float cooltime01() const;
    // A missing manager counts as not enough: the blessing cannot be bought without it.
    bool IsEnoughGold() const;
    bool IsEnoughEnergy() const;
    bool IsEnoughCapacity() const;
    bool NotEnable() const;
    // Game time of the last press on this button.
    double ClickTime() const { return clickTime_; }

    // Bound to the press: shows the guide (when there is a viewer) and notes the time.
    void _ShowDescription();
    // Bound to the release: hides the guide.
    void _HideDescription();
    // Bound to the click: buys the blessing if every check passes.
    void _OnClick();

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    double clickTime_ = 0.0;

    static inline double lastUseTime_ = 0.0;
    static const ClassReset reset_;
};

}  // namespace marimo
