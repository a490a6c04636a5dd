/*
 * Turns level changes into ability offers, one at a time. A change either opens its offer directly
 * or raises a counter, and Update works the counter down when neither an offer nor the pause menu
 * is in the way. Only the number of waiting offers is kept, not their levels.
 */
#include "flow/LevelUpOffers.h"

#include <stdexcept>

#include "economy/LevelManager.h"
#include "flow/PauseMenu.h"
#include "platform/core/GameObject.h"
#include "upgrades/abilities/AbilitySelector.h"

namespace marimo {

LevelUpOffers& LevelUpOffers::Build(AbilitySelector& selector, LevelManager& level) {
    // Both references are filled in by the callback because OnEnable throws without them.
    return selector.gameObject().AddComponentWith<LevelUpOffers>([&](LevelUpOffers& offers) {
        offers.selector = &selector;
        offers.level = &level;
    });
}

bool LevelUpOffers::OfferOpen() const {
    const AbilitySelector* s = selector.Get();
    if (!s) return false;
    // Either sign is enough: items on offer, or the panel itself still active.
    if (!s->CurrentAbilityItems().empty()) return true;
    const GameObject* panel = s->ui.Get();
    return panel && panel->ActiveSelf();
}

void LevelUpOffers::OnEnable() {
    LevelManager* l = level.Get();
    if (!l || !selector) throw std::logic_error("LevelUpOffers on \"" + gameObject().Name() + "\" needs a selector and a level manager");
    subscription_ = l->OnChangeLevel.Listen(*this, [this](int level0) { OnChangeLevel(level0); });
}

void LevelUpOffers::OnDisable() { subscription_.Reset(); }

bool LevelUpOffers::Blocked() const {
    if (OfferOpen()) return true;
    // An offer opened under the pause menu would hand the clock back when picked, behind it.
    const PauseMenu* menu = PauseMenu::Current();
    return menu && menu->IsOpen();
}

void LevelUpOffers::OnChangeLevel(int level0) {
    if (level0 < 1) return;
    // Waiting offers go first, so a new level-up joins them even when nothing blocks at that
    // moment.
    if (waiting_ == 0 && !Blocked()) {
        selector->ShowAbilities(level0);
        return;
    }
    waiting_ += 1;
}

void LevelUpOffers::Update() {
    // Runs on real frames, so a waiting offer opens while the clock is stopped too.
    if (waiting_ == 0 || Blocked()) return;
    AbilitySelector* s = selector.Get();
    if (!s) return;
    // Counted off only once the selector is known to exist. The offer uses the level of now: if
    // levels 3 and 4 came while an offer was open, waiting_ is 2 and both later open with 4.
    waiting_ -= 1;
    const LevelManager* l = level.Get();
    s->ShowAbilities(l ? l->Level0() : 0);
}

}  // namespace marimo
