/*
 * Runs a blessing button from press to purchase. A press stores the time and shows the guide; the
 * click then tests tap length, shared cool-down and resources before it pays and runs the
 * blessing's method. LateUpdate redraws the button's state from the same checks each time it runs.
 * The last use time is static, so one purchase starts the cool-down on every button.
 */
#include "upgrades/blessings/BlessButtonBase.h"

#include <algorithm>
#include <string>

#include "economy/EnergyManager.h"
#include "economy/GoldManager.h"
#include "economy/MarimoCapacity.h"
#include "platform/core/ClassState.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "toolkit/AnalyticsEvents.h"
#include "upgrades/blessings/BlessButtonInfo.h"
#include "upgrades/blessings/BlessMethodBase.h"
#include "upgrades/blessings/GuideViewer.h"

namespace marimo {

// The static time outlives the buttons. A leftover value later than the current game time would
// make cooltime01 negative and block buying.
const ClassReset BlessButtonBase::reset_([] { lastUseTime_ = 0.0; });

void BlessButtonBase::Awake() {
    // One label serves both costs and shows the larger: Price 0 and Energy 30 display 30.
    if (Text* price = _priceText.Get(); price && _blessButtonInfo)
        price->SetText(std::to_string(std::max(_blessButtonInfo->Price, _blessButtonInfo->Energy)));
}

// The subtraction is done in double before narrowing, which keeps precision at large game times. A
// last use at 10 s gives 0.5 at 11 s.
float BlessButtonBase::cooltime01() const {
    return static_cast<float>((Time::GameTime() - lastUseTime_) / DEFAULT_COOLTIME);
}

bool BlessButtonBase::IsEnoughGold() const {
    const GoldManager* gold = GoldManager::Current();
    return gold && gold->Gold() >= _blessButtonInfo->Price;
}

bool BlessButtonBase::IsEnoughEnergy() const {
    const EnergyManager* energy = EnergyManager::Current();
    return energy && energy->Energy() >= _blessButtonInfo->Energy;
}

// The squad may be filled exactly: with capacity 10 and 9 present, a MarimoCount of 1 passes and 2
// fails.
bool BlessButtonBase::IsEnoughCapacity() const {
    const MarimoCapacity* capacity = MarimoCapacity::Current();
    return capacity && capacity->Capacity() >= capacity->CurrentCount() + _blessButtonInfo->MarimoCount;
}

bool BlessButtonBase::NotEnable() const {
    // The three checks below dereference the info, so this test must come first.
    if (!_blessButtonInfo) return true;
    return !(IsEnoughGold() && IsEnoughEnergy() && IsEnoughCapacity());
}

void BlessButtonBase::_ShowDescription() {
    if (GuideViewer* viewer = GuideViewer::Current(); viewer && _blessButtonInfo)
        viewer->Show(_blessButtonInfo->GuideText);
    clickTime_ = Time::GameTime();
}

void BlessButtonBase::_HideDescription() {
    if (GuideViewer* viewer = GuideViewer::Current()) viewer->Hide();
}

void BlessButtonBase::_OnClick() {
    const double now = Time::GameTime();
    // Measured from the press stored by _ShowDescription; exactly TAP_SECONDS still counts as a
    // tap.
    if (now - clickTime_ > TAP_SECONDS) return;
    if (!(cooltime01() > 1.0f)) return;
    if (NotEnable()) return;

    lastUseTime_ = now;
    // NotEnable has already established that both managers exist and cover the costs, so it must
    // stay ahead of these dereferences.
    EnergyManager& energy = *EnergyManager::Current();
    energy.SetEnergy(energy.Energy() - _blessButtonInfo->Energy);
    GoldManager& gold = *GoldManager::Current();
    gold.SetGold(gold.Gold() - _blessButtonInfo->Price);
    if (_blessButtonInfo->Method) _blessButtonInfo->Method->DoAction();
    if (_blessButtonInfo->eventMsgText) AnalyticsEvents::Send(*_blessButtonInfo->eventMsgText);
}

void BlessButtonBase::LateUpdate() {
    const bool disabled = NotEnable();
    if (CanvasGroup* group = _cg.Get()) group->SetAlpha(1.0f);
    if (GameObject* look = _disabledLook.Get()) look->SetActive(disabled);
    // The info test comes first because IsEnoughCapacity reads MarimoCount from it.
    if (GameObject* mark = _squadFullMark.Get()) mark->SetActive(_blessButtonInfo && !IsEnoughCapacity());
    if (Image* overlay = _cooltimeImage.Get()) {
        const float progress = cooltime01();
        overlay->gameObject().SetActive(progress < 1.0f);
        // The fill is the share still to wait: 0.5 s after a use, progress is 0.25 and the fill
        // 0.75.
        overlay->SetFillAmount(1.0f - progress);
    }
}

}  // namespace marimo
