/*
 * A Gauge shows a current value out of a maximum on up to three elements: a text, a filled image
 * and a slider. UpdateComponents passes the values on to the class-wide UpdateText, UpdateImage
 * and UpdateSlider for those of its pointers that are set. The class-wide operations can also be
 * used alone, and there a null element is an error. Image and slider stay within their bounds,
 * while the text shows the number as given.
 */
#include "presentation/Gauge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/core/GameObject.h"
#include "platform/testing/TestWorld.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace marimo {
namespace {

// The elements exist in the world but the gauge's pointers stay null; each test sets the ones it
// wants driven.
struct Parts {
    Parts() {
        GameObject& root = world.CreateObject("HealthGauge");
        gauge = &root.AddComponent<Gauge>();
        text = &world.CreateObject("Value", &root.transform()).AddComponent<Text>();
        image = &world.CreateObject("Fill", &root.transform()).AddComponent<Image>();
        image->SetType(Image::Type::Filled);
        slider = &world.CreateObject("Bar", &root.transform()).AddComponent<Slider>();
    }
    TestWorld world;
    Gauge* gauge = nullptr;
    Text* text = nullptr;
    Image* image = nullptr;
    Slider* slider = nullptr;
};

TEST(GaugeTest, OnlyThePartsThatAreSetChange) {
    Parts p;
    p.text->SetText("untouched");
    p.gauge->image = p.image;
    p.gauge->UpdateComponents(30, 120);
    EXPECT_FLOAT_EQ(p.image->FillAmount(), 0.25f);
    EXPECT_EQ(p.text->GetText(), "untouched");
    // The slider was never handed to the gauge, so its maximum is still 1 and not 120.
    EXPECT_FLOAT_EQ(p.slider->MaxValue(), 1.0f);

    p.gauge->image = nullptr;
    p.gauge->text = p.text;
    p.gauge->UpdateComponents(30, 120);
    EXPECT_EQ(p.text->GetText(), "30") << "the maximum is not shown";
    // Once its pointer is cleared, the image keeps the last fill it was given, 30 / 120.
    EXPECT_FLOAT_EQ(p.image->FillAmount(), 0.25f);
}

TEST(GaugeTest, AllPartsShowTheSameValue) {
    Parts p;
    p.gauge->text = p.text;
    p.gauge->image = p.image;
    p.gauge->slider = p.slider;
    // In the last row 250 of 200 would be 1.25: the fill stops at 1 and the slider at 200, but the
    // text still says 250.
    struct Case {
        int current, original;
        float fill;
        const char* text;
    } cases[] = {{120, 120, 1.0f, "120"}, {1, 3, 1.0f / 3.0f, "1"}, {0, 50, 0.0f, "0"}, {250, 200, 1.0f, "250"}};
    for (const Case& c : cases) {
        p.gauge->UpdateComponents(c.current, c.original);
        EXPECT_FLOAT_EQ(p.image->FillAmount(), c.fill);
        EXPECT_EQ(p.text->GetText(), c.text);
        EXPECT_FLOAT_EQ(p.slider->MinValue(), 0.0f);
        EXPECT_FLOAT_EQ(p.slider->MaxValue(), float(c.original));
        EXPECT_FLOAT_EQ(p.slider->Value(), std::min(float(c.current), float(c.original)));
    }
}

TEST(GaugeTest, ZeroMaximumShowsAnEmptyBarNotGarbage) {
    Parts p;
    p.gauge->image = p.image;
    p.gauge->slider = p.slider;
    // Clamping alone would not be enough, since 10 / 0 in floats is infinity and would clamp to a
    // full bar; the expected fill is 0.
    p.gauge->UpdateComponents(10, 0);
    EXPECT_FALSE(std::isnan(p.image->FillAmount()));
    EXPECT_FLOAT_EQ(p.image->FillAmount(), 0.0f);
    EXPECT_FLOAT_EQ(p.slider->Value(), 0.0f);
    EXPECT_FLOAT_EQ(p.slider->NormalizedValue(), 0.0f);
}

TEST(GaugeTest, SliderRaisesOneChangeForANewValue) {
    Parts p;
    int changes = 0;
    p.slider->OnValueChanged.Subscribe([&](float) { ++changes; });
    Gauge::UpdateSlider(p.slider, 40, 100);
    EXPECT_FLOAT_EQ(p.slider->Value(), 40.0f);
    // The first call moves both the maximum and the value, so its events are only taken as a
    // baseline; the repeated call must add none.
    int after = changes;
    Gauge::UpdateSlider(p.slider, 40, 100);
    EXPECT_EQ(changes, after) << "same value, same bounds: no change event";
}

TEST(GaugeTest, ClassWideOperationsWorkWithoutAGauge) {
    TestWorld world;
    GameObject& go = world.CreateObject("Loose");
    Text& text = go.AddComponent<Text>();
    Image& image = world.CreateObject("Fill").AddComponent<Image>();
    Slider& slider = world.CreateObject("Bar").AddComponent<Slider>();
    // The fill fraction is passed on its own, as UpdateImage does not work it out from a value and
    // a maximum. For -3 the text keeps the sign while fill and slider stop at 0; a fraction of 1.5
    // fills to 1.
    struct Case {
        int value, maxValue;
        float value01, fill;
        const char* text;
    } cases[] = {
        {7, 10, 0.7f, 0.7f, "7"}, {-3, 10, -0.3f, 0.0f, "-3"}, {1234567, 2000000, 1.5f, 1.0f, "1234567"}};
    for (const Case& c : cases) {
        Gauge::UpdateText(&text, c.value);
        Gauge::UpdateImage(&image, c.value01);
        Gauge::UpdateSlider(&slider, c.value, c.maxValue);
        EXPECT_EQ(text.GetText(), c.text);
        EXPECT_FLOAT_EQ(image.FillAmount(), c.fill) << "fills stay within 0..1";
        EXPECT_FLOAT_EQ(slider.MinValue(), 0.0f);
        EXPECT_FLOAT_EQ(slider.MaxValue(), float(c.maxValue));
        EXPECT_FLOAT_EQ(slider.Value(), std::max(0.0f, float(c.value)));
    }
}

// A null element throws here, whereas UpdateComponents skips a part that is not set.
TEST(GaugeTest, ClassWideOperationsRefuseAMissingElement) {
    EXPECT_THROW(Gauge::UpdateText(nullptr, 1), std::invalid_argument);
    EXPECT_THROW(Gauge::UpdateImage(nullptr, 0.5f), std::invalid_argument);
    EXPECT_THROW(Gauge::UpdateSlider(nullptr, 1, 2), std::invalid_argument);
}

}  // namespace
}  // namespace marimo
