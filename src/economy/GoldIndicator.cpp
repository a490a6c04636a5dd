#include "economy/GoldIndicator.h"

#include <cmath>
#include <stdexcept>

#include "economy/GoldManager.h"
#include "platform/core/Format.h"
#include "platform/ui/Text.h"

namespace marimo {

void GoldIndicator::Start() {
    GoldManager* gold = GoldManager::Current();
    if (!gold) throw std::logic_error("GoldIndicator on \"" + gameObject().Name() + "\": no current GoldManager");
    internalNumber = 0.0f;
    UpdateUI(0);
    subscribedTo_ = gold;
    subscription_ = gold->OnChangeGold.Subscribe(*this, [this](int value) { UpdateUI(value); });
}

void GoldIndicator::OnDestroy() {
    if (auto* gold = subscribedTo_.Get()) gold->OnChangeGold.Unsubscribe(subscription_);
}

void GoldIndicator::UpdateUI(int currentGold) {
    // Stopped where it is, not completed: the shown number stays and the new count starts there.
    lastTween.Kill(false);
    lastTween = Tweens::Float(internalNumber, static_cast<float>(currentGold), _tweenDuration,
                              [this](float value) { Show(value); }, this)
                    .SetEase("Linear");
}

void GoldIndicator::Show(float value) {
    internalNumber = value;
    // Nearest, halves to even (the default rounding mode).
    const auto rounded = static_cast<long long>(std::nearbyint(value));
    if (auto* t = _text.Get()) t->SetText(Format(NUMERIC_FORMAT, {rounded}));
}

}  // namespace marimo
