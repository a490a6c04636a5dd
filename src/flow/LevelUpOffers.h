#pragma once
// The play scene's binding of level-ups to the ability offer: every level-up (level 1 and
// later) opens one offer. A level-up that comes while an offer is open, or while the pause menu
// is open, waits its turn; waiting offers open one at a time, each on the first frame after the
// one before it has closed. The level manager's first-frame report of level 0 opens nothing.

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace marimo {

class AbilitySelector;
class LevelManager;

class LevelUpOffers : public Component {
public:
    // Adds the binding on the selector's object; it goes with the selector.
    static LevelUpOffers& Build(AbilitySelector& selector, LevelManager& level);

    Ref<AbilitySelector> selector;  // set before enabling
    Ref<LevelManager> level;        // set before enabling

    // Level-ups whose offer has not opened yet.
    int Waiting() const { return waiting_; }
    // Whether the selector shows an offer now.
    bool OfferOpen() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnChangeLevel(int level0);
    bool Blocked() const;

    int waiting_ = 0;
    Subscription subscription_;
};

}  // namespace marimo
