/*
 * Spreads one current/maximum pair over the optional text, image and slider, each through its own
 * static helper that can also be called alone.
 */
#include "presentation/Gauge.h"

#include <stdexcept>
#include <string>

#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace marimo {

void Gauge::UpdateComponents(int current, int original) {
    // Unset parts are skipped here, so the helpers' null exceptions concern direct callers.
    if (Text* t = text.Get()) UpdateText(t, current);
    // Without a maximum there is no fraction to show; an empty bar beats an undefined one.
    if (Image* i = image.Get()) UpdateImage(i, original > 0 ? float(current) / float(original) : 0.0f);
    if (Slider* s = slider.Get()) UpdateSlider(s, current, original);
}

void Gauge::UpdateText(Text* text, int value) {
    if (!text) throw std::invalid_argument("Gauge::UpdateText: text is null");
    text->SetText(std::to_string(value));
}

void Gauge::UpdateImage(Image* image, float value01) {
    if (!image) throw std::invalid_argument("Gauge::UpdateImage: image is null");
    image->SetFillAmount(value01);
}

void Gauge::UpdateSlider(Slider* slider, int value, int maxValue) {
    if (!slider) throw std::invalid_argument("Gauge::UpdateSlider: slider is null");
    // The range goes in before the value, so the value meets the new limits rather than those of
    // the previous call.
    slider->SetMinValue(0.0f);
    slider->SetMaxValue(float(maxValue));
    slider->SetValue(float(value));
}

}  // namespace marimo
