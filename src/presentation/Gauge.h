#pragma once
// Shows a current value against a maximum on whichever display parts are set: a number (the
// current value only), a fill image (current / maximum) and a slider (0 to maximum). Health
// gauges call UpdateComponents from their change events.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace marimo {

class Image;
class Slider;
class Text;

class Gauge : public Component {
public:
    Ref<Text> text;
    Ref<Image> image;
    Ref<Slider> slider;

    // Refreshes every part that is set. A maximum of 0 or less shows an empty fill.
    void UpdateComponents(int current, int original);

    // Each throws std::invalid_argument when given no element.
    static void UpdateText(Text* text, int value);
    static void UpdateImage(Image* image, float value01);
    static void UpdateSlider(Slider* slider, int value, int maxValue);
};

}  // namespace marimo
