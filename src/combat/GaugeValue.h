#pragma once
// An int gauge with a maximum (Original) and a current value clamped to 0 ... Original, with
// change events; actors use it for health. Initialize optionally creates an on-screen gauge
// widget that follows both events; the widget's object goes when this component is destroyed.

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"

namespace marimo {

class Gauge;

class GaugeValue : public Component {
public:
    // Editor fields.
    Template uiGaugePrefab;               // optional gauge widget template (carries a Gauge)
    Ref<GameObject> uiTargetTransform;     // optional anchor of the widget; this object when unset

    // Both pass (current, maximum).
    Event<int, int> OnChangedCurrent;
    Event<int, int> OnChangedOriginal;

    // Creates the widget (when a template is set), then sets the maximum, then the current
    // value, or the maximum when `current` is 0.
    void Initialize(int original, int current);

    int Original() const { return original_; }
    // Stores the maximum as given; Current is not re-clamped until it is next set.
    void SetOriginal(int value);
    int Current() const { return current_; }
    // Clamps to 0 ... Original and raises OnChangedCurrent on every set, changed or not.
    void SetCurrent(int value);

    Gauge* GaugeInstance() const { return gaugeInstance_.Get(); }
    // The widget's object is destroyed with this component, whoever made it.
    void SetGaugeInstance(Gauge* gauge);

protected:
    void OnDestroy() override;

private:
    void CreateWidget();

    int original_ = 0;
    int current_ = 0;
    Ref<Gauge> gaugeInstance_;
    Ref<GameObject> gaugeObject_;
};

}  // namespace marimo
