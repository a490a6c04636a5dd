#pragma once
// Shows the gold with a rolling count: each change starts a linear count, in game time, from
// the number shown now toward the new value, so a second change turns the count where it
// stands instead of jumping. Needs a current GoldManager on its first frame.

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Tween.h"

namespace marimo {

class GoldManager;
class Text;

// The gold counter's designer values (economy.json "goldIndicator"), given to it whole.
struct GoldIndicatorDef {
    float _tweenDuration = 0.0f;  // seconds of game time per count
};

class GoldIndicator : public Component, public GoldIndicatorDef {
public:
    using Def = GoldIndicatorDef;
    static constexpr const char* NUMERIC_FORMAT = "{0:n0}";

    // Editor fields.
    Ref<Text> _text;              // optional

    // Starts the count toward currentGold from the number shown now.
    void UpdateUI(int currentGold);

    // The number shown, before rounding.
    float InternalNumber() const { return internalNumber; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void Show(float value);

    Tween lastTween;
    float internalNumber = 0.0f;
    Ref<GoldManager> subscribedTo_;
    int subscription_ = 0;
};

}  // namespace marimo
