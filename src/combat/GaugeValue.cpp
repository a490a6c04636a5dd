/*
 * Holds the two numbers and raises an event after each set, passing both. The widget is simply one
 * more subscriber: Initialize creates it before setting any value, so the first two events already
 * fill it. The maximum has to be set before the current value, which is clamped against it.
 */
#include "combat/GaugeValue.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "presentation/Gauge.h"
#include "presentation/UISpaceCoordinator.h"

namespace marimo {

void GaugeValue::Initialize(int original, int current) {
    if (uiGaugePrefab.IsSet()) CreateWidget();
    SetOriginal(original);
    // Starting from a maximum of 100, a current of 0 gives 100, 30 stays 30 and 150 is clamped to
    // 100.
    SetCurrent(current == 0 ? original : current);
}

void GaugeValue::SetOriginal(int value) {
    original_ = value;
    OnChangedOriginal.Invoke(current_, original_);
}

void GaugeValue::SetCurrent(int value) {
    // Clamp without std::clamp: a negative maximum must not be undefined behaviour.
    current_ = std::max(0, std::min(value, original_));
    OnChangedCurrent.Invoke(current_, original_);
}

void GaugeValue::SetGaugeInstance(Gauge* gauge) {
    gaugeInstance_ = gauge;
}

void GaugeValue::CreateWidget() {
    GameObject& widget = World::Current().Instantiate(uiGaugePrefab);
    gaugeObject_ = &widget;
    Gauge* gauge = widget.GetComponentInChildren<Gauge>();
    gaugeInstance_ = gauge;
    if (auto* coordinator = widget.GetComponentInChildren<UISpaceCoordinator>()) {
        GameObject* anchor = uiTargetTransform ? uiTargetTransform.Get() : &gameObject();
        coordinator->SetTarget(anchor);
    }
    if (gauge) {
        // The callback captures a handle and resolves it on each event, so an event raised after
        // the gauge is gone does nothing.
        Ref<Gauge> target = gauge;
        auto update = [target](int current, int maximum) {
            if (Gauge* g = target.Get()) g->UpdateComponents(current, maximum);
        };
        OnChangedCurrent.Subscribe(*gauge, update);
        OnChangedOriginal.Subscribe(*gauge, update);
    } else {
        Log::Warning("GaugeValue: template '" + uiGaugePrefab.name + "' has no Gauge");
    }
}

void GaugeValue::OnDestroy() {
    World& world = World::Current();
    // Also a widget handed over with SetGaugeInstance rather than made by Initialize.
    if (Gauge* gauge = gaugeInstance_.Get()) world.Destroy(&gauge->gameObject());
    // The gauge may sit on a child of the widget, so the widget's root is destroyed as well.
    if (GameObject* widget = gaugeObject_.Get()) world.Destroy(widget);
}

}  // namespace marimo
