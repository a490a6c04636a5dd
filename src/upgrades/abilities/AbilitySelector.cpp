#include "upgrades/abilities/AbilitySelector.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/ClassState.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "upgrades/abilities/AbilityBase.h"
#include "upgrades/abilities/AbilityButton.h"
#include "upgrades/abilities/AbilityInfo.h"

namespace marimo {

// A fresh start: the effects' targets are reset by their own owners, so only the list goes.
static const ClassReset abilitySelectorReset([] { AbilitySelector::ResetActiveAbilities(); });

void AbilitySelector::Start() {
    ActiveUI(false);
    for (const auto& info : _uniqueAbilities)
        if (info && info->Method) info->Method->OnDeactive();
}

void AbilitySelector::ShowAbilities(int) {
    ActiveUI(true);
    // A second offer opened before the first closed restarts the delay rather than letting the
    // earlier routine switch input on too soon.
    panelRoutine_.Stop();
    panelRoutine_ = StartRoutine(PanelRoutine());
    cost_ = 1;

    GameObject* layout = buttonLayout.Get();
    if (!layout) throw std::logic_error("AbilitySelector: buttonLayout is not set");
    for (const auto& info : GetAbilityInfosAvailable()) {
        currentAbilityItems_.push_back(info);
        GameObject& instance = World::Current().Instantiate(abilityButtonPrefab, &layout->transform());
        AbilityButton* button = instance.GetComponent<AbilityButton>();
        if (!button) {
            World::Current().Destroy(&instance);
            throw std::logic_error("AbilitySelector: template '" + abilityButtonPrefab.name +
                                   "' has no AbilityButton on its root");
        }
        Ref<AbilitySelector> self(this);
        Ref<AbilityButton> buttonRef(button);
        Ref<Button> clickable(instance.GetComponent<Button>());
        button->Initialize(
            info->Name, info->Desc, info->Icon,
            [self, info, buttonRef] {
                if (AbilitySelector* s = self.Get()) s->Pick(info, buttonRef);
            },
            [self, info, clickable] {
                AbilitySelector* s = self.Get();
                Button* b = clickable.Get();
                if (s && b) b->SetInteractable(info->Cost <= s->cost_);
            });
        // Offered as always, but the card says when nobody in the squad would gain from it.
        if (GameObject* mark = button->_notInSquadMark.Get()) mark->SetActive(info->Method && !info->Method->ReachesSquad());
        // An ability that costs more than the budget is shown but cannot be clicked from the start.
        button->checkAvailable();
    }
    // An offer where nothing fits the budget could never be closed: close it at once.
    CheckCost();
}

void AbilitySelector::DebugAbility() { ShowAbilities(0); }

std::vector<std::shared_ptr<AbilityInfo>> AbilitySelector::GetAbilityInfosAvailable() const {
    std::vector<std::shared_ptr<AbilityInfo>> offer;
    if (_hpRecoverAbility) offer.push_back(_hpRecoverAbility);
    if (!_marimoAbilities.empty())
        offer.push_back(_marimoAbilities[Random::Range(0, static_cast<int>(_marimoAbilities.size()))]);

    std::vector<std::shared_ptr<AbilityInfo>> notOwned;
    for (const auto& info : _uniqueAbilities)
        if (info && !IsOwned(info.get()) && std::find(notOwned.begin(), notOwned.end(), info) == notOwned.end())
            notOwned.push_back(info);
    const int count = static_cast<int>(notOwned.size());
    if (count >= 1) {
        const auto& first = notOwned[Random::Range(0, count)];
        offer.push_back(first);
        if (count >= 2) {
            std::shared_ptr<AbilityInfo> second;
            do {
                second = notOwned[Random::Range(0, count)];
            } while (second == first);
            offer.push_back(second);
        }
    }
    return offer;
}

void AbilitySelector::CheckCost() {
    for (const auto& info : currentAbilityItems_)
        if (info->Cost <= cost_) return;
    currentAbilityItems_.clear();
    for (AbilityButton* button : LiveButtons()) World::Current().Destroy(&button->gameObject());
    ActiveUI(false);
}

void AbilitySelector::ActiveUI(bool active) {
    if (GameObject* panel = ui.Get()) panel->SetActive(active);
    Time::SetTimeScale(active ? 0.0f : 1.0f);
}

void AbilitySelector::DeactiveAllActivedAbilities() {
    // Take the list first: an effect's OnDeactive must not see itself still listed.
    std::vector<std::shared_ptr<AbilityBase>> effects;
    effects.swap(activeAbilities_);
    for (const auto& effect : effects) effect->OnDeactive();
}

void AbilitySelector::Pick(const std::shared_ptr<AbilityInfo>& info, Ref<AbilityButton> button) {
    // Only what is still on offer can be picked (a second finger on a button that is already
    // on its way out must not pick again).
    auto onOffer = std::find(currentAbilityItems_.begin(), currentAbilityItems_.end(), info);
    if (onOffer == currentAbilityItems_.end()) return;

    info->Active();
    if (!IsOwned(info.get())) ownedAbilities_.push_back(info);
    activeAbilities_.push_back(info->Method);
    if (AbilityButton* b = button.Get()) World::Current().Destroy(&b->gameObject());
    cost_ -= info->Cost;
    currentAbilityItems_.erase(std::find(currentAbilityItems_.begin(), currentAbilityItems_.end(), info));
    CheckCost();
    for (AbilityButton* other : LiveButtons())
        if (other->checkAvailable) other->checkAvailable();
}

std::vector<AbilityButton*> AbilitySelector::LiveButtons() const {
    std::vector<AbilityButton*> out;
    GameObject* layout = buttonLayout.Get();
    if (!layout) return out;
    for (Transform* child : layout->transform().Children()) {
        GameObject& object = child->gameObject();
        if (object.IsPendingDestroy()) continue;
        if (auto* button = object.GetComponent<AbilityButton>()) out.push_back(button);
    }
    return out;
}

bool AbilitySelector::IsOwned(const AbilityInfo* info) const {
    return std::any_of(ownedAbilities_.begin(), ownedAbilities_.end(),
                       [info](const std::shared_ptr<AbilityInfo>& owned) { return owned.get() == info; });
}

Routine AbilitySelector::PanelRoutine() {
    if (CanvasGroup* group = cg.Get()) group->SetInteractable(false);
    co_await Wait::NextFrame();
    co_await Wait::RealSeconds(INPUT_DELAY_REAL_SECONDS);
    if (CanvasGroup* group = cg.Get()) group->SetInteractable(true);
}

}  // namespace marimo
